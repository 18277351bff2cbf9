#pragma once
// The keys of a server-kind installation, kept in its catalogue database: the
// secrets key in a table the program's login may read, the reset key in a table
// only the owner of the database reads. Reset codes are checked, and the new
// password written, by a function of the catalogue that runs with its owner's
// rights (SECURITY DEFINER, a fixed search path): a workstation never holds the
// reset key.

#include "common/db/Db.h"

#include <QString>

namespace ChiaviServer {

// The function's name and its results.
inline const QString kFunzioneReset = QStringLiteral("reimposta_password_con_codice");
enum class EsitoReset {
    Valido = 0,     // the code is valid (and, with a new password, it was written)
    NonValido = 1,  // not issued for this user with this key, or outside its 24 hours
    Usato = 2,      // already used on this catalogue
    UtenteMancante = 3,
    ChiaveMancante = 4,
    ConfigMancante = 5,
    PasswordNonValida = 6,  // the new value is not a password hash
};

// On a connection to the catalogue database of the role that owns it: makes the
// key tables and their keys when missing, (re)makes the function, and keeps the
// reset key unreadable to every role but the owner. loginProgramma, when given,
// may execute the function and read the secrets key. Throws InfrastructureError.
void Prepara(db::Connection& catalogo, const QString& loginProgramma = {});

}  // namespace ChiaviServer
