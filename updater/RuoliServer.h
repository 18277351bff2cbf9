#pragma once
// The two roles of a server-kind installation, neither of them a superuser:
// - the owner, the updater's login: it owns the databases and everything in
//   them, and may make databases;
// - the program's login: it reads and writes the rows of every table and uses
//   the sequences and may make temporary tables; it cannot make or drop a
//   database, change any table, nor read the reset key;
// - the reports' reader (the login's name + "_lettura"), without login: it reads
//   rows only. The login takes it on for the queries of a report, which then
//   cannot act as the login (signal its sessions, write).
// PUBLIC has no right on the installation's databases.

#include "common/db/Db.h"

#include <QString>
#include <QStringList>

namespace RuoliServer {

struct Ruoli {
    QString proprietario, passwordProprietario;
    QString programma, passwordProgramma;
};

// On a connection of a superuser: makes the two roles, or brings existing ones
// to these attributes and passwords. A name that belongs to a superuser is
// refused. Throws InfrastructureError.
void Crea(db::Connection& server, const Ruoli& r);

// The installation's databases on the server: the catalogue, the template and
// the entities (template name followed by a number).
QStringList DatabaseInstallazione(db::Connection& server,
                                  const QString& catalogo = QStringLiteral("SorvaneDitte"),
                                  const QString& modello = QStringLiteral("Sorvane"));

// On a connection to one database of the installation. As a superuser, the
// database and every table, sequence and function in it are handed to
// proprietario first; then (as a superuser or as the owner) the program's login
// gets its rights, on what exists and on what the owner makes later. The
// catalogue also gets its keys (ChiaviServer). Throws InfrastructureError.
void Applica(db::Connection& database, const QString& proprietario, const QString& programma, bool catalogo,
             bool modello);

// The whole set-up, as a superuser (manutenzione: a connection's options to the
// server's maintenance database): the roles made, then every existing database
// of the installation handed to the owner with the login's rights. The names of
// the databases handled. Throws InfrastructureError.
QStringList Imposta(const db::ConnectionOptions& manutenzione, const Ruoli& r);

// The name of the reports' reader of a login.
QString RuoloLettura(const QString& programma);

// True when the connection's role is a superuser.
bool Superutente(db::Connection& c);

}  // namespace RuoliServer
