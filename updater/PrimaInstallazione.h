#pragma once
// The first administrator of a new catalogue, made by both updaters and by the
// creation of a catalogue: when Gruppi is empty the group "SYSADM" ("Gruppo
// Amministratori"); when Utenti is empty the user SYSADM of that group, an
// administrator, with the given password stored as a hash and FlNuovo set, so
// that it must be changed at the first sign-in.

#include "common/db/Db.h"

namespace PrimaInstallazione {

// Throws InfrastructureError when Utenti is empty and no password is given (no
// built-in password exists), or when the database refuses a row.
void CreaAmministratore(db::Connection& catalogo, const QString& passwordIniziale);

}  // namespace PrimaInstallazione
