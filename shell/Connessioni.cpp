/*
 * Finds out which databases the run works on and opens them, as local files or on a PostgreSQL
 * server. SetDbConn loads the settings into RunState, asks for them until they are complete and
 * derives the folders; ApriCatalogo then opens the catalogue and can go back to SetDbConn when the
 * opening fails. The connections to single entities build their options from the same RunState, so
 * SetDbConn has to come first. The login for the reports is not part of RunState: it is kept in a
 * static of its own and reaches the report engine through a callback.
 */
#include "shell/Connessioni.h"

#include "common/security/ChiaviInstallazione.h"
#include "shell/ModalitaProvvisoria.h"

#include "common/db/Statistiche.h"
#include "common/report/LettoreReport.h"
#include "common/run/DllCalls.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/Settings.h"
#include "common/values/Versione.h"
#include "shell/CustodiaPassword.h"
#include "shell/Installazione.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSysInfo>

namespace Globale {

namespace {

const QString kSezione = QStringLiteral("DbSection");

// Reads a text setting of DbSection under the program name currently set, which
// LeggiImpostazioniServer may change for a while.
QString impostazione(const char* chiave, const QString& predefinito = {}) {
    return Impostazioni::leggi(kSezione, QString::fromLatin1(chiave), predefinito).toString();
}

// Whether the "SQLServer" value reads as on or off.
bool interruttoreValido(const QString& v) {
    const QString t = v.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t.compare(u"false", Qt::CaseInsensitive) == 0)
        return true;
    // Any text that is a number as a whole is valid: "1", "0" and "-1" are, "si" and "1x" are not.
    // Empty text is not valid either, so SetDbConn tests for it first.
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}

// "SQLServer": any value whose leading number is not 0 is on ("true" too).
bool interruttoreServer(const QString& v) {
    const QString t = v.trimmed();
    if (t.compare(u"true", Qt::CaseInsensitive) == 0) return true;
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Text that is not a number counts as off: "-1" is on, while "0", "false" and an empty setting
    // are off. SetDbConn stops on unreadable values before relying on this.
    return ok && d != 0;
}

// Prefers the database's own detail to the general message. The same text is shown to the user and
// searched by senzaDiritti and loginScaduto, so a change here affects which case they recognise.
QString testoErrore(const std::exception& e) {
    if (auto* ie = dynamic_cast<const InfrastructureError*>(&e); ie && !ie->detail().isEmpty())
        return ie->detail();
    return QString::fromUtf8(e.what());
}

// An empty function means a run without windows; SetDbConn and ApriCatalogo choose their path on
// that.
FinestraOpzioni& finestra() {
    static FinestraOpzioni f;
    return f;
}

// The reader login of the run's settings (the report engine opens its sessions).
ImpostazioniServer& lettura() {
    static ImpostazioniServer s;
    return s;
}

void ricordaLettura(const QString& utente, const QString& password) {
    lettura().SQLUserLettura = utente;
    lettura().SQLPasswordLettura = password;
    // The callback looks up the login when it is called, so a later change of the settings holds
    // for the next session without a new registration.
    report::setApriLettore([](db::Connection& c) { return ApriLettore(c); });
}

// A login the server knows but that has no rights on the program's databases
// (the roles step of the server's updater not run, or not since a restore): the
// server's own words for a missing privilege.
bool senzaDiritti(const QString& testo) {
    return testo.contains(QStringLiteral("permission denied"), Qt::CaseInsensitive) ||
           testo.contains(QStringLiteral("permesso negato"), Qt::CaseInsensitive);
}

QString messaggioSenzaDiritti(const QString& server, const QString& login) {
    return QStringLiteral("Il login ") + login +
           QStringLiteral(" non ha i diritti sui database del programma sul server ") + server +
           QStringLiteral(
               ": li assegna il passo dei ruoli dell'aggiornamento del database (AggZRV-SQL --ruoli "
               "PROPRIETARIO PROGRAMMA, eseguito con il login di un superutente).");
}

// A password refused by the server: whether the login's password has expired.
// The server says so in its words when it does, and always in its roles' list,
// which the reports' login of this workstation can read.
bool loginScaduto(const QString& testo, const QString& server, const QString& login) {
    if (testo.contains(QStringLiteral("expired"), Qt::CaseInsensitive) ||
        testo.contains(QStringLiteral("scadut"), Qt::CaseInsensitive))
        return true;
    // An error that does not mention a password cannot be an expired one, and the second
    // connection is spared.
    if (!testo.contains(QStringLiteral("password"), Qt::CaseInsensitive)) return false;
    const ImpostazioniServer& l = lettura();
    // The question needs another login that still works: the reader's own expiry cannot be asked
    // with the reader's own password.
    if (l.SQLUserLettura.isEmpty() || l.SQLPasswordLettura.isEmpty() || l.SQLUserLettura == login)
        return false;
    try {
        auto c = db::Connection::open(
            OpzioniServer(server, l.SQLUserLettura, l.SQLPasswordLettura, CatalogoServer()));
        // A null rolvaliduntil is a password without expiry and is not counted.
        return c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_roles WHERE rolname = ? AND "
                                           "rolvaliduntil IS NOT NULL AND rolvaliduntil < now()"),
                            {login}) > 0;
    } catch (const std::exception&) {
        // When the list cannot be read the expiry stays unknown, and the caller shows the server's
        // original error.
        return false;
    }
}

QString messaggioScaduto(const QString& server, const QString& login) {
    return QStringLiteral("La password del login ") + login + QStringLiteral(" sul server ") + server +
           QStringLiteral(
               " è scaduta: chiedere all'amministratore del server di rinnovarla, poi scriverla "
               "nella finestra \"Opzioni di Connessione al Database\".");
}

// Holds the lock on the database folder beyond the end of SetDbConn, which replaces it each time
// it gets that far on the file kind.
std::shared_ptr<DllCalls::BloccoCartella>& bloccoCartella() {
    static std::shared_ptr<DllCalls::BloccoCartella> b;
    return b;
}

}  // namespace

Cartelle CalcolaCartelle(const QString& dbPath) {
    Cartelle c;
    // "/dati/Sorvane/Database/Ditte.db" gives "/dati/Sorvane/Database/" here, then
    // "/dati/Sorvane/" as the root and "/dati/Sorvane/Reports/" for the reports. The folders end
    // with a slash, and other code appends names to them directly. A part not found in the path
    // leaves its folder empty, which SetDbConn treats as a failure.
    const qsizetype d = dbPath.indexOf(QStringLiteral("/Ditte.db"), 0, Qt::CaseInsensitive);
    if (d >= 0) c.CartellaDatabase = dbPath.left(d + 1);
    c.FlDbInterno = c.CartellaDatabase.contains(QStringLiteral("/FendriTlc/SorvaneCoGe/"));
    const qsizetype r = dbPath.indexOf(QStringLiteral("/Database"), 0, Qt::CaseInsensitive);
    if (r >= 0) {
        c.CartellaRadice = dbPath.left(r + 1);
        c.CartellaReport = c.CartellaRadice + QStringLiteral("Reports/");
    }
    return c;
}

QString PercorsoTmp() {
    // The process number keeps programs running at the same time apart: process 4321 gets a name
    // ending in "/TmpZRV4321".
    return QDir::tempPath() + QStringLiteral("/TmpZRV") + QString::number(QCoreApplication::applicationPid());
}

ImpostazioniServer LeggiImpostazioniServer(const QString& nomeImpostazioni,
                                           const QString& utentePredefinito) {
    // The program name is shared by all readings of the settings. It is changed only to read those
    // of another program and must be put back before returning, or later readings would go to the
    // wrong place.
    const QString prima = Impostazioni::nomeProgramma();
    if (!nomeImpostazioni.isEmpty()) Impostazioni::setNomeProgramma(nomeImpostazioni);
    ImpostazioniServer s;
    s.FlSQLServer = interruttoreServer(impostazione("SQLServer"));
    s.SQLServerName = impostazione("SQLServerName");
    s.SQLUser = impostazione("SQLUser", utentePredefinito);
    // Absent: the installation's service password (itself a protected setting).
    const QString memorizzata =
        Impostazioni::esiste(kSezione, QStringLiteral("SQLPassword"))
            ? impostazione("SQLPassword")
            : Impostazioni::leggi(QStringLiteral("Options"), QStringLiteral("PasswordServizio")).toString();
    // The second argument names the setting the value came from, so it has to follow the same
    // choice as the reading above. A password that cannot be recovered becomes empty, and the
    // connection is then tried without one.
    s.SQLPassword =
        CustodiaPassword::Leggi(memorizzata, Impostazioni::esiste(kSezione, QStringLiteral("SQLPassword"))
                                                 ? QStringLiteral("DbSection/SQLPassword")
                                                 : QStringLiteral("Options/PasswordServizio"))
            .value_or(QString());
    s.SQLUserLettura = impostazione("SQLUserLettura", LoginLetturaPredefinito()).trimmed();
    // The default covers a setting that is absent; this line covers one that is there but blank.
    if (s.SQLUserLettura.isEmpty()) s.SQLUserLettura = LoginLetturaPredefinito();
    // Without this setting the reader's password stays empty, and ApriLettore then opens no
    // session.
    if (Impostazioni::esiste(kSezione, QStringLiteral("SQLPasswordLettura")))
        s.SQLPasswordLettura = CustodiaPassword::Leggi(impostazione("SQLPasswordLettura"),
                                                       QStringLiteral("DbSection/SQLPasswordLettura"))
                                   .value_or(QString());
    Impostazioni::setNomeProgramma(prima);
    return s;
}

void SalvaImpostazioniServer(const ImpostazioniServer& s) {
    // Written as "1" or "0", which interruttoreServer and interruttoreValido both read.
    Impostazioni::scrivi(kSezione, QStringLiteral("SQLServer"),
                         s.FlSQLServer ? QStringLiteral("1") : QStringLiteral("0"));
    Impostazioni::scrivi(kSezione, QStringLiteral("SQLServerName"), s.SQLServerName);
    Impostazioni::scrivi(kSezione, QStringLiteral("SQLUser"), s.SQLUser);
    // The passwords are saved in the form given by Proteggi; LeggiImpostazioniServer gets them
    // back through CustodiaPassword::Leggi.
    Impostazioni::scrivi(kSezione, QStringLiteral("SQLPassword"), CustodiaPassword::Proteggi(s.SQLPassword));
    Impostazioni::scrivi(kSezione, QStringLiteral("SQLUserLettura"), s.SQLUserLettura);
    Impostazioni::scrivi(kSezione, QStringLiteral("SQLPasswordLettura"),
                         CustodiaPassword::Proteggi(s.SQLPasswordLettura));
}

db::ConnectionOptions OpzioniServer(const QString& server, const QString& utente, const QString& password,
                                    const QString& catalogo) {
    QString host = server.trimmed();
    int porta = 5432;
    // "host:port"; an address in brackets keeps its colons ("[::1]:5433").
    const qsizetype dp = host.lastIndexOf(u':');
    // One colon, or an opening bracket, is needed to look for a port. "srv:5433" gives srv and
    // 5433, while a bare "::1" has several colons and stays whole with port 5432.
    if (dp > 0 && (host.count(u':') == 1 || host.startsWith(u'['))) {
        bool ok = false;
        const int p = host.mid(dp + 1).toInt(&ok);
        // What follows the colon counts as a port only if it is a positive number. For "[::1]" it
        // is "1]", so the port stays 5432 and the text is not cut.
        if (ok && p > 0) {
            porta = p;
            host = host.left(dp);
        }
    }
    // Comes after the port is removed, when a bracketed address ends with its bracket: "[::1]"
    // becomes "::1".
    if (host.startsWith(u'[') && host.endsWith(u']')) host = host.mid(1, host.size() - 2);
    db::ConnectionOptions o = db::ConnectionOptions::postgres(host, porta, utente, password, catalogo);
    o.timeoutSeconds = 60;
    return o;
}

db::ConnectionOptions OpzioniCatalogo() {
    const RunState& r = Run();
    db::ConnectionOptions o = r.FlSQLServer
                                  ? OpzioniServer(r.SQLServerName, r.SQLUser, r.SQLPassword, CatalogoServer())
                                  : db::ConnectionOptions::sqlite(r.DbPath);
    // Set again here so that the file kind has the same limit as the server kind.
    o.timeoutSeconds = 60;
    return o;
}

// For code 7 the answer is the database name "Sorvane7" on the server, and the full path of
// "Sorvane7.db" on the file kind. CartellaDatabase already ends with a slash.
QString NomeDbAzienda(int codice) {
    const RunState& r = Run();
    const QString nome = QStringLiteral("Sorvane") + QString::number(codice);
    return r.FlSQLServer ? nome : r.CartellaDatabase + nome + QStringLiteral(".db");
}

db::ConnectionOptions OpzioniAzienda(int codice) {
    const RunState& r = Run();
    db::ConnectionOptions o =
        r.FlSQLServer ? OpzioniServer(r.SQLServerName, r.SQLUser, r.SQLPassword, NomeDbAzienda(codice))
                      : db::ConnectionOptions::sqlite(NomeDbAzienda(codice));
    o.timeoutSeconds = 60;
    return o;
}

// Tries the login on the catalogue and closes the session at once. The values come as parameters
// and not from RunState, so Applica can test them before the run takes them.
bool TestaConnessioneSQL(const QString& server, const QString& utente, const QString& password) {
    try {
        auto c = db::Connection::open(OpzioniServer(server, utente, password, CatalogoServer()));
        return true;
    } catch (const std::exception& e) {
        // The server answers, but the catalogue is not made yet: the address and
        // the login can be kept for when it is.
        try {
            // The second attempt goes to the "postgres" database to tell a missing catalogue from
            // a refused login. Only a catalogue confirmed as missing counts as success, with a
            // warning. If it exists, or this attempt fails too, the first error is the one
            // reported.
            auto m =
                db::Connection::open(OpzioniServer(server, utente, password, QStringLiteral("postgres")));
            if (m->scalarInt(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_database WHERE datname = ?"),
                             {CatalogoServer()}) == 0) {
                Seams::prompt().warning(
                    QStringLiteral("Il server ") + server +
                    QStringLiteral(" risponde, ma l'archivio delle aziende ") + CatalogoServer() +
                    QStringLiteral(" non esiste ancora: lo crea l'aggiornamento del "
                                   "database (AggZRV-SQL). Le impostazioni sono salvate."));
                return true;
            }
        } catch (const std::exception&) {
        }
        // From here on the error is that of the first attempt. Missing rights are recognised
        // before expiry, since the expiry check may open a connection of its own.
        const QString testo = testoErrore(e);
        if (senzaDiritti(testo))
            Seams::prompt().error(messaggioSenzaDiritti(server, utente));
        else if (loginScaduto(testo, server, utente))
            Seams::prompt().error(messaggioScaduto(server, utente));
        else
            Seams::prompt().error(QStringLiteral("Si è verificato un errore: \n") + testo);
        return false;
    }
}

bool ApriConnessioneAzienda(int codice, std::unique_ptr<db::Connection>& cn) {
    // Emptied first, so that after a failure the caller holds no connection, not even the earlier
    // one.
    cn.reset();
    try {
        db::ConnectionOptions o = OpzioniAzienda(codice);
        // A read-only session for looking into an entity. It does not touch the run's current
        // entity, which ApriConnessioneEnte sets.
        o.readOnly = true;
        cn = db::Connection::open(o);
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: \n") + testoErrore(e));
        return false;
    }
}

std::unique_ptr<db::Connection> ApriLettore(db::Connection& c) {
    // Null means that there is no separate reader session: the file kind has no logins, and an
    // empty password means that none was set.
    if (c.kind() != DbKind::Server || lettura().SQLPasswordLettura.isEmpty()) return nullptr;
    // Starts from the options of the given connection, so the session goes to the same server and
    // database and only the login and the limits change.
    db::ConnectionOptions o = c.options();
    o.user = lettura().SQLUserLettura;
    o.password = lettura().SQLPasswordLettura;
    // Not a read-only session: it makes the copies of the print's work tables
    // (the login writes nothing else, and the queries run read-only).
    o.readOnly = false;
    o.timeoutSeconds = 300;
    return db::Connection::open(o);
}

void ImpostaNomeApplicazione(const QString& programma) {
    // The client library takes it from the environment for every session it opens.
    QString nome = programma + QStringLiteral(" su ") + QSysInfo::machineHostName();
    // Replaces what is not printable ASCII, from the blank to the tilde. After this each character
    // is one byte, so the cut below keeps at most 63 bytes, the usual length of a PostgreSQL name.
    nome.replace(QRegularExpression(QStringLiteral("[^ -~]")), QStringLiteral("_"));
    // Sessions already open keep the name they started with, so this has to run before the first
    // connection.
    qputenv("PGAPPNAME", nome.left(63).toUtf8());
}

// Moves the run to another entity. Errors are not caught here: a failed opening reaches the caller
// as an exception.
void ApriConnessioneEnte(int codice) {
    RunState& r = Run();
    // Provisional mode on the previous entity ends first, with its question.
    ChiudiDatabase();
    r.FlLinkAzienda = false;
    // Recorded from the same code as the options below, so that the name in RunState and the open
    // database agree.
    r.NomeDbAzienda = NomeDbAzienda(codice);
    db::ConnectionOptions o = OpzioniAzienda(codice);
    // Long statements of the entity (reports, elaborations) get 300 seconds.
    o.timeoutSeconds = 300;
    r.cnAzienda = db::Connection::open(o);
    db::Statistiche::PrendiSeMancano(*r.cnAzienda);
}

// --- connection options -----------------------------------------------------------------

OpzioniConnessione OpzioniConnessione::dallaRun() {
    const RunState& r = Run();
    OpzioniConnessione o;
    o.Percorso = r.DbPath;
    o.FlSQLServer = r.FlSQLServer;
    o.SQLServerName = r.SQLServerName;
    o.SQLUser = r.SQLUser;
    o.SQLPassword = r.SQLPassword;
    // The reader login comes from the static, because RunState does not hold it.
    o.SQLUserLettura = lettura().SQLUserLettura;
    o.SQLPasswordLettura = lettura().SQLPasswordLettura;
    return o;
}

bool PasswordServerAccettabile(const QString& password) {
    // The limit itself is allowed. The method shows its own message, so a caller only has to stop
    // on false.
    if (password.size() <= kLunghezzaMassimaPasswordServer) return true;
    Seams::prompt().error(QStringLiteral("La password può avere lunghezza massima di ") +
                          QString::number(kLunghezzaMassimaPasswordServer) + QStringLiteral(" caratteri!"));
    return false;
}

// Checks the options, and on success saves them and puts them in RunState. False means that a
// message was shown, except when the path is not to be saved. The file kind needs an existing
// file; the server kind needs logins that really connect.
bool OpzioniConnessione::Applica() {
    // Cleared at each attempt, so that it is true only when this one failed on the reader login.
    LetturaRifiutata = false;
    try {
        RunState& r = Run();
        // With the server chosen the catalogue is the server's: the path is
        // neither checked nor saved.
        if (!FlSQLServer) {
            if (!ConPercorso) return false;  // the server updater saves only server settings
            Percorso = Percorso.trimmed();
            if (Percorso.isEmpty() || !QFileInfo(Percorso).isFile()) {
                Seams::prompt().error(QStringLiteral("Il database specificato non esiste"));
                return false;
            }
            // Opzione is the name of the setting that receives the path, so the same steps can
            // serve a path other than the catalogue's.
            Impostazioni::scrivi(kSezione, Opzione, Percorso);
            r.DbPath = Percorso;
        } else {
            SQLServerName = SQLServerName.trimmed();
            SQLUser = SQLUser.trimmed();
            SQLPassword = SQLPassword.trimmed();
            if (SQLServerName.isEmpty()) {
                Seams::prompt().message(QStringLiteral("Specificare il Server SQL"));
                return false;
            }
            if (SQLUser.isEmpty()) {
                Seams::prompt().message(QStringLiteral("Specificare lo User ID di SQL Server"));
                return false;
            }
            // The length is checked on the trimmed password and before the network is used.
            if (!PasswordServerAccettabile(SQLPassword)) return false;
            if (!TestaConnessioneSQL(SQLServerName, SQLUser, SQLPassword)) return false;
            // The run takes the main login as soon as it has connected; the settings file is
            // written only after the reader login has passed as well.
            r.FlSQLServer = true;
            r.SQLServerName = SQLServerName;
            r.SQLUser = SQLUser;
            r.SQLPassword = SQLPassword;
            SQLUserLettura = SQLUserLettura.trimmed();
            if (SQLUserLettura.isEmpty()) SQLUserLettura = LoginLetturaPredefinito();
            // An empty reader password is allowed and skips the test, since it means that there is
            // no reader session.
            if (!SQLPasswordLettura.isEmpty() &&
                !TestaConnessioneSQL(SQLServerName, SQLUserLettura, SQLPasswordLettura)) {
                // Tells the caller that the refused login is the reader's and not the main one, as
                // both give the same kind of message.
                LetturaRifiutata = true;
                return false;
            }
            ricordaLettura(SQLUserLettura, SQLPasswordLettura);
            SalvaImpostazioniServer(
                {true, SQLServerName, SQLUser, SQLPassword, SQLUserLettura, SQLPasswordLettura});
            return true;
        }
        // Only the file kind gets here. Writing the switch as "0" leaves the other server settings
        // in the file, ready for when the server is chosen again.
        r.FlSQLServer = false;
        Impostazioni::scrivi(kSezione, QStringLiteral("SQLServer"), QStringLiteral("0"));
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: \n") + testoErrore(e));
        return false;
    }
}

void setFinestraOpzioni(FinestraOpzioni f) {
    finestra() = std::move(f);
}
bool finestraOpzioniInstallata() {
    return static_cast<bool>(finestra());
}

// Runs the connection steps in order and returns false when the run has no usable settings. With
// forzata the options are asked at least once even if they are complete; richiestaPassword is the
// text that explains why.
bool SetDbConn(bool forzata, const QString& richiestaPassword) {
    try {
        RunState& r = Run();
        // 1. The settings.
        r.DbPath = impostazione("DbPath");
        // A switch that reads neither way is not taken as "off" in silence.
        const QString interruttore = impostazione("SQLServer").trimmed();
        // An absent or empty switch is allowed and means local files.
        if (!interruttore.isEmpty() && !interruttoreValido(interruttore)) {
            Seams::prompt().error(QStringLiteral("Impostazione DbSection/SQLServer non valida (\"") +
                                  interruttore +
                                  QStringLiteral("\"): indicare true per un server di database, false per "
                                                 "i file locali. File delle impostazioni: ") +
                                  Impostazioni::file());
            return false;
        }
        const ImpostazioniServer s = LeggiImpostazioniServer();
        r.FlSQLServer = s.FlSQLServer;
        r.SQLServerName = s.SQLServerName;
        r.SQLUser = s.SQLUser;
        r.SQLPassword = s.SQLPassword;
        // Remembered before the loop, because dallaRun fills the options with the reader login
        // from there.
        ricordaLettura(s.SQLUserLettura, s.SQLPasswordLettura);

        // 2. Until they are complete, or the user gives up.
        bool forza = forzata;
        for (;;) {
            if (!forza) {
                // Complete means a server name and a user on the server kind. The password may be
                // missing: the server may not ask for one, and ApriCatalogo deals with it when it
                // does.
                if (r.FlSQLServer && !r.SQLServerName.isEmpty() && !r.SQLUser.isEmpty()) break;
                // On the file kind the path must also lead to an existing file, so a moved or
                // deleted catalogue brings the options up again.
                if (!r.FlSQLServer && !r.DbPath.isEmpty() && QFileInfo(r.DbPath).isFile()) break;
            }
            // Cleared so that the request counts once; the next round is decided by the settings
            // alone.
            forza = false;
            OpzioniConnessione o = OpzioniConnessione::dallaRun();
            o.RichiestaPassword = richiestaPassword;
            if (o.Percorso.isEmpty()) {
                // First run of this user: the embedded default installation is
                // made and proposed.
                if (!r.FlSQLServer) {
                    // An installation is made only on the file kind. When none results, the
                    // default path is at least proposed below.
                    if (auto p = Installazione::CreaPredefinita()) o.Percorso = *p;
                }
                if (o.Percorso.isEmpty()) o.Percorso = Installazione::DbPathPredefinito();
            }
            if (finestra()) {
                finestra()(o);
                // The user closed the window without choosing. Otherwise the loop goes round and
                // looks at RunState again, not at the copy in o, so the window must have applied
                // its choice there.
                if (!o.FlSelDatabase) return false;
            } else {
                // Without windows (the unattended run, a start-up check) the
                // proposal is taken as it is; when it is not valid there is no
                // one to correct it, and the setting at fault is named.
                if (r.FlSQLServer) {
                    o.ConPercorso = false;
                    // The server name is looked at before the user, so one missing setting is
                    // named at a time; when neither is missing the text stays empty and Applica
                    // decides.
                    const QString mancante = r.SQLServerName.trimmed().isEmpty()
                                                 ? QStringLiteral("SQLServerName")
                                             : r.SQLUser.trimmed().isEmpty() ? QStringLiteral("SQLUser")
                                                                             : QString();
                    if (!mancante.isEmpty()) {
                        Seams::prompt().error(QStringLiteral("Impostazione DbSection/") + mancante +
                                              QStringLiteral(" mancante nel file delle impostazioni ") +
                                              Impostazioni::file());
                        return false;
                    }
                }
                // Applica stores what it accepted in RunState, so the next round finds the
                // settings complete and ends the loop.
                if (!o.Applica()) return false;
            }
        }

        // 3-7. Folders. On the server kind the databases are not files: the
        // folders (logs, reports) are those of the data folder.
        if (r.FlSQLServer) {
            // The root and the database folder are the same here, as there is no "Database" folder
            // to take apart.
            const QString radice = Installazione::CartellaPredefinita();
            r.CartellaDatabase = radice;
            r.FlDbInterno = false;
            r.CartellaRadice = radice;
            r.CartellaReport = radice + QStringLiteral("Reports/");
            // Created here because no installation on disk provides it; an existing folder is left
            // as it is.
            QDir().mkpath(r.CartellaReport);
            r.PercorsoTmp = PercorsoTmp();
            return true;
        }
        const Cartelle c = CalcolaCartelle(r.DbPath);
        r.CartellaDatabase = c.CartellaDatabase;
        // The path exists, but "/Ditte.db" does not appear in it, so no database folder can be
        // derived and the entities' files could not be found.
        if (r.CartellaDatabase.isEmpty()) return false;
        r.FlDbInterno = c.FlDbInterno;
        bloccoCartella() = DllCalls::BloccaCartella(r.CartellaDatabase);  // failures are ignored
        r.CartellaRadice = c.CartellaRadice;
        // The catalogue must lie under a folder whose name starts with "Database", the point from
        // which the root is taken.
        if (r.CartellaRadice.isEmpty()) return false;
        r.CartellaReport = c.CartellaReport;
        r.PercorsoTmp = PercorsoTmp();
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("SetDbConn: si è verificato un errore: \n") + testoErrore(e));
        return false;
    }
}

void PreparaInstallazione() {
    RunState& r = Run();
    // Works on the open catalogue, so ApriCatalogo calls it after the opening; without one it does
    // nothing.
    if (!r.cnDitte) return;
    if (r.FlSQLServer) {
        // Once a run: a superuser's login can do anything on the server, far more
        // than the program needs.
        static bool avvisato = false;
        // Only a notice. If the question fails the start goes on, and the flag stays unset, so the
        // next opening asks again.
        try {
            if (!avvisato && r.cnDitte->scalarInt(QStringLiteral(
                                 "SELECT CASE WHEN rolsuper THEN 1 ELSE 0 END FROM pg_catalog.pg_roles "
                                 "WHERE rolname = current_user")) != 0) {
                avvisato = true;
                Seams::prompt().warning(
                    QStringLiteral("Il programma è collegato al server come superutente (") + r.SQLUser +
                    QStringLiteral(
                        "). Per l'uso quotidiano occorre il login del programma, che non lo è: lo crea "
                        "l'aggiornamento del database (AggZRV-SQL --ruoli)."));
            }
        } catch (const InfrastructureError&) {
        }
        // The keys prepared below are files beside a local catalogue, which the server kind does
        // not have.
        return;
    }
    // The installation's keys beside the catalogue (moved there from the data
    // folder of an older version), made by its administrator.
    try {
        ChiaviInstallazione::PreparaFile(r.DbPath, Impostazioni::cartellaDati());
    } catch (const InfrastructureError& e) {
        // Trouble with the keys is shown but does not stop the start, and the step after it still
        // runs.
        Seams::prompt().warning(QStringLiteral("Chiavi dell'installazione: ") + e.text());
    }
    Installazione::MostraPasswordInSospeso(r.DbPath);
}

// Compares the version recorded in the "Sorvane" database with the program's own and refuses an
// older database. A newer or equal one passes. The file kind has nothing to check here and passes
// at once.
bool ControllaSchemaServer() {
    const RunState& r = Run();
    if (!r.FlSQLServer) return true;
    const QString modello = QStringLiteral("Sorvane");
    try {
        auto c = db::Connection::open(OpzioniServer(r.SQLServerName, r.SQLUser, r.SQLPassword, modello));
        int a = 0, b = 0, d = 0;
        // The comparison uses the single number returned; the three separate parts are required by
        // the call but not used.
        const int programma = Versione::ScomponiVersione(Versione::Programma(), a, b, d);
        const QVariant v = c->scalar(QStringLiteral("SELECT MAX(VersioneDB) FROM Ente"));
        // An Ente table without a version gives null, which counts as 0 and so as a database to
        // update.
        const int database = v.isNull() ? 0 : Versione::ScomponiVersione(v, a, b, d);
        if (database < programma) {
            Seams::prompt().error(
                QStringLiteral("Il database ") + modello + QStringLiteral(" del server ") + r.SQLServerName +
                QStringLiteral(" non è aggiornato alla versione del programma (") + Versione::Programma() +
                QStringLiteral("): eseguire l'aggiornamento del database (AggZRV-SQL)."));
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Il database ") + modello + QStringLiteral(" del server ") +
                              r.SQLServerName + QStringLiteral(" non è leggibile: ") + testoErrore(e));
        return false;
    }
}

// Opens the catalogue into RunState and repeats until it succeeds or the user gives up. After a
// failure the cases go from the most specific to the general one: missing rights end the attempt,
// a missing password asks for it, and anything else offers to try again.
bool ApriCatalogo() {
    RunState& r = Run();
    for (;;) {
        // The earlier connection is closed before each attempt, so a failed one does not leave the
        // run on the old catalogue.
        r.cnDitte.reset();
        try {
            r.cnDitte = db::Connection::open(OpzioniCatalogo());
            if (r.FlSQLServer) {
                // A login that may connect but not read the catalogue gets one
                // message, rather than one for every list the program reads. The
                // reset key is its owner's alone: no workstation reads it.
                if (r.cnDitte->scalarInt(
                        QStringLiteral(
                            "SELECT COUNT(*) FROM pg_catalog.pg_class c JOIN pg_catalog.pg_namespace n "
                            "ON n.oid = c.relnamespace WHERE n.nspname = 'public' AND c.relkind = 'r' "
                            "AND c.relname <> lower(?) AND NOT has_table_privilege(c.oid, 'SELECT')"),
                        {ChiaviInstallazione::kTabellaReset}) > 0) {
                    // The connection was opened, so it has to be dropped here: later code takes a
                    // set cnDitte as a usable catalogue.
                    r.cnDitte.reset();
                    Seams::prompt().error(messaggioSenzaDiritti(r.SQLServerName, r.SQLUser));
                    return false;
                }
            }
            PreparaInstallazione();
            return true;
        } catch (const std::exception& e) {
            // The server may refuse the connection itself, or the check above, for lack of rights.
            // Trying again would not help, so there is no retry.
            if (r.FlSQLServer && senzaDiritti(testoErrore(e))) {
                r.cnDitte.reset();
                Seams::prompt().error(messaggioSenzaDiritti(r.SQLServerName, r.SQLUser));
                return false;
            }
            // The server asks a password this workstation was not given: it is
            // typed in the options window, at once. (The client library's own
            // words for it, never translated: its PQnoPasswordSupplied.)
            const bool senzaPassword = r.FlSQLServer && r.SQLPassword.isEmpty() &&
                                       testoErrore(e).contains(QStringLiteral("no password supplied"));
            if (senzaPassword) {
                const QString richiesta = QStringLiteral("Il server ") + r.SQLServerName +
                                          QStringLiteral(" chiede la password del login ") + r.SQLUser +
                                          QStringLiteral(
                                              ": scriverla nella casella Password e premere OK, "
                                              "che la salva protetta.");
                if (finestra()) {
                    // The settings are complete as far as SetDbConn can tell, so the window has to
                    // be forced. On success the loop opens again with the new password.
                    if (!SetDbConn(true, richiesta)) return false;
                    continue;
                }
                // Nobody at the screen: what to do is said with the server's words.
                Seams::prompt().error(
                    QStringLiteral("Si è verificato un errore sulla connessione al Database: \n") +
                    testoErrore(e) + QStringLiteral("\nIl server ") + r.SQLServerName +
                    QStringLiteral(" chiede la password del login ") + r.SQLUser +
                    QStringLiteral(": inserirla nella finestra \"Opzioni di Connessione al Database\" del "
                                   "programma, che la salva protetta, oppure darla con la variabile "
                                   "PGPASSWORD o nel file ~/.pgpass."));
                return false;
            }
            // The expiry question applies to the server kind alone; the local files have no login.
            const QString testo = r.FlSQLServer && loginScaduto(testoErrore(e), r.SQLServerName, r.SQLUser)
                                      ? messaggioScaduto(r.SQLServerName, r.SQLUser)
                                      : testoErrore(e);
            const Answer a = Seams::prompt().message(
                QStringLiteral("Si è verificato un errore sulla connessione al Database: \n") + testo,
                Buttons::RetryCancel, Icon::Critical);
            if (a != Answer::Retry) return false;
            // Retrying opens the options again even when they look complete, so the user can
            // correct them before the next attempt.
            if (!SetDbConn(true)) return false;
        }
    }
}

}  // namespace Globale

namespace modApi {

// Opens a database on the run's server by name or by code, and uses the server login whatever kind
// the run is set to. A name given in catalogo wins over the code. Otherwise code 0 means "Sorvane"
// and code 12 means "Sorvane12".
bool ApriConnessione(int codice, const QString& catalogo, std::unique_ptr<db::Connection>& cn) {
    QString nome = catalogo;
    if (nome.isEmpty())
        nome = codice == 0 ? QStringLiteral("Sorvane") : QStringLiteral("Sorvane") + QString::number(codice);
    // The caller's earlier connection is closed first, so a false result leaves cn empty.
    cn.reset();
    try {
        const RunState& r = Globale::Run();
        cn = db::Connection::open(Globale::OpzioniServer(r.SQLServerName, r.SQLUser, r.SQLPassword, nome));
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("Si è verificato un errore: \n") + QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace modApi
