#pragma once
// What the signed-in user may do on one menu item (a procedure). Windows own one
// instance, ask it once when they load and show or hide their commands from it;
// Globale::AggiungiPulsante hides the toolbar buttons it does not allow.
//
// A new instance holds the rights of a user with every right; the rights look-up
// of the sign-in and security work fills the fields for a user, group and
// procedure.

class claAutorizzazione {
  public:
    bool FlVisualizza = true;      // may see and open
    bool flInserisci = true;       // may insert
    bool FlModifica = true;        // may modify
    bool FlElimina = true;         // may delete
    bool FlStampa = true;          // may print
    bool FlAdministrator = false;  // the procedure is reserved to administrators
};
