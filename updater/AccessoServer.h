#pragma once
// The server settings and the login's password the server updater starts from
// (its window, its roles step).

#include "shell/Connessioni.h"

namespace AggiornatoreSQL {

// The server settings the updater needs (the server switched on, its address and
// the login); false after the message naming the one missing.
bool ControllaImpostazioni(const Globale::ImpostazioniServer& s);
// The login's password: the settings' stored one; without one it is asked, or,
// with nobody at the screen, left to PGPASSWORD and ~/.pgpass as the server's
// tools do. False when a stored one cannot be read or the question is cancelled.
bool PasswordAccesso(Globale::ImpostazioniServer& s);

}  // namespace AggiornatoreSQL
