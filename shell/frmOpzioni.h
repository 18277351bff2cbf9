#pragma once
// "Opzioni di Connessione al Database": the catalogue's path and the database
// server's account. The program shows it with the path; the server updater
// without it. Validation, test and saving are the engine's (OpzioniConnessione).

#include "shell/Connessioni.h"

#include <QDialog>

class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmOpzioni : public QDialog {
    Q_OBJECT
  public:
    frmOpzioni(Globale::OpzioniConnessione& opzioni, QWidget* parent = nullptr);

    bool Applica();
    void Cerca();
    void Annulla();
    void OK();

    QLineEdit* txtPercorso;
    QPushButton* cmdCerca;
    QCheckBox* chkSQLServer;
    QGroupBox* frmSQLServer;
    QLineEdit* txtSQLServerName;
    QLineEdit* txtSQLUser;
    QLineEdit* txtSQLPassword;
    QLineEdit* txtSQLUserLettura;
    QLineEdit* txtSQLPasswordLettura;
    QPushButton* cmdOK;
    QPushButton* cmdApplica;
    QPushButton* cmdAnnulla;
    QLabel* lblRichiesta;

  protected:
    void reject() override;                    // Esc: as "Annulla"
    void closeEvent(QCloseEvent* e) override;  // the close box cancels nothing

  private:
    void aggiornaSQL();
    bool chiusuraDaBox_ = false;
    Globale::OpzioniConnessione& o_;
};

// Installs the window as the one the start-up shows.
void installaFinestraOpzioni(QWidget* parent);
