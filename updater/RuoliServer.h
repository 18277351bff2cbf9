#pragma once
// The two roles of a server-kind installation, neither of them a superuser:
// - the owner, the updater's login: it owns the databases and everything in
//   them, and may make databases;
// - the program's login: it reads and writes the rows of every table and uses
//   the sequences and may make temporary tables; it cannot make or drop a
//   database, change any table, nor read the reset key;
// - the reports' reader (the login's name + "_lettura"), a login of its own,
//   member of no role: it reads rows only (and makes temporary tables, the
//   copies of a print's work tables). The reports' queries run on a session of
//   their own signed in as it, so they cannot act as the program's login.
// PUBLIC has no right on the installation's databases nor on the server's
// "postgres" and "template1", and in every database of the server only a
// superuser may end or cancel a session (pg_terminate_backend and
// pg_cancel_backend are taken from PUBLIC).
// Passwords are sent hashed (SCRAM), never in clear.

#include "common/db/Db.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace RuoliServer {

// An empty password leaves an existing role's password as it is (a role to be
// made, or one without a password, needs one).
struct Ruoli {
    QString proprietario, passwordProprietario;
    QString programma, passwordProgramma;
    QString passwordLettura;  // of RuoloLettura(programma)
};

// On a connection of a superuser: makes the three roles, or brings existing
// ones to these attributes and passwords. A name that belongs to a superuser is
// refused. Throws InfrastructureError.
void Crea(db::Connection& server, const Ruoli& r);

// The roles among those of r that exist already on the server (with a
// password, when conPassword: a role without one, such as an earlier
// installation's reader, needs one given).
QStringList Esistenti(db::Connection& server, const Ruoli& r, bool conPassword = false);

// The installation's databases on the server: the catalogue, the template and
// the entities (template name followed by a number).
QStringList DatabaseInstallazione(db::Connection& server,
                                  const QString& catalogo = QStringLiteral("SorvaneDitte"),
                                  const QString& modello = QStringLiteral("Sorvane"));

// On a connection to one database of the installation. As a superuser, the
// database and every table, sequence and function in it are handed to
// proprietario first (when given), and the session-ending functions are taken
// from PUBLIC; then (as a superuser or as the owner) the program's login and
// the reader get their rights, on what exists and on what the owner makes
// later, and PUBLIC loses its own. The catalogue also gets its keys
// (ChiaviServer). What could not be set on this connection (only a superuser
// may: a database restored by its owner) is returned, one line each, for the
// run log. Throws InfrastructureError.
QStringList Applica(db::Connection& database, const QString& proprietario, const QString& programma,
                    bool catalogo, bool modello);

// As a superuser, on a connection to any database: takes pg_terminate_backend
// and pg_cancel_backend from PUBLIC there.
void RevocaSegnali(db::Connection& database);
// Whether PUBLIC may still run one of those functions in this database.
bool SegnaliAperti(db::Connection& database);

// The whole set-up, as a superuser (manutenzione: a connection's options to the
// server's maintenance database): the roles made, then every existing database
// of the installation handed to the owner with the login's rights, PUBLIC's
// connection to "postgres" and "template1" revoked (the owner keeps its own to
// "postgres", the updater's maintenance database), and the session-ending
// functions taken from PUBLIC in every database of the server that takes
// connections. The names of the installation's databases handled; riga (when
// given) gets a line for each step, for the run log. Throws InfrastructureError.
QStringList Imposta(const db::ConnectionOptions& manutenzione, const Ruoli& r,
                    const std::function<void(const QString&)>& riga = {});

// The name of the reports' reader of a login.
QString RuoloLettura(const QString& programma);

// True when the connection's role is a superuser.
bool Superutente(db::Connection& c);

}  // namespace RuoliServer
