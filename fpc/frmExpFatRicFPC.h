#pragma once
// The window "Pubblicazione Fatture e Ricevute sul Portale FPC": the documents
// searched ("Cerca") into the work table, the participant's code corrected in
// the grid, and the ticked ones published ("Pubblica") on the portal's or the
// internal FTP server. The rules are the engine's (fpc/PubblicaFPC.h); the
// window holds the options and the FTP session, shows the rows and forwards.

#include "comms/claFTP.h"
#include "fpc/PubblicaFPC.h"

#include <QWidget>
#include <memory>

namespace Ui {
class frmExpFatRicFPC;
}

class frmExpFatRicFPC : public QWidget {
    Q_OBJECT
  public:
    explicit frmExpFatRicFPC(QWidget* parent = nullptr);
    ~frmExpFatRicFPC() override;

    void Cerca_Click();
    void Pubblica_Click();

    // Settings of the publication (section "PubblicazioneFPC"); passwords are
    // kept with the protected settings.
    static inline const QString kSezione = QStringLiteral("PubblicazioneFPC");

  private:
    void provaServerInterno();
    bool destinazione(PubblicaFPC::Destinazione& d);
    void caricaGriglia();

    std::unique_ptr<Ui::frmExpFatRicFPC> ui_;
    claFTP ftp_;
};

void RegistraFinestraExpFatRicFPC();
