#pragma once
// The shell's services as its windows give them: workstation update and update
// check, the main window, sign-in, and the menus and panels that follow the
// entity and the year. Registered once by the program (apps/main/main.cpp).

#include "common/run/ServiziSottosistemi.h"

class frmMain;

class ServiziFinestreShell : public ServiziShell {
  public:
    // conAccesso false: nobody is at the screen (the start-up check), the run goes
    // on without signing in.
    ServiziFinestreShell(frmMain* principale, bool conAccesso);

    bool AggiornaPostazione() override;
    void MostraFinestraPrincipale(bool nascosta) override;
    bool ControllaAggiornamenti(bool daMenu) override;
    bool Accesso(const QString& utenteProposto) override;
    void RegoleEnte() override;
    void RegoleAnno() override;

  private:
    frmMain* principale_;
    bool conAccesso_;
};
