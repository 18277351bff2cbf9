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
// closed first). True when open; an empty text or a failure is shown.
bool ApriConnessione(std::unique_ptr<db::Connection>& c, const QString& stringa);

}  // namespace Condivisa
