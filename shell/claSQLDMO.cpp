/*
 * Creates entity databases by copying a template on the server, and backs databases up by running
 * pg_dump as a child process. ControllaDB looks the name up, asks the user, picks a connection
 * entitled to create, then copies and sets the rights. The backup methods confirm, test that the
 * server answers and hand over to Dump, which throws on failure while its callers turn exceptions
 * into messages. The functions at the end wrap a short-lived object for callers that need no
 * settings.
 */
#include "shell/claSQLDMO.h"

#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "shell/Connessioni.h"

#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>

namespace {

const QString kNoConn = QStringLiteral("Impossibile stabilire una connessione con SQL Server");

// A database to look up and make the server's databases from (the list is the
// same from every database): the catalogue, since the program's login has no
// access to the server's own databases once the roles step ran; the
// maintenance database where there is no catalogue yet.
std::unique_ptr<db::Connection> apriServer() {
    const RunState& r = Globale::Run();
    try {
        // Any failure to open the catalogue leads to the second attempt; if that fails too, its
        // exception reaches the caller.
        return db::Connection::open(
            Globale::OpzioniServer(r.SQLServerName, r.SQLUser, r.SQLPassword, Globale::CatalogoServer()));
    } catch (const InfrastructureError&) {
        return db::Connection::open(
            Globale::OpzioniServer(r.SQLServerName, r.SQLUser, r.SQLPassword, QStringLiteral("postgres")));
    }
}

bool esiste(db::Connection& c, const QString& nome) {
    // The comparison is exact, upper and lower case included, so "sorvane" does not match a
    // database named "Sorvane".
    return c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {nome}) > 0;
}

// One line of a password file: ':' and '\' escaped.
QString campoPass(QString s) {
    // Backslashes go first, otherwise those added before the colons would be doubled as well. The
    // text a:b\c becomes a\:b\\c.
    s.replace(u'\\', QStringLiteral("\\\\"));
    s.replace(u':', QStringLiteral("\\:"));
    return s;
}

}  // namespace

QString claSQLDMO::ProgrammaDump() {
    // The newest version's own tool first: a dump tool older than the server refuses.
    QStringList versioni =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numerico;
    numerico.setNumericMode(true);
    // Newest first by number, not by character: "16" comes before "9.6", which plain text order
    // would reverse.
    std::sort(versioni.begin(), versioni.end(),
              [&](const QString& a, const QString& b) { return numerico.compare(a, b) > 0; });
    for (const QString& v : versioni) {
        const QString p = QStringLiteral("/usr/lib/postgresql/") + v + QStringLiteral("/bin/pg_dump");
        if (QFileInfo(p).isExecutable()) return p;
    }
    // With no versioned folder holding an executable, the search path decides; the result is empty
    // when that has none either.
    return QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
}

void claSQLDMO::Dump(const db::ConnectionOptions& o, const QString& file, int timeoutSecondi) {
    const QString programma = ProgrammaDump();
    if (programma.isEmpty())
        throw InfrastructureError(QStringLiteral("Programma pg_dump non trovato sulla postazione"));
    // The folder and the password file in it are deleted when this object goes out of scope, on a
    // throw too. It must therefore stay alive until the child process has ended.
    QTemporaryDir dir;
    if (!dir.isValid()) throw InfrastructureError(QStringLiteral("Cartella temporanea non disponibile"));
    const QString passFile = dir.filePath(QStringLiteral("pgpass"));
    // Without a password of its own the tool finds it where the connection found
    // it: PGPASSWORD or the user's password file.
    if (!o.password.isEmpty()) {
        QFile f(passFile);
        if (!f.open(QIODevice::WriteOnly)) throw InfrastructureError(f.errorString());
        // Access is narrowed before the password is written. The client library also ignores a
        // password file that group or others can access.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The fields are host, port, database, user and password; the first three are wildcards
        // because the file serves this one run.
        f.write(
            (QStringLiteral("*:*:*:") + campoPass(o.user) + u':' + campoPass(o.password) + u'\n').toUtf8());
    }
    // The dump holds the whole database: the tool writes into a file that is
    // already its owner's only.
    if (QFileInfo::exists(file) || QFileInfo(file).isSymLink()) {
        // A link whose target is missing does not count as existing, which is why links are tested
        // separately and take this branch rather than the creation below.
        if (!FilePrivati::RendiPrivato(file))
            throw InfrastructureError(QStringLiteral("Impossibile scrivere il file"), file);
    } else {
        FilePrivati::CreaFileVuoto(file);
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!o.password.isEmpty()) {
        // PGPASSWORD takes precedence over a password file, so an inherited one would override the
        // password given in the options.
        env.remove(QStringLiteral("PGPASSWORD"));
        env.insert(QStringLiteral("PGPASSFILE"), passFile);
    }
    p.setProcessEnvironment(env);
    // With -w the tool never asks for a password: a missing one ends in an error instead of a wait
    // for input nobody can give.
    p.start(programma, {QStringLiteral("-Fc"), QStringLiteral("-w"), QStringLiteral("-h"), o.host,
                        QStringLiteral("-p"), QString::number(o.port), QStringLiteral("-U"), o.user,
                        QStringLiteral("-f"), file, QStringLiteral("-d"), o.database});
    if (!p.waitForStarted(30000))
        throw InfrastructureError(QStringLiteral("pg_dump non avviato"), p.errorString());
    QElapsedTimer tempo;
    tempo.start();
    // Waiting in slices of 200 ms lets keepAlive run about five times a second. The wait also
    // returns false for a process that has already ended, hence the state test that leaves the
    // loop.
    while (!p.waitForFinished(200)) {
        if (p.state() == QProcess::NotRunning) break;
        // Zero or a negative value means no limit. The default 3600 becomes 3,600,000 ms, computed
        // in 64 bits so that large limits do not overflow.
        if (timeoutSecondi > 0 && tempo.elapsed() > qint64(timeoutSecondi) * 1000) {
            p.kill();
            p.waitForFinished(5000);
            break;
        }
        Seams::progress().keepAlive();
    }
    // A process killed at the time-out does not count as a normal exit, so it takes this path too.
    // The partial file is removed before the exception goes out.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !QFileInfo::exists(file)) {
        QFile::remove(file);
        throw InfrastructureError(
            QStringLiteral("pg_dump terminato con codice ") + QString::number(p.exitCode()),
            QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
    }
}

bool claSQLDMO::ControllaDB(const QString& nome) {
    Progress& avanzamento = Seams::progress();
    // Run on every way out, so that neither the progress bar nor the message line keeps a stale
    // state.
    auto fine = [&] {
        avanzamento.setPercent(0);
        if (Messaggio) Messaggio(QString());
    };
    std::unique_ptr<db::Connection> c;
    try {
        c = apriServer();
    } catch (const std::exception&) {
        Seams::prompt().error(kNoConn);
        fine();
        return false;
    }
    try {
        if (esiste(*c, nome)) {
            fine();
            return true;
        }
        if (!Seams::prompt().yes(QStringLiteral("Confermi la creazione della nuova azienda?"))) {
            fine();
            return false;
        }
        // Checked before any password is asked for, since without the template there is nothing to
        // copy.
        if (!esiste(*c, NomeModello)) {
            Seams::prompt().error(
                QStringLiteral("Attenzione, impossibile determinare il path del file da creare!"));
            fine();
            return false;
        }
        // The new database belongs to the template's owner, the installation's
        // owner role: the program's login makes no database, so it gives that
        // role's password for this one step (never stored).
        const RunState& r = Globale::Run();
        const QString proprietario =
            c->scalar(QStringLiteral("SELECT pg_catalog.pg_get_userbyid(datdba) FROM pg_catalog.pg_database "
                                     "WHERE datname = ?"),
                      {NomeModello})
                .toString();
        const QString login = c->scalar(QStringLiteral("SELECT current_user")).toString();
        // A superuser may create a database owned by another role, so neither the password prompt
        // nor a second connection is needed then.
        const bool superutente =
            c->scalarInt(QStringLiteral("SELECT CASE WHEN rolsuper THEN 1 ELSE 0 END FROM "
                                        "pg_catalog.pg_roles WHERE rolname = current_user")) != 0;
        std::unique_ptr<db::Connection> creatore;
        if (!superutente && proprietario != login) {
            const auto password = Seams::prompt().input(
                QStringLiteral("Per creare il database della nuova azienda occorre la password del "
                               "proprietario dei database (") +
                    proprietario + QStringLiteral("):"),
                QStringLiteral("Nuova azienda"), {}, true);
            if (!password) {
                fine();
                return false;
            }
            // This connection goes to the maintenance database because PostgreSQL refuses to copy
            // a template while other sessions are connected to it.
            creatore = db::Connection::open(
                Globale::OpzioniServer(r.SQLServerName, proprietario, *password, QStringLiteral("postgres")));
        }
        db::Connection& cc = creatore ? *creatore : *c;
        if (Messaggio)
            Messaggio(QStringLiteral("Creazione del database ") + nome + QStringLiteral(" in corso..."));
        avanzamento.setPercent(10);
        avanzamento.keepAlive();
        // A full copy of the template, schema, rows and rights, made by the server
        // in one step: either the whole database exists afterwards or none does.
        const QString id = u'"' + Dialect::identifier(nome) + u'"';
        cc.exec(QStringLiteral("CREATE DATABASE ") + id + QStringLiteral(" TEMPLATE \"") +
                Dialect::identifier(NomeModello) + QStringLiteral("\" OWNER \"") +
                Dialect::identifier(proprietario) + u'"');
        // The rights on the database itself are not copied: only the
        // installation's roles reach it.
        if (proprietario != login) {
            // PostgreSQL lets PUBLIC connect to a new database by default. That is withdrawn
            // first, then the login gets back what it needs; a login that is itself the owner
            // skips the whole step.
            cc.exec(QStringLiteral("REVOKE ALL ON DATABASE ") + id + QStringLiteral(" FROM PUBLIC"));
            cc.exec(QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE ") + id + QStringLiteral(" TO \"") +
                    Dialect::identifier(login) + u'"');
            // For the login "app" the companion role is "app_lettura". It is looked up first
            // because granting to a role that does not exist is an error.
            const QString lettore = login + QStringLiteral("_lettura");
            if (cc.scalarInt(QStringLiteral("SELECT COUNT(*) FROM pg_catalog.pg_roles WHERE rolname = ?"),
                             {lettore}) > 0)
                cc.exec(QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE ") + id +
                        QStringLiteral(" TO \"") + Dialect::identifier(lettore) + u'"');
        }
        avanzamento.setPercent(100);
        Seams::prompt().info(QStringLiteral("Azienda creata su SQL Server ") + Globale::Run().SQLServerName);
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("ControllaDB - Errore : 0 ") + QString::fromUtf8(e.what()));
    }
    // Success, too, ends in false here: true is reserved for a database that was already there.
    fine();
    return false;
}

bool claSQLDMO::CreaBackupAziendaSQL(const QString& percorso, int codice) {
    // Code 12 means the database "Sorvane12".
    return CreaBackupDatabase(percorso, QStringLiteral("Sorvane") + QString::number(codice));
}

bool claSQLDMO::CreaBackupDatabase(const QString& percorso, const QString& database) {
    if (!Seams::prompt().yes(QStringLiteral("Confermi la generazione di una copia di backup del database?")))
        return false;
    try {
        // Only a test that the server answers: the returned connection is dropped at once, and
        // pg_dump opens its own. It keeps an unreachable server apart from a failed dump in the
        // messages.
        apriServer();
    } catch (const std::exception&) {
        Seams::prompt().error(kNoConn);
        return false;
    }
    try {
        const RunState& r = Globale::Run();
        const db::ConnectionOptions o =
            Globale::OpzioniServer(r.SQLServerName, r.SQLUser, r.SQLPassword, database);
        Dump(o, percorso);
        Seams::prompt().info(QStringLiteral("File '") + percorso + QStringLiteral("' creato correttamente."));
        return true;
    } catch (const std::exception& e) {
        Seams::prompt().message(QStringLiteral("Errore : 0 ") + QString::fromUtf8(e.what()), Buttons::Ok,
                                Icon::Critical);
        return false;
    }
}

namespace Globale {

bool ControllaDbSQL(const QString& nome) {
    // Messaggio stays unset on this object, so no progress texts are sent, and the template keeps
    // its default name.
    claSQLDMO s;
    return s.ControllaDB(nome);
}

void BackupAziendaSQL(const QString& percorso, int codice) {
    // The result can be dropped because the backup has already shown its outcome to the user.
    claSQLDMO s;
    (void)s.CreaBackupAziendaSQL(percorso, codice);
}

}  // namespace Globale
