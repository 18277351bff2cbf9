#pragma once
// "Aggiornamento Database <settings name>": the file-kind updater's window. It
// reads the patch list of its folder, finds the installation from the settings,
// runs the update of the template, the catalogue and every entity database, and
// when it closes hands over to the patch installer.

#include "updater/AggiornamentoInstallazione.h"
#include "updater/widgets/FinestraAggiornamento.h"

#include <memory>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QAction;

class frmQuadrel : public FinestraAggiornamento {
    Q_OBJECT
  public:
    // nomeImpostazioni: the settings name ("Sorvane" when empty).
    explicit frmQuadrel(const QString& nomeImpostazioni = {}, QWidget* parent = nullptr);
    ~frmQuadrel() override;

    // The folder of the definitions, of the patch list and of the run log, given by
    // the caller (before Carica).
    void setPath(const QString& cartella);
    const QString& Path() const { return path_; }
    bool pathDalChiamante() const { return pathDalChiamante_; }

    // Load: false when the window must close at once (no patch list, a server
    // installation).
    bool Carica();
    void Riepilogo(const QString& testo, bool nuovaRiga);
    // The update run over the selected entry; its outcome (nullopt: nothing selected).
    std::optional<EsitoRun> EseguiAggiornamento();
    int SalvaRiepilogo();

    bool patchInSospeso() const { return patchInSospeso_; }
    bool aggiornaTutteRelazioni = false;
    // Applies a patch folder without a valid signature (an administrator's own
    // build); the run log records it.
    bool senzaFirma = false;
    // The running program's name in the run log's name.
    QString nomeProgramma;

    QLabel* lblDatabase;
    QListWidget* lstDatabase;
    QPushButton* cmdAggiorna;
    QPlainTextEdit* txtRiepilogo;
    QAction* mnuFileAggiorna;
    QAction* mnuFileAggiornaRelaz;
    QAction* mnuFileEsci;

  private:
    void selezione();
    QString nomeImpostazioni_;
    QString path_;
    bool pathDalChiamante_ = false;
    bool patchInSospeso_ = false;
    QStringList prodotti_, radici_;
    QString utente_;
    std::unique_ptr<db::Connection> definizioni_;
    RiepilogoRun riepilogo_{32000};
};

// The accounting program's hand-off after it has unpacked a patch into a folder:
// it closes its own connections, then calls this. The updater's window is shown
// modally on that folder and, when it closes with a patch pending, the patch
// installer follows, modally as well. Returns when both are closed.
void AggiornaDaPatch(const QString& cartellaPatch, QWidget* parent = nullptr);
