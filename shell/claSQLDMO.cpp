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

// The maintenance database of the server, to create and look up databases.
std::unique_ptr<db::Connection> apriServer() {
    const RunState& r = Globale::Run();
    return db::Connection::open(
        Globale::OpzioniServer(r.SQLServerName, r.SQLUser, r.SQLPassword, QStringLiteral("postgres")));
}

bool esiste(db::Connection& c, const QString& nome) {
    return c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"), {nome}) > 0;
}

// One line of a password file: ':' and '\' escaped.
QString campoPass(QString s) {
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
    std::sort(versioni.begin(), versioni.end(),
              [&](const QString& a, const QString& b) { return numerico.compare(a, b) > 0; });
    for (const QString& v : versioni) {
        const QString p = QStringLiteral("/usr/lib/postgresql/") + v + QStringLiteral("/bin/pg_dump");
        if (QFileInfo(p).isExecutable()) return p;
    }
    return QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
}

void claSQLDMO::Dump(const db::ConnectionOptions& o, const QString& file, int timeoutSecondi) {
    const QString programma = ProgrammaDump();
    if (programma.isEmpty())
        throw InfrastructureError(QStringLiteral("Programma pg_dump non trovato sulla postazione"));
    QTemporaryDir dir;
    if (!dir.isValid()) throw InfrastructureError(QStringLiteral("Cartella temporanea non disponibile"));
    const QString passFile = dir.filePath(QStringLiteral("pgpass"));
    {
        QFile f(passFile);
        if (!f.open(QIODevice::WriteOnly)) throw InfrastructureError(f.errorString());
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        f.write(
            (QStringLiteral("*:*:*:") + campoPass(o.user) + u':' + campoPass(o.password) + u'\n').toUtf8());
    }
    // The dump holds the whole database: the tool writes into a file that is
    // already its owner's only.
    if (QFileInfo::exists(file) || QFileInfo(file).isSymLink()) {
        if (!FilePrivati::RendiPrivato(file))
            throw InfrastructureError(QStringLiteral("Impossibile scrivere il file"), file);
    } else {
        FilePrivati::CreaFileVuoto(file);
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("PGPASSWORD"));
    env.insert(QStringLiteral("PGPASSFILE"), passFile);
    p.setProcessEnvironment(env);
    p.start(programma, {QStringLiteral("-Fc"), QStringLiteral("-w"), QStringLiteral("-h"), o.host,
                        QStringLiteral("-p"), QString::number(o.port), QStringLiteral("-U"), o.user,
                        QStringLiteral("-f"), file, QStringLiteral("-d"), o.database});
    if (!p.waitForStarted(30000))
        throw InfrastructureError(QStringLiteral("pg_dump non avviato"), p.errorString());
    QElapsedTimer tempo;
    tempo.start();
    while (!p.waitForFinished(200)) {
        if (p.state() == QProcess::NotRunning) break;
        if (timeoutSecondi > 0 && tempo.elapsed() > qint64(timeoutSecondi) * 1000) {
            p.kill();
            p.waitForFinished(5000);
            break;
        }
        Seams::progress().keepAlive();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !QFileInfo::exists(file)) {
        QFile::remove(file);
        throw InfrastructureError(
            QStringLiteral("pg_dump terminato con codice ") + QString::number(p.exitCode()),
            QString::fromLocal8Bit(p.readAllStandardError()).trimmed());
    }
}

bool claSQLDMO::ControllaDB(const QString& nome) {
    Progress& avanzamento = Seams::progress();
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
        if (!esiste(*c, NomeModello)) {
            Seams::prompt().error(
                QStringLiteral("Attenzione, impossibile determinare il path del file da creare!"));
            fine();
            return false;
        }
        if (Messaggio)
            Messaggio(QStringLiteral("Creazione del database ") + nome + QStringLiteral(" in corso..."));
        avanzamento.setPercent(10);
        avanzamento.keepAlive();
        // A full copy of the template, schema and rows, made by the server in one
        // step: either the whole database exists afterwards or none does.
        c->exec(QStringLiteral("CREATE DATABASE \"") + Dialect::identifier(nome) +
                QStringLiteral("\" TEMPLATE \"") + Dialect::identifier(NomeModello) + u'"');
        avanzamento.setPercent(100);
        Seams::prompt().info(QStringLiteral("Azienda creata su SQL Server ") + Globale::Run().SQLServerName);
    } catch (const std::exception& e) {
        Seams::prompt().error(QStringLiteral("ControllaDB - Errore : 0 ") + QString::fromUtf8(e.what()));
    }
    fine();
    return false;
}

bool claSQLDMO::CreaBackupAziendaSQL(const QString& percorso, int codice) {
    return CreaBackupDatabase(percorso, QStringLiteral("Sorvane") + QString::number(codice));
}

bool claSQLDMO::CreaBackupDatabase(const QString& percorso, const QString& database) {
    if (!Seams::prompt().yes(QStringLiteral("Confermi la generazione di una copia di backup del database?")))
        return false;
    try {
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
    claSQLDMO s;
    return s.ControllaDB(nome);
}

void BackupAziendaSQL(const QString& percorso, int codice) {
    claSQLDMO s;
    (void)s.CreaBackupAziendaSQL(percorso, codice);
}

}  // namespace Globale
