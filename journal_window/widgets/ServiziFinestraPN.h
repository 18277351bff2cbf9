#pragma once
// The journal entry window's services to the other windows, registered at the
// program's start-up.

#include "common/run/ServiziSottosistemi.h"

class frmPN;

class ServiziFinestraPN : public ServiziFinestraPrimaNota {
  public:
    // Opens (or brings forward) the journal entry window of the main menu and
    // searches the entry with that number there.
    void Apri(int NumReg) override;
};

// The journal entry window of the main menu, opened or brought forward; null
// without a main window.
frmPN* MostraFinestraPN();
