#pragma once
// Entity databases on the database server: a new entity's database made as a
// copy of the server's template database, and the backup of an entity database
// with the server's own dump tool. The server password reaches the dump tool
// through a password file readable by its owner only, never on the command line.

#include "common/db/Db.h"

#include <QString>
#include <functional>

class claSQLDMO {
  public:
    // The template database every new entity database is copied from.
    QString NomeModello = QStringLiteral("Sorvane");
    // Where progress texts go while a database is made (the catalogue window's line).
    std::function<void(const QString&)> Messaggio;

    // True when the database exists; false when it did not (whether or not it was
    // then made) or on error.
    bool ControllaDB(const QString& nome);
    // Backs up the database "Sorvane" + codice into the file. True when the file
    // was written.
    bool CreaBackupAziendaSQL(const QString& percorso, int codice);
    // The same for a database given by name.
    bool CreaBackupDatabase(const QString& percorso, const QString& database);

    // The dump program of the installed server tools; empty when none.
    static QString ProgrammaDump();
    // Writes a dump of the database (the server's custom format) into the file with
    // that program. The password reaches it through a password file readable by
    // its owner only, named in the program's environment, never on its command
    // line. The event loop is served while it runs; it is stopped after the
    // time-out. Throws InfrastructureError; a failed dump leaves no file.
    static void Dump(const db::ConnectionOptions& opzioni, const QString& file, int timeoutSecondi = 3600);
};

namespace Globale {
bool ControllaDbSQL(const QString& nome);
void BackupAziendaSQL(const QString& percorso, int codice);
}  // namespace Globale
