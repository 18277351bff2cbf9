#pragma once
// "Aggiornamento Database Sorvane": the server-kind updater's window. It checks
// the server settings, backs up and updates the catalogue, the template and
// every entity database of the server, and when it closes hands over to the
// patch installer. (Its own namespace: the accounting program's main window has
// the same class name.)

#include "shell/Connessioni.h"
#include "updater/AccessoServer.h"
#include "updater/AggiornamentoInstallazione.h"
#include "updater/widgets/FinestraAggiornamento.h"

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace AggiornatoreSQL {

class frmMain : public FinestraAggiornamento {
    Q_OBJECT
  public:
    explicit frmMain(const QString& nomeImpostazioni = {}, QWidget* parent = nullptr);
    ~frmMain() override;

    // Load: false when the window must close (no patch list).
    bool Carica();
    bool ControllaConnessione();
    std::optional<EsitoRun> EseguiAggiornamento();
    void Riepilogo(const QString& testo, bool nuovaRiga);
    int SalvaRiepilogo();
    bool patchInSospeso() const { return patchInSospeso_; }
    const QString& nomeImpostazioni() const { return nomeImpostazioni_; }

    // The program folder (definitions, patch list, run log).
    QString cartella;
    // The folder was given (--cartella): its patch list is required.
    bool cartellaDalChiamante = false;
    QString nomeProgramma;
    // Applies a patch folder without a valid signature (an administrator's own
    // build); the run log records it.
    bool senzaFirma = false;

    QLabel* lblSQLServer;
    QLabel* lblIstruzioni;
    QCheckBox* chkAggRel;
    QCheckBox* chkCancRel;
    QPushButton* cmdAggiorna;
    QPlainTextEdit* txtRiepilogo;
    QAction* mnuFileAggiorna;
    QAction* mnuConnessione;
    QAction* mnuFileEsci;

  private:
    QString nomeImpostazioni_;
    bool patchInSospeso_ = false;
    bool senzaPatch_ = false;
    QString server_, utente_, password_;
    std::unique_ptr<db::Connection> definizioni_;
    RiepilogoRun riepilogo_;
};

}  // namespace AggiornatoreSQL
