#pragma once
// Opening other databases: a database file by its path, a read-only connection
// from a connection text kept in the settings, and whether a table exists.

#include "common/db/Db.h"

#include <QString>
#include <memory>

namespace Globale {

// Opens the database file at the path into cnn (file kind). Returns true when it
// FAILED (an empty path fails silently; other failures show "Errore : ..."),
// false when cnn is open on that file. A connection already open on the same
// file is kept; one open on another file is closed first.
bool ApriDbAccess(const QString& percorso, std::unique_ptr<db::Connection>& cnn);

// True when the connection's database has the table (without case).
bool EsisteTabella(db::Connection& cn, const QString& tabella);

}  // namespace Globale

namespace Condivisa {

// The options described by a connection text: the path of a database file, or
// "host=...;port=...;dbname=...;user=...;password=..." for a database server.
// Nullopt when the text is neither.
std::optional<db::ConnectionOptions> OpzioniDaStringa(const QString& stringa);

// Opens, read-only, the database the connection text names into c (an open c is
// closed first). True when open; an empty text or a failure is shown. A server
// text without its password takes the one kept apart for its login (below).
bool ApriConnessione(std::unique_ptr<db::Connection>& c, const QString& stringa);

// --- the password of a server connection text --------------------------------------
// A server text stored in a parameter keeps no password: the password is kept in
// the protected settings (section "ConnessioniEsterne", encrypted as the other
// stored passwords), under the login the text names (user, host, port, database).

// The text without its "password=..." part; password (when given) receives it,
// empty when there was none. A file path or an unreadable text comes back as it is.
QString SenzaPassword(const QString& stringa, QString* password = nullptr);
// Keeps the password of the text's login (an empty one forgets it). Throws
// InfrastructureError when it cannot be encrypted.
void ConservaPassword(const QString& stringa, const QString& password);
// The text with the kept password of its login added, when the text has none and
// one is kept; otherwise the text as it is.
QString ConPassword(const QString& stringa);
// The parameter's server text written back without its password, which is moved
// to the protected settings; the parameter's note is kept. True when it was moved.
bool ProteggiParametro(const QString& parametro);

}  // namespace Condivisa
