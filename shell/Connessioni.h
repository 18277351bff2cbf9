#pragma once
// Where the system's data are and how the run's connections open: the settings
// of section "DbSection", the folders derived from the catalogue's path, the
// connection options of the catalogue, of an entity and of the database server,
// the connection-options engine the options window drives, and the catalogue's
// retry loop. The server settings and their test serve the program and both
// updaters alike.

#include "common/db/Db.h"

#include <QString>
#include <functional>
#include <memory>

namespace Globale {

// --- folders --------------------------------------------------------------------

struct Cartelle {
    QString CartellaDatabase;  // up to and including the '/' of the first "/Ditte.db" (without case)
    QString CartellaRadice;    // up to and including the '/' of the first "/Database" (without case)
    QString CartellaReport;    // CartellaRadice + "Reports/"
    bool FlDbInterno = false;  // the maker's internal database folder
};
Cartelle CalcolaCartelle(const QString& dbPath);

// A description of this run's temporary area (the work tables are temporary
// tables of the entity connection): different for two programs running at once.
QString PercorsoTmp();

// --- server settings --------------------------------------------------------------

// The reports' reader login when the settings name none.
inline QString LoginLetturaPredefinito() {
    return QStringLiteral("sorvane_programma_lettura");
}

struct ImpostazioniServer {
    bool FlSQLServer = false;
    QString SQLServerName;  // host[:port]
    QString SQLUser;
    QString SQLPassword;  // plain, in memory only
    // The reports' reader login (its queries run on a session of their own).
    QString SQLUserLettura = LoginLetturaPredefinito();
    QString SQLPasswordLettura;  // plain, in memory only
};
// Reads "SQLServer", "SQLServerName", "SQLUser", "SQLPassword",
// "SQLUserLettura", "SQLPasswordLettura" of "DbSection" under the given settings
// name (the program's own when empty).
ImpostazioniServer LeggiImpostazioniServer(const QString& nomeImpostazioni = {},
                                           const QString& utentePredefinito = {});
// Saves them under the program's settings name, the password protected.
void SalvaImpostazioniServer(const ImpostazioniServer& s);

// Connection options for one database of the server.
db::ConnectionOptions OpzioniServer(const QString& server, const QString& utente, const QString& password,
                                    const QString& catalogo);
// The catalogue's name on the server.
inline QString CatalogoServer() {
    return QStringLiteral("SorvaneDitte");
}

// Options of the run's catalogue and of an entity's database (from the run state).
db::ConnectionOptions OpzioniCatalogo();
db::ConnectionOptions OpzioniAzienda(int codice);
// The entity's database: the file path, or the server database's name.
QString NomeDbAzienda(int codice);

// The longest password the connection windows take for a server's login.
constexpr int kLunghezzaMassimaPasswordServer = 128;
// The password is refused (with the message) when longer than that.
bool PasswordServerAccettabile(const QString& password);

// Opens and closes a connection to the server's catalogue; shows the error.
bool TestaConnessioneSQL(const QString& server, const QString& utente, const QString& password);

// Opens another entity's database read-only into cn (closed first when open).
bool ApriConnessioneAzienda(int codice, std::unique_ptr<db::Connection>& cn);

// The reports' reader session for the database of the program's connection c,
// with the reader login of the run's settings; nullptr on the file kind or when
// the settings give the reader no password. Throws InfrastructureError.
std::unique_ptr<db::Connection> ApriLettore(db::Connection& c);

// The name the server shows for this program's sessions (application_name):
// the program and the workstation. Set before the first connection.
void ImpostaNomeApplicazione(const QString& programma);

// Opens the connection of the entity into the run state (the previous entity
// connection, and its work tables with it, is closed first).
void ApriConnessioneEnte(int codice);

// --- connection options -------------------------------------------------------------

// What the connection-options window edits. Applica() validates, tests and saves
// exactly as the window's "Applica" does, with its messages.
struct OpzioniConnessione {
    bool ConPercorso = true;  // the program edits the path; the server updater only the server part
    QString Opzione = QStringLiteral("DbPath");
    QString Percorso;
    bool FlSQLServer = false;
    QString SQLServerName, SQLUser, SQLPassword;
    QString SQLUserLettura = LoginLetturaPredefinito(), SQLPasswordLettura;
    bool FlSelDatabase = true;  // false when the user cancelled
    // When set, the window opens at the password box with this line (what to type).
    QString RichiestaPassword;
    // Set by Applica when the server refused the reports' login: the window then
    // goes to that password box.
    bool LetturaRifiutata = false;

    // From the run state.
    static OpzioniConnessione dallaRun();
    bool Applica();
};

// The window that edits the options; the windows layer installs it. It returns
// with the options as the user left them (FlSelDatabase false on cancel).
using FinestraOpzioni = std::function<void(OpzioniConnessione&)>;
void setFinestraOpzioni(FinestraOpzioni f);
bool finestraOpzioniInstallata();

// Reads the settings, lets the user correct them when missing or invalid (or
// when forced), derives the folders. False when the user cancelled or the path
// does not have the expected shape. richiestaPassword: the window is shown at its
// password box with that line.
bool SetDbConn(bool forzata, const QString& richiestaPassword = {});

// Opens the catalogue connection of the run, offering Retry (options window,
// forced) and Cancel on failure; a server that asks a password the run does not
// have opens the window at its password box at once. False when the user gives up.
bool ApriCatalogo();

// Server kind: the template database of the server is at this program's
// version; false after a message naming it when it is behind or unreadable.
bool ControllaSchemaServer();

// What follows the opening of the catalogue: on the server kind a warning, once
// a run, when the login is a superuser; on the file kind the installation's keys
// beside the catalogue (ChiaviInstallazione::PreparaFile) and the first
// administrator's password still to be shown (Installazione).
void PreparaInstallazione();

}  // namespace Globale

namespace modApi {
// The server updater's connection to one catalogue: catalogo, or "Sorvane" +
// codice ("Sorvane" for 0) when empty, with the run's server settings.
bool ApriConnessione(int codice, const QString& catalogo, std::unique_ptr<db::Connection>& cn);
}  // namespace modApi
