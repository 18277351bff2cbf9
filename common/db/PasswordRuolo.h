#pragma once
// The password of a server role as the server stores it: hashed by the client
// library (SCRAM) before it is sent, so that the clear text never reaches the
// server, its statement log or its statistics.

#include "common/db/Db.h"

#include <QString>

namespace db {

// The SCRAM verifier of password for role, made on a connection of the server
// kind (which gives the hashing's parameters). Throws InfrastructureError.
QString PasswordCifrata(Connection& c, const QString& ruolo, const QString& password);

}  // namespace db
