#pragma once
// The patch installer's window: copies the patch's files into the installation
// and applies its data patch, for a file-kind or a server-kind installation.

#include "updater/InstallazionePatch.h"
#include "updater/widgets/FinestraAggiornamento.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmPatch : public FinestraAggiornamento {
    Q_OBJECT
  public:
    using Variante = InstallazionePatch::Variante;
    explicit frmPatch(Variante variante, QWidget* parent = nullptr);

    // The patch folder (file variant); the patch list read by the updater is used.
    QString strPath;
    QString programmaInEsecuzione;
    // Server variant: the settings name whose server settings are used.
    QString nomeImpostazioni = QStringLiteral("Sorvane");

    void Carica();
    void Riepilogo(const QString& testo, bool aCapo);
    InstallazionePatch::Esito Installa();

    QLabel* Label2;
    QLabel* lblAppPath;
    QPlainTextEdit* txtBox;
    QPushButton* cmdAggiorna;

  private:
    Variante variante_;
};
