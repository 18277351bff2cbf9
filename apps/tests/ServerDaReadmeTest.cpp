// A server installation set up as an administrator sets it up from the README
// alone, on a database server of the test's own (so that it can be stopped and
// started again): the roles, the first installation, the first sign-in, a
// workstation, an entity and a year; then the server going away under a
// running program. The programs run as separate processes with a home folder
// of their own, as they would on the administrator's and the workstations'
// machines.

#include "apps/main/RegistrazioneProgramma.h"
#include "apps/main/tests/ProgrammaDiProva.h"
#include "apps/main/tests/Utente.h"
#include "body/claEsercizio.h"
#include "common/report/LettoreReport.h"
#include "common/run/Errors.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/widgets/Grid.h"
#include "shell/Accesso.h"
#include "shell/CambioPassword.h"
#include "shell/Connessioni.h"
#include "shell/CustodiaPassword.h"
#include "shell/claSQLDMO.h"
#include "shell/frmMain.h"
#include "updater/Definizioni.h"
#include "updater/PassoRuoli.h"
#include "updater/RuoliServer.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A port nobody listens on now.
int portaLibera() {
    // Binding to port 0 makes the kernel choose an unused port on the loopback address, and
    // getsockname reads the choice back into the same structure. The socket is closed before
    // returning, since the cluster has to bind that number itself. The result stays 0 when bind or
    // getsockname fails.
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    socklen_t n = sizeof a;
    int porta = 0;
    // getsockname tells something useful only after a successful bind, hence the order of the two
    // calls. The port comes back in network byte order: 5433 is 0x1539, which a little-endian
    // machine would read as 0x3915 (14613) without ntohs.
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        porta = ntohs(a.sin_port);
    ::close(s);
    return porta;
}

// The prefix followed by a random 64-bit number in base 36, at most 13 lower-case letters and
// digits. The value can therefore go into an INI line, an environment variable or a search in a
// log without quoting or escaping.
QString casuale(const char* prefisso) {
    return QString::fromLatin1(prefisso) + QString::number(QRandomGenerator::system()->generate64(), 36);
}

// Any subfolder counts as an installed server. A folder that does not exist lists as empty, so it
// gives false like an empty one.
bool serverInstallato() {
    return !QDir(QStringLiteral("/usr/lib/postgresql"))
                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                .isEmpty();
}

// A PostgreSQL cluster of the test, started and stopped with the project's script.
class ServerProprio {
  public:
    // Picks the port and the password but starts nothing. Both stay fixed for the life of the
    // object, so a cluster stopped with ferma() and started with avvia() comes back at the same
    // address with the same superuser password.
    ServerProprio() : porta(portaLibera()), password(casuale("Su-")) {}
    // The body runs before the members are destroyed, so the stop is asked for while the data
    // folder still exists; `dir` removes it afterwards. The script's result is ignored, which lets
    // this run on a cluster that is already stopped.
    ~ServerProprio() { ferma(); }
    bool avvia() { return script(QStringLiteral("start")) == 0; }
    void ferma() { script(QStringLiteral("stop")); }
    QString indirizzo() const { return QStringLiteral("127.0.0.1:") + QString::number(porta); }

    QTemporaryDir dir;
    int porta;
    QString password;

  private:
    // Runs the project's script and waits for it. Folder, port and password travel in the
    // environment, so "start" and "stop" act on the same cluster. Gives the script's exit code, or
    // -1 when it did not end by itself.
    int script(const QString& azione) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("SORVANE_PG_DIR"), dir.path());
        env.insert(QStringLiteral("SORVANE_PG_PORT"), QString::number(porta));
        env.insert(QStringLiteral("SORVANE_PG_PASSWORD"), password);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("bash"),
                {QStringLiteral(SORVANE_SOURCE_DIR "/scripts/pg-test-cluster.sh"), azione});
        // Three minutes at most. After the kill a second wait collects the process, because a
        // QProcess must not be destroyed while its program still runs.
        if (!p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        // An exit code means something only after a normal end; a script that crashed gives -1,
        // which avvia() takes as a failed start.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

// What a finished program leaves: its exit code, with -1 for one that was killed or crashed, and
// its standard output and error merged in one text, so that a message is found whichever of the
// two it was written to.
struct Uscita {
    int codice = -1;
    QString testo;
};

// Gives each test a home folder, a PostgreSQL cluster and random passwords of its own.
// ruoliEPrimaInstallazione() must come first, since it writes the updater's settings that
// aggiorna() then uses. Programs run as processes through esegui(), while superutente(), come()
// and diritti() look at the server directly.
class ServerDaReadme : public ::testing::Test {
  protected:
    // A skip or a failed ASSERT here keeps the test body from running, so the bodies can count on
    // the two folders being set and the cluster being up.
    void SetUp() override {
        SORVANE_REQUIRE_KIND(DbKind::Server);
        if (!serverInstallato()) {
            // Under CI a missing server is a failure, because a skipped test would let the run
            // pass without having tried anything.
            if (testing_db::underCi()) FAIL() << "PostgreSQL server programs not installed under CI";
            GTEST_SKIP() << "PostgreSQL server programs not installed";
        }
        ASSERT_TRUE(casa_.isValid());
        config_ = casa_.filePath(QStringLiteral(".config"));
        dati_ = casa_.filePath(QStringLiteral(".local/share"));
        ASSERT_TRUE(server_.avvia()) << "the test's own PostgreSQL cluster did not start";
        // Set after the start has succeeded, so that TearDown does not stop a cluster that was not
        // started.
        avviato_ = true;
    }
    // googletest calls this after a skipped or failed SetUp as well, hence the flag. The run state
    // belongs to the whole process, not to the fixture, so it is reset here, while the server
    // still answers, and does not reach the next test.
    void TearDown() override {
        Globale::AzzeraRun();
        if (avviato_) server_.ferma();
    }

    // A program of the installation, run as the user of casa_ would run it.
    Uscita esegui(const QString& programma, const QStringList& argomenti,
                  const std::map<QString, QString>& variabili = {}) {
        // The child starts from this process's environment, loses the variables that could point
        // it elsewhere, gets the test's folders, and last the caller's variables. The order
        // matters: PGPASSWORD is removed first and can then be given again through `variabili`.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // libpq reads the PG* variables by itself, so a password or host left in the shell, or put
        // there by a test with qputenv, would hide a missing setting. A caller that wants a
        // password in the environment has to pass it.
        for (const char* v :
             {"SORVANE_SETTINGS", "PGPASSWORD", "PGPASSFILE", "PGUSER", "PGHOST", "PGPORT",
              "SORVANE_PASSWORD_PROPRIETARIO", "SORVANE_PASSWORD_PROGRAMMA", "SORVANE_PASSWORD_LETTURA"})
            env.remove(QString::fromLatin1(v));
        env.insert(QStringLiteral("HOME"), casa_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_);
        env.insert(QStringLiteral("XDG_DATA_HOME"), dati_);
        // The offscreen platform lets programs with windows start on a machine without a display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const auto& [k, v] : variabili) env.insert(k, v);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programma, argomenti);
        Uscita u;
        // Five minutes at most. A program killed here ends as crashed, so its code becomes -1, and
        // the text holds what it had written until then, which the assertions print.
        if (!p.waitForFinished(300000)) {
            p.kill();
            p.waitForFinished();
        }
        u.testo = QString::fromUtf8(p.readAll());
        u.codice = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return u;
    }
    // Makes the missing folders and replaces the file's content. It returns void because the
    // ASSERT macros leave the function with a plain return.
    void scrivi(const QString& percorso, const QString& testo) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(percorso).absolutePath()));
        QFile f(percorso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(testo.toUtf8());
    }
    // A file that is missing or cannot be opened reads as an empty string. A test that needs the
    // content therefore asserts that it is not empty, as is done for the administrator's password.
    QString leggi(const QString& percorso) {
        QFile f(percorso);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The settings lie at <config>/<name>/<name>.ini. The updater and the program have different
    // names, so the owner's login in one file and the program's login in the other do not disturb
    // each other.
    QString iniAggiornamento() const { return config_ + QStringLiteral("/AggZRV-SQL/AggZRV-SQL.ini"); }
    QString iniProgramma() const { return config_ + QStringLiteral("/Sorvane/Sorvane.ini"); }
    db::ConnectionOptions come(const QString& utente, const QString& password,
                               const QString& database) const {
        return Globale::OpzioniServer(server_.indirizzo(), utente, password, database);
    }
    // Every call opens a new session on the "postgres" database, owned by the caller. From there
    // other databases can be created and dropped, since PostgreSQL refuses to drop the one a
    // session is connected to.
    std::unique_ptr<db::Connection> superutente() const {
        return db::Connection::open(
            come(QStringLiteral("postgres"), server_.password, QStringLiteral("postgres")));
    }
    // The databases among these on which PUBLIC holds any right.
    int apertiATutti(const QStringList& nomi) const {
        // Counts how many of the names are open to PUBLIC. A null datacl means PostgreSQL's
        // defaults, which let PUBLIC connect, so it counts as open; otherwise an entry with
        // grantee 0, which is PUBLIC, does. A name that is not on the server adds 0.
        auto su = superutente();
        int n = 0;
        for (const QString& nome : nomi)
            n += int(su->scalarInt(
                QStringLiteral(
                    "SELECT COUNT(*) FROM pg_database d WHERE d.datname = ? AND (d.datacl IS NULL OR "
                    "EXISTS (SELECT 1 FROM aclexplode(d.datacl) a WHERE a.grantee = 0))"),
                {nome}));
        return n;
    }

    // Steps 1 and 2 of the README: the roles, then the first installation.
    void ruoliEPrimaInstallazione() {
        // The file names the superuser but holds no password: that goes in PGPASSWORD, and the
        // three passwords for the new roles go in variables of their own, so none appears on the
        // command line.
        scrivi(iniAggiornamento(), QStringLiteral("[DbSection]\nSQLServer=true\nSQLServerName=") +
                                       server_.indirizzo() + QStringLiteral("\nSQLUser=postgres\n"));
        const Uscita r = esegui(QStringLiteral(SORVANE_AGGZRV_SQL),
                                {QStringLiteral("--batch"), QStringLiteral("--ruoli"),
                                 QStringLiteral("sorvane_proprietario"), QStringLiteral("sorvane_programma")},
                                {{QStringLiteral("PGPASSWORD"), server_.password},
                                 {QStringLiteral("SORVANE_PASSWORD_PROPRIETARIO"), proprietario_},
                                 {QStringLiteral("SORVANE_PASSWORD_PROGRAMMA"), programma_},
                                 {QStringLiteral("SORVANE_PASSWORD_LETTURA"), lettura_}});
        ASSERT_EQ(r.codice, 0) << r.testo.toStdString();
        QString ini = leggi(iniAggiornamento());
        // Guards the replacement below: if the line were written in another form, replace() would
        // change nothing and the later runs would go on as postgres instead of the owner, hiding
        // any right the owner lacks.
        ASSERT_TRUE(ini.contains(QStringLiteral("SQLUser=postgres")));
        ini.replace(QStringLiteral("SQLUser=postgres"), QStringLiteral("SQLUser=sorvane_proprietario"));
        scrivi(iniAggiornamento(), ini);
    }
    // Runs the updater as the owner. It relies on ruoliEPrimaInstallazione() having changed
    // SQLUser in the settings; before that, this password would be sent for the postgres login.
    Uscita aggiorna() {
        return esegui(QStringLiteral(SORVANE_AGGZRV_SQL), {QStringLiteral("--batch")},
                      {{QStringLiteral("PGPASSWORD"), proprietario_}});
    }

    // googletest builds a new fixture object for each test, so folders, port and passwords are not
    // shared between tests. Being declared before server_, this folder is removed after the
    // cluster's own destructor has run.
    QTemporaryDir casa_;
    QString config_, dati_;
    ServerProprio server_;
    bool avviato_ = false;
    const QString proprietario_ = casuale("Pr-");
    // Longer than the options window's password box used to keep.
    const QString programma_ = casuale("Pg-") + casuale("-") + casuale("-");
    const QString lettura_ = casuale("Le-");

    // The roles step again, with a superuser's settings of their own ("Ruoli"):
    // with --batch the existing roles keep their passwords.
    Uscita ruoliDiNuovo() {
        // The updater's own settings name the owner by now, so the superuser gets a second file,
        // chosen by the first argument "Ruoli". None of the SORVANE_PASSWORD_ variables is given:
        // the run has to manage without new passwords.
        scrivi(config_ + QStringLiteral("/Ruoli/Ruoli.ini"),
               QStringLiteral("[DbSection]\nSQLServer=true\nSQLServerName=") + server_.indirizzo() +
                   QStringLiteral("\nSQLUser=postgres\n"));
        return esegui(QStringLiteral(SORVANE_AGGZRV_SQL),
                      {QStringLiteral("Ruoli"), QStringLiteral("--batch"), QStringLiteral("--ruoli"),
                       QStringLiteral("sorvane_proprietario"), QStringLiteral("sorvane_programma")},
                      {{QStringLiteral("PGPASSWORD"), server_.password}});
    }
    // Owners and rights of one database as the server's catalogue holds them:
    // the database, the schema, every relation and function of the schema, the
    // session-ending functions, the default privileges.
    QStringList diritti(const QString& database) const {
        // Connects to the database examined, because pg_class, pg_proc, pg_namespace and
        // pg_default_acl describe the current database only.
        auto c = db::Connection::open(come(QStringLiteral("postgres"), server_.password, database));
        QStringList righe;
        // One line per object: name, owner, rights. The rights are sorted inside the line and the
        // lines among themselves, so two databases compare equal whatever the order of their
        // grants. A null list shows as "(predefiniti)". The database's own line says just
        // "database", without its name, so Sorvane1 can equal Sorvane2.
        auto q = c->query(QStringLiteral(
            "SELECT t.oggetto || ' ' || t.proprietario || ' ' || COALESCE((SELECT string_agg(x, ',' ORDER BY "
            "x) "
            "FROM unnest(CAST(t.acl AS text[])) x), '(predefiniti)') AS riga FROM ("
            "SELECT 'database' AS oggetto, pg_get_userbyid(d.datdba) AS proprietario, d.datacl AS acl FROM "
            "pg_database d WHERE d.datname = current_database() "
            "UNION ALL SELECT 'schema ' || n.nspname, pg_get_userbyid(n.nspowner), n.nspacl FROM "
            "pg_namespace "
            "n WHERE n.nspname = 'public' "
            "UNION ALL SELECT 'relazione ' || c.relname, pg_get_userbyid(c.relowner), c.relacl FROM pg_class "
            "c "
            "WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('r', 'p', 'v', 'S', 'm') "
            "UNION ALL SELECT 'funzione ' || p.oid::regprocedure::text, pg_get_userbyid(p.proowner), "
            "p.proacl "
            "FROM pg_proc p WHERE p.pronamespace = 'public'::regnamespace OR (p.pronamespace = "
            "'pg_catalog'::regnamespace AND p.proname IN ('pg_terminate_backend', 'pg_cancel_backend')) "
            "UNION ALL SELECT 'predefiniti ' || pg_get_userbyid(a.defaclrole) || ' ' || CAST(a.defaclobjtype "
            "AS text), '', "
            "a.defaclacl FROM pg_default_acl a) t ORDER BY 1"));
        while (q.next()) righe << q.text(QStringLiteral("riga"));
        return righe;
    }
};

// Follows one installation from the roles to a lost connection. The steps build on each other: the
// updater makes the databases, the workstation's settings are checked by a separate process, then
// this process itself signs in and makes the entity and year on which the rights and the server's
// stop are tried.
TEST_F(ServerDaReadme, RolesFirstInstallationWorkstationEntityAndYearThenTheServerRestarts) {
    // An ASSERT that fails inside a helper leaves only the helper. This wrapper stops the test
    // too, which could not go on without roles and settings.
    ASSERT_NO_FATAL_FAILURE(ruoliEPrimaInstallazione());
    // No patch folder: the databases come from the schema built into the updater.
    const Uscita prima = aggiorna();
    ASSERT_EQ(prima.codice, 0) << prima.testo.toStdString();
    const QString filePassword = dati_ + QStringLiteral("/AggZRV-SQL/PrimoAmministratore-SorvaneDitte.txt");
    ASSERT_TRUE(QFileInfo::exists(filePassword)) << prima.testo.toStdString();
    // Clears the owner's read and write bits and expects nothing left. Mode 0600 gives 0; mode
    // 0640 would leave ReadGroup, and an execute bit would show as well.
    EXPECT_EQ(QFileInfo(filePassword).permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadUser | QFileDevice::WriteUser),
              0);
    // trimmed() drops the line end a text file may carry, which would otherwise be sent as part of
    // the password.
    const QString passwordAmministratore = leggi(filePassword).trimmed();
    ASSERT_FALSE(passwordAmministratore.isEmpty());
    // The password is in the file alone: the updater's console output, which may end in a
    // scheduler's mail or log, must not repeat it.
    EXPECT_FALSE(prima.testo.contains(passwordAmministratore));
    // The run log carries no blank in its name and is its owner's only.
    const QFileInfoList log =
        QDir(dati_ + QStringLiteral("/AggZRV-SQL")).entryInfoList({QStringLiteral("AggZRV-SQL*.log")});
    // Without this the loop below would pass on an empty list, having checked no log.
    ASSERT_FALSE(log.isEmpty());
    for (const QFileInfo& f : log) {
        EXPECT_FALSE(f.fileName().contains(u' ')) << f.fileName().toStdString();
        EXPECT_EQ(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
    }
    EXPECT_EQ(apertiATutti({QStringLiteral("SorvaneDitte"), QStringLiteral("Sorvane")}), 0);

    // Step 3: a workstation, with the program's login.
    scrivi(iniProgramma(), QStringLiteral("[DbSection]\nSQLServer=true\nSQLServerName=") +
                               server_.indirizzo() + QStringLiteral("\nSQLUser=sorvane_programma\n"));
    // The settings file has no password, so it comes from the environment. The check runs as a
    // process of its own and its exit code is the answer.
    const Uscita avvio = esegui(QStringLiteral(SORVANE_PROGRAMMA), {QStringLiteral("--verifica-avvio")},
                                {{QStringLiteral("PGPASSWORD"), programma_}});
    EXPECT_EQ(avvio.codice, 0) << avvio.testo.toStdString();
    {
        // A server whose databases are behind the program is found by the same check.
        auto modello = db::Connection::open(
            come(QStringLiteral("sorvane_proprietario"), proprietario_, QStringLiteral("Sorvane")));
        // The real version is kept because the row is about to be spoiled; it is written back at
        // the end of the block, so that the model database is again at the program's version for
        // the entity made later.
        const qint64 versione = modello->scalarInt(QStringLiteral("SELECT VersioneDB FROM Ente"));
        modello->exec(QStringLiteral("UPDATE Ente SET VersioneDB = 1"));
        const Uscita indietro =
            esegui(QStringLiteral(SORVANE_PROGRAMMA), {QStringLiteral("--verifica-avvio")},
                   {{QStringLiteral("PGPASSWORD"), programma_}});
        EXPECT_NE(indietro.codice, 0);
        // The message has to name the updater, so that whoever reads it at the workstation knows
        // what is to be run.
        EXPECT_TRUE(indietro.testo.contains(QStringLiteral("AggZRV-SQL"))) << indietro.testo.toStdString();
        modello->exec(QStringLiteral("UPDATE Ente SET VersioneDB = ?"), {versione});
    }

    // The same workstation's run, here in the test: the first sign-in, an entity and a year.
    qputenv("XDG_CONFIG_HOME", config_.toUtf8());
    qputenv("XDG_DATA_HOME", dati_.toUtf8());
    // These variables are for the program code running inside the test. The processes started by
    // esegui() do not inherit this password, since it is removed there and passed explicitly.
    qputenv("PGPASSWORD", programma_.toUtf8());
    Impostazioni::setFile(iniProgramma());
    // Takes the place of the message and input windows: answers are queued in advance and the
    // texts shown are kept, which is why the failure messages below print texts().
    UseScriptedPrompt prompt;
    // The order is fixed: connection settings first, then the catalogue, and only then is
    // Run().cnDitte used.
    ASSERT_TRUE(Globale::SetDbConn(false)) << prompt->texts().join(u'\n').toStdString();
    ASSERT_TRUE(Globale::ApriCatalogo()) << prompt->texts().join(u'\n').toStdString();
    RunState& r = Globale::Run();
    // Shows that the session is really the program's login. As superuser the following steps would
    // succeed without proving anything about its rights.
    EXPECT_EQ(r.cnDitte->scalar(QStringLiteral("SELECT current_user")).toString(), u"sorvane_programma");
    claAccesso::setAttesaBase(0);
    claAccesso accesso(*r.cnDitte);
    const QString nuova = QStringLiteral("CAMBIATA2025");
    // The sign-in uses the password from the installer's file. The callback answers the request to
    // change it, passing the old one and the new one twice, and reports success only for
    // Registrata; the sign-in then has to end as Entrato.
    EXPECT_EQ(accesso.Tentativo(QStringLiteral("SYSADM"), passwordAmministratore,
                                [&](const QString& utente) {
                                    return CambioPassword::Cambia(
                                               *r.cnDitte, {utente, passwordAmministratore, nuova, nuova}) ==
                                           CambioPassword::Esito::Registrata;
                                }),
              claAccesso::Esito::Entrato)
        << prompt->texts().join(u'\n').toStdString();

    // The entity's number gives its database name: code 1 goes with Sorvane1 and with
    // ApriConnessioneEnte(1).
    r.cnDitte->exec(
        QStringLiteral("INSERT INTO Aziende (Codice, Descrizione) VALUES (1, 'Ordine di prova')"));
    // The answers are queued in the order of the questions: yes to creating the database, then the
    // owner's password, which the program's login needs because it cannot create databases itself.
    prompt->answer(Answer::Yes).type(proprietario_);
    claSQLDMO sql;
    // The result is false here even though the database gets made, so the proof is the owner read
    // from pg_database: the owning role, not the program's login.
    EXPECT_FALSE(sql.ControllaDB(QStringLiteral("Sorvane1")));
    auto su = superutente();
    EXPECT_EQ(su->scalar(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = "
                                        "'Sorvane1'"))
                  .toString(),
              u"sorvane_proprietario")
        << prompt->texts().join(u'\n').toStdString();
    Globale::ApriConnessioneEnte(1);
    claEsercizio esercizio;
    // Saved through the program's class and then counted with plain SQL, so the check does not
    // depend on what the class says of itself.
    EXPECT_EQ(esercizio.Save(2025, true, r.cnAzienda.get()), claEsercizio::EsitoSave::Salvato);
    EXPECT_EQ(r.cnAzienda->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Esercizi WHERE Anno = 2025")), 1);

    // The login's rights: rows only.
    {
        auto login = db::Connection::open(
            come(QStringLiteral("sorvane_programma"), programma_, QStringLiteral("SorvaneDitte")));
        // A refused statement arrives as InfrastructureError. Dropping the database needs its
        // owner, and creating a table needs CREATE on the schema; the login has neither, yet the
        // count below shows that it still reads rows.
        EXPECT_THROW(login->exec(QStringLiteral("DROP DATABASE \"Sorvane1\"")), InfrastructureError);
        auto ente = db::Connection::open(
            come(QStringLiteral("sorvane_programma"), programma_, QStringLiteral("Sorvane1")));
        EXPECT_THROW(ente->exec(QStringLiteral("CREATE TABLE Intrusa (Numero INTEGER)")),
                     InfrastructureError);
        EXPECT_EQ(ente->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ente")), 1);
        // Nor can it end another session of the same login from inside the databases.
        auto vittima = db::Connection::open(
            come(QStringLiteral("sorvane_programma"), programma_, QStringLiteral("Sorvane1")));
        // PostgreSQL normally lets a role signal its own sessions, so two sessions of the same
        // login are the case that shows the functions themselves are closed. The text becomes, for
        // pid 4711, SELECT CAST(pg_terminate_backend(4711) AS INTEGER).
        const qint64 pid = vittima->scalarInt(QStringLiteral("SELECT pg_backend_pid()"));
        for (const char* f : {"pg_terminate_backend", "pg_cancel_backend"})
            EXPECT_THROW(
                ente->scalarInt(
                    QStringLiteral("SELECT CAST(%1(%2) AS INTEGER)").arg(QString::fromLatin1(f)).arg(pid)),
                InfrastructureError)
                << f;
        // The other session still answers, so neither call got through before raising its error.
        EXPECT_EQ(vittima->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ente")), 1);
    }
    EXPECT_EQ(apertiATutti({QStringLiteral("Sorvane1")}), 0);

    // The reset code: the workstation's settings say which ones it needs.
    const Uscita daPostazione = esegui(QStringLiteral(SORVANE_CODICE_RESET), {QStringLiteral("SYSADM")},
                                       {{QStringLiteral("PGPASSWORD"), programma_}});
    // The workstation's settings lead to the server, but its login cannot read the key's table.
    // The command must stop and name the settings to use instead of failing with a bare permission
    // error.
    EXPECT_NE(daPostazione.codice, 0);
    EXPECT_TRUE(daPostazione.testo.contains(QStringLiteral("--impostazioni AggZRV-SQL")))
        << daPostazione.testo.toStdString();
    // Same command and user, with the updater's settings: there SQLUser is the owner, who can read
    // the key, so a code is issued and the exit code is 0.
    const Uscita codice =
        esegui(QStringLiteral(SORVANE_CODICE_RESET),
               {QStringLiteral("--impostazioni"), QStringLiteral("AggZRV-SQL"), QStringLiteral("SYSADM")},
               {{QStringLiteral("PGPASSWORD"), proprietario_}});
    EXPECT_EQ(codice.codice, 0) << codice.testo.toStdString();

    // The server stops under the running program, in the middle of a save, and comes back.
    db::Connection& ente = *r.cnAzienda;
    // The update goes through while the server is up; it is the commit that meets the stopped
    // server and has to throw. Reaching ADD_FAILURE would mean that the program took a lost save
    // for a good one.
    try {
        db::Transaction t(ente);
        ente.exec(QStringLiteral("UPDATE Esercizi SET Stato = 'C' WHERE Anno = 2025"));
        server_.ferma();
        t.commit();
        ADD_FAILURE() << "a save on a stopped server succeeded";
    } catch (const InfrastructureError& e) {
        // text() carries the sentence for the user and detail() the technical reason; both are
        // needed, one for the window and one for whoever looks into the fault.
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("Connessione al server interrotta: "))) << e.what();
        EXPECT_FALSE(e.detail().isEmpty());
    }
    EXPECT_TRUE(
        leggi(Globale::PercorsoErrorLog()).contains(QStringLiteral("Connessione al server interrotta")));
    // The same connection object must go on reporting an error while the server is down, and must
    // not hang or answer from the broken session.
    EXPECT_THROW(ente.exec(QStringLiteral("SELECT 1")), InfrastructureError);
    const Uscita fermo = esegui(QStringLiteral(SORVANE_PROGRAMMA), {QStringLiteral("--verifica-avvio")},
                                {{QStringLiteral("PGPASSWORD"), programma_}});
    EXPECT_NE(fermo.codice, 0);
    EXPECT_TRUE(fermo.testo.contains(QStringLiteral("connessione al Database"))) << fermo.testo.toStdString();
    // Same port, folder and password, so the settings stay valid. The next line uses the existing
    // connection without reopening it: it has to find the server again by itself.
    ASSERT_TRUE(server_.avvia());
    // The failed save left nothing, and saving again works.
    EXPECT_EQ(ente.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Esercizi WHERE Stato = 'C'")), 0);
    {
        // The whole save is repeated on that connection; the count goes from 0 to 1, which shows
        // that the new transaction was committed.
        db::Transaction t(ente);
        ente.exec(QStringLiteral("UPDATE Esercizi SET Stato = 'C' WHERE Anno = 2025"));
        t.commit();
    }
    EXPECT_EQ(ente.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Esercizi WHERE Stato = 'C'")), 1);
}

// A workstation set up by the README's steps through its windows, at the
// keyboard: the login's password is typed where the README says, the program
// starts, signs in, makes the entity and its year; then the server stops and
// comes back twice under an open journal entry, and the entry's accounts are
// looked up once it is back (the look-up's statement prepared for the first
// time, then already prepared) and the entry is saved.
TEST_F(ServerDaReadme, WorkstationThroughItsWindowsThenTheServerRestartsUnderAJournalEntry) {
    using giornata::Modale;
    using giornata::Utente;
    ASSERT_NO_FATAL_FAILURE(ruoliEPrimaInstallazione());
    const Uscita prima = aggiorna();
    ASSERT_EQ(prima.codice, 0) << prima.testo.toStdString();
    const QString passwordAmministratore =
        leggi(dati_ + QStringLiteral("/AggZRV-SQL/PrimoAmministratore-SorvaneDitte.txt")).trimmed();
    ASSERT_FALSE(passwordAmministratore.isEmpty());

    // Step 3, word for word: the settings without a password, none in the environment.
    scrivi(iniProgramma(), QStringLiteral("[DbSection]\nSQLServer=true\nSQLServerName=") +
                               server_.indirizzo() + QStringLiteral("\nSQLUser=sorvane_programma\n"));
    // The program runs inside this process, so the variables are cleared here. With a PGPASSWORD
    // left by an earlier test the connection window would not need to ask for the password.
    for (const char* v : {"SORVANE_SETTINGS", "PGPASSWORD", "PGPASSFILE", "PGUSER", "PGHOST", "PGPORT"})
        qunsetenv(v);
    qputenv("HOME", casa_.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", config_.toUtf8());
    qputenv("XDG_DATA_HOME", dati_.toUtf8());
    // An empty name brings back the default place of the settings, which depends on the variables
    // set just above. It has to follow them, and the assertion on Impostazioni::file() confirms
    // that the workstation's file was found.
    Impostazioni::setFile({});
    Globale::AzzeraRun();
    frmMain& main = giornata::principale();
    ASSERT_EQ(Impostazioni::file(), iniProgramma());

    // Fills one cell of the active row as a user does; Enter is what closes the editor and hands
    // the text to the grid.
    auto cella = [](Grid* g, const QString& chiave, const QString& testo) {
        Utente::cliccaCellaAttiva(g, chiave);
        Utente::scrivi(testo);
        Utente::premi(Qt::Key_Return);
    };
    // The standard buttons carry Italian or English captions depending on the translations loaded.
    // The visible Italian one is looked for first, without its '&' mark, and the English caption
    // is the fallback.
    auto rispondi = [](QWidget* m, const QString& italiano, const QString& inglese) {
        for (QAbstractButton* b : m->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->text().remove(u'&') == italiano) return Utente::clicca(b);
        Utente::rispondi(m, inglese);
    };
    const QString nuova = QStringLiteral("Giorno2025");
    const int anno = QDate::currentDate().year();
    // One handler for each window of the start, in the order in which they open. conModali
    // consumes them in that order and fails if one does not appear, so a new window in the start
    // sequence needs its place here. They hold references to the locals above, which outlive the
    // call.
    std::vector<Modale> finestre;
    finestre.push_back(
        {QStringLiteral("Opzioni di Connessione al Database"), [&](QWidget* w) {
             EXPECT_EQ(w->windowTitle(), QStringLiteral("Opzioni di Connessione al Database"));
             auto* riga = Utente::trova<QLabel>(QStringLiteral("lblRichiesta"), w);
             // The whole sentence is compared, because it is the user's only guide here: it must
             // name the server and the login whose password is wanted.
             EXPECT_EQ(riga->text(), QStringLiteral("Il server ") + server_.indirizzo() +
                                         QStringLiteral(" chiede la password del login sorvane_programma: "
                                                        "scriverla nella casella Password e premere OK, "
                                                        "che la salva protetta."));
             auto* password = Utente::trova<QLineEdit>(QStringLiteral("txtSQLPassword"), w);
             // Keys go to whatever has the focus, so the test waits for it. If it does not come
             // the step is reported, and the click still puts the following text in the right box.
             EXPECT_TRUE(Utente::aspetta([&] { return Utente::fuoco() == password; }));
             if (Utente::fuoco() != password) Utente::clicca(password);
             // Longer than any the window takes: refused with a message, the
             // box keeps it for the user to correct.
             const QString troppo(Globale::kLunghezzaMassimaPasswordServer + 1, u'x');
             // One character past the limit, the smallest length that must be refused. Comparing
             // the box with the typed text shows that it was not cut short silently, which would
             // store a wrong password.
             Utente::scrivi(troppo);
             EXPECT_EQ(password->text(), troppo);
             Utente::conModali([] { Utente::premi(Qt::Key_Return); },
                               {{QStringLiteral("password troppo lunga"), [](QWidget* m) {
                                     EXPECT_EQ(Utente::testoMessaggio(m),
                                               QStringLiteral("La password può avere lunghezza "
                                                              "massima di 128 caratteri!"));
                                     Utente::premi(Qt::Key_Return);
                                 }}});
             // The window's focus is back in the password box (the offscreen screen
             // gives the window no activation back: the user clicks the box).
             EXPECT_EQ(w->focusWidget(), password);
             Utente::clicca(password);
             // Selects the refused text, so that the typing replaces it; otherwise the password
             // would be added to the row of x.
             Utente::premi(Qt::Key_A, Qt::ControlModifier);
             Utente::scrivi(programma_);
             // Guards the test itself: with a short random value the comparison below would say
             // nothing about long passwords. The value is at most 44 characters (3+13, 1+13,
             // 1+13), well under the 128 of the message.
             EXPECT_GT(programma_.size(), 20);
             EXPECT_EQ(password->text(), programma_);
             // The reports' login: its password typed in its own box, as the README says.
             auto* stampe = Utente::trova<QLineEdit>(QStringLiteral("txtSQLPasswordLettura"), w);
             Utente::clicca(stampe);
             Utente::scrivi(lettura_);
             EXPECT_EQ(stampe->text(), lettura_);
             // Enter accepts the window with both passwords, and the start goes on to the sign-in.
             Utente::premi(Qt::Key_Return);
         }});
    finestre.push_back(
        {QStringLiteral("Identificazione utente"), [&](QWidget* w) {
             Utente::clicca(QStringLiteral("txtUtente"), w);
             // Typed in lower case although the user is stored as SYSADM, so the sign-in has to
             // accept the name in either case.
             Utente::scrivi(QStringLiteral("sysadm"));
             Utente::premi(Qt::Key_Tab);
             Utente::scrivi(passwordAmministratore);
             // The windows nest: Enter opens the first-access notice and then the password change,
             // whose OK opens its own confirmation. Each level has its own list, because its
             // action does not return until those windows are closed.
             Utente::conModali(
                 [] { Utente::premi(Qt::Key_Return); },
                 {{QStringLiteral("primo accesso"), [](QWidget* m) { Utente::premi(Qt::Key_Return); }},
                  {QStringLiteral("Procedura di cambio Chiave"), [&](QWidget* m) {
                       QWidget* vecchia = Utente::trova(QStringLiteral("txtChiaveOld"), m);
                       EXPECT_TRUE(Utente::aspetta([&] { return Utente::fuoco() == vecchia; }));
                       if (Utente::fuoco() != vecchia) Utente::clicca(vecchia);
                       Utente::scrivi(passwordAmministratore);
                       Utente::premi(Qt::Key_Tab);
                       Utente::scrivi(nuova);
                       Utente::premi(Qt::Key_Tab);
                       Utente::scrivi(nuova);
                       Utente::conModali([m] { Utente::clicca(QStringLiteral("cmdOK"), m); },
                                         {{QStringLiteral("password registrata"),
                                           [](QWidget*) { Utente::premi(Qt::Key_Return); }}});
                   }}});
         }});
    // Step 5: an entity saved in the catalogue; its database is made with the
    // owner's password, asked for that step only.
    finestre.push_back(
        {QStringLiteral("Elenco Enti configurati"), [&](QWidget* w) {
             auto* griglia = Utente::trova<Grid>(QStringLiteral("dbgAziende"), w);
             Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), w));
             cella(griglia, QStringLiteral("Codice"), QStringLiteral("1"));
             cella(griglia, QStringLiteral("Descrizione"), QStringLiteral("Ordine di prova"));
             // Saving the new row opens three windows in turn: the question, the owner's password
             // and the confirmation. They are the counterpart of the two scripted answers used by
             // the test without windows.
             Utente::conModali(
                 [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), w)); },
                 {{QStringLiteral("creazione della nuova azienda"),
                   [&](QWidget* m) { rispondi(m, QStringLiteral("Sì"), QStringLiteral("Yes")); }},
                  {QStringLiteral("password del proprietario"),
                   [&](QWidget* m) {
                       // The text may be empty when the window is not one that testoMessaggio can
                       // read; when there is one, it must not show the password.
                       EXPECT_TRUE(Utente::testoMessaggio(m).isEmpty() ||
                                   !Utente::testoMessaggio(m).contains(proprietario_));
                       Utente::scrivi(proprietario_);
                       Utente::premi(Qt::Key_Return);
                   }},
                  {QStringLiteral("azienda creata"), [](QWidget*) { Utente::premi(Qt::Key_Return); }}});
             // Choosing the entity closes the list and lets the start go on to the years;
             // AziendaCorrente is checked below.
             Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Seleziona"), w));
         }});
    finestre.push_back({QStringLiteral("Esercizi contabili"), [&](QWidget* w) {
                            auto* griglia = Utente::trova<Grid>(QStringLiteral("dbgEsercizi"), w);
                            Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), w));
                            // The current year, so that the journal entry dated today further down
                            // falls inside it.
                            cella(griglia, QStringLiteral("Anno"), QString::number(anno));
                            Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), w));
                            Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Seleziona"), w));
                        }});
    bool avviato = false;
    try {
        // Avvia's result is caught in a variable because conModali takes an action without a
        // result. The list is moved, so it is not to be used after this line.
        Utente::conModali([&] { avviato = Programma::Avvia(main, {}); }, std::move(finestre));
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    ASSERT_TRUE(avviato);
    RunState& r = Globale::Run();
    EXPECT_EQ(r.cnDitte->scalar(QStringLiteral("SELECT current_user")).toString(), u"sorvane_programma");
    EXPECT_EQ(r.AziendaCorrente, 1);
    EXPECT_EQ(r.AnnoCorrente, anno);
    // The password is stored protected, and the next start needs nothing more.
    EXPECT_FALSE(leggi(iniProgramma()).contains(programma_));
    // The file does not hold the password as typed, yet reading the settings gives it back:
    // together the two checks show that it was stored, and stored protected.
    EXPECT_EQ(Globale::LeggiImpostazioniServer().SQLPassword, programma_);
    // No PGPASSWORD is passed and esegui() removes any inherited one, so this start can succeed
    // only with the stored password.
    const Uscita verifica = esegui(QStringLiteral(SORVANE_PROGRAMMA), {QStringLiteral("--verifica-avvio")});
    EXPECT_EQ(verifica.codice, 0) << verifica.testo.toStdString();
    EXPECT_TRUE(verifica.testo.contains(QStringLiteral("Verifica dell'avvio riuscita")))
        << verifica.testo.toStdString();

    // Two sub-accounts in the chart (set up, not part of the README).
    db::Connection& ente = *r.cnAzienda;
    // Three rows for each account: the heads (30,0,0) and (30,1,0) and the sub-account (30,1,1),
    // all with the same description. The look-up is later expected to find one row, 30.1.1, so it
    // must leave out the two heads.
    for (const auto& [mastro, flag, descrizione] :
         {std::tuple{30, "A", "Crediti diversi"}, std::tuple{50, "P", "Debiti diversi"}}) {
        for (const auto& [conto, partita] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}})
            ente.exec(
                QStringLiteral("INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) "
                               "VALUES (?, ?, ?, ?, ?)"),
                {mastro, conto, partita, QString::fromUtf8(descrizione), QString::fromLatin1(flag)});
    }

    // A journal entry open; the server stops under it.
    Utente::menu(&main, {QStringLiteral("Gestione"), QStringLiteral("Prima Nota")});
    // The window opens through the event loop, and for a moment there may be no active window at
    // all, hence the null check.
    ASSERT_TRUE(
        Utente::aspetta([] { return Utente::finestra() && Utente::finestra()->objectName() == u"frmPN"; }));
    QWidget* w = Utente::finestra();
    QWidget* barra = Utente::trova(QStringLiteral("Toolbar"), w);
    try {
        Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), barra));
        const QString oggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        for (const auto& [campo, testo] :
             {std::pair{QStringLiteral("txtDataReg"), oggi},
              std::pair{QStringLiteral("txtDescrizione"), QStringLiteral("Giroconto")}}) {
            Utente::clicca(campo, w);
            // Replaces what the box already proposes instead of adding to it.
            Utente::premi(Qt::Key_A, Qt::ControlModifier);
            Utente::scrivi(testo);
        }
        // An empty list means that no window is expected: a warning on confirming would fail the
        // step with its text.
        Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), barra)); },
                          {});
    } catch (const std::exception& e) {
        FAIL() << e.what();
    }
    auto* righe = Utente::trova<Grid>(QStringLiteral("dbgRighe"), w);
    QWidget* barraRighe = Utente::trova(QStringLiteral("ucoToolbarRighe"), w);
    // The account typed while the server is away: the look-up says the link
    // fell; once the server is back the same keys find it.
    auto conto = [&](const QString& nome, const QString& atteso) {
        // Does the look-up twice on the same cell: with the server stopped, gathering the
        // messages, then with it started again. The server is up when it returns, so the calls can
        // follow one another.
        server_.ferma();
        QStringList visti;
        std::vector<Modale> errori;
        // Four optional windows: how many messages a lost link gives is not part of the test, but
        // a fifth would fail the step. The last two values are tendina = false and facoltativa =
        // true.
        for (int i = 0; i < 4; ++i)
            errori.push_back({QStringLiteral("errore a server fermo"),
                              [&visti](QWidget* m) {
                                  // A message box is accepted and its text kept. Any other window,
                                  // such as the look-up itself, is left with Escape so that no
                                  // account gets chosen, and only its title is kept.
                                  if (auto* box = qobject_cast<QMessageBox*>(m)) {
                                      visti << box->text();
                                      Utente::premi(Qt::Key_Return);
                                  } else {
                                      visti << m->windowTitle();
                                      Utente::premi(Qt::Key_Escape);
                                  }
                              },
                              false, true});
        Utente::cliccaCellaAttiva(righe, QStringLiteral("DesPdcEP"));
        Utente::scrivi(nome);
        Utente::conModali([] { Utente::premi(Qt::Key_Return); }, std::move(errori));
        // A fallen link has to be told as such. Reporting it as an invalid SQL statement, or with
        // an error number 0, would send the user after the wrong cause.
        EXPECT_TRUE(visti.join(u'\n').contains(QStringLiteral("Connessione al server interrotta: ")))
            << visti.join(u'\n').toStdString();
        EXPECT_FALSE(visti.join(u'\n').contains(QStringLiteral("Istruzione SQL non valida")))
            << visti.join(u'\n').toStdString();
        EXPECT_FALSE(visti.join(u'\n').contains(QStringLiteral("errore: 0 ")));
        ASSERT_TRUE(server_.avvia());
        // Stays at -1 if the look-up's rows were not read, which tells that case apart from a
        // look-up that opened with 0 rows. Enter then takes the row found.
        int trovati = -1;
        Utente::cliccaCellaAttiva(righe, QStringLiteral("DesPdcEP"));
        Utente::scrivi(nome);
        Utente::conModali([] { Utente::premi(Qt::Key_Return); },
                          {{QStringLiteral("ricerca del conto"), [&trovati](QWidget* m) {
                                trovati =
                                    Utente::righe(Utente::trova<Grid>(QStringLiteral("dbgRicerche"), m));
                                Utente::premi(Qt::Key_Return);
                            }}});
        EXPECT_EQ(trovati, 1) << nome.toStdString();
        EXPECT_EQ(Utente::testoCellaAttiva(righe, QStringLiteral("DesPdcEP")), atteso);
    };
    try {
        // The grid may already offer an empty first row; a second one would be left blank when the
        // entry is saved.
        if (Utente::righe(righe) == 0)
            Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), barraRighe));
        // The look-up's statement prepared for the first time on the fallen link.
        conto(QStringLiteral("Crediti diversi"), QStringLiteral("30.1.1 - Crediti diversi"));
        // The two rows carry 100 with opposite signs, D here and A further down, so the entry
        // balances: 100 - 100 = 0.
        cella(righe, QStringLiteral("Segno"), QStringLiteral("D"));
        cella(righe, QStringLiteral("Importo"), QStringLiteral("100"));
        Utente::conModali(
            [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), barraRighe)); }, {});
        Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Nuovo"), barraRighe));
        // The same statement, already prepared.
        conto(QStringLiteral("Debiti diversi"), QStringLiteral("50.1.1 - Debiti diversi"));
        cella(righe, QStringLiteral("Segno"), QStringLiteral("A"));
        cella(righe, QStringLiteral("Importo"), QStringLiteral("100"));
        Utente::conModali(
            [&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), barraRighe)); }, {});
        Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Conferma"), barra)); },
                          {});
        QString salvato;
        // Saving is expected to give one message. Its text is kept and checked outside the
        // handler, where only the beginning is compared, since more may follow it.
        Utente::conModali([&] { Utente::clicca(Utente::pulsanteBarra(QStringLiteral("Salva"), barra)); },
                          {{QStringLiteral("registrazione salvata"), [&salvato](QWidget* m) {
                                salvato = Utente::testoMessaggio(m);
                                Utente::premi(Qt::Key_Return);
                            }}});
        EXPECT_TRUE(salvato.startsWith(QStringLiteral("Prima Nota aggiornata correttamente")))
            << salvato.toStdString();
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    // Counted in the database and not in the window: one row for account 30 and one for 50, hence
    // 2.
    EXPECT_EQ(ente.scalarInt(QStringLiteral("SELECT COUNT(*) FROM PrimaNotaRighe WHERE Mastro IN (30, 50)")),
              2);
    // The entity list opened while the server is away says so; once it is back
    // it shows its row. Closed without a choice, the run stays where it was.
    auto elenco = [&](QStringList& messaggi) {
        // Stays at -1 when the list did not open. The messages go to the caller's list, so the
        // same steps serve both the stopped and the running server.
        int righeElenco = -1;
        std::vector<Modale> risposte;
        for (int i = 0; i < 4; ++i)
            risposte.push_back(
                {QStringLiteral("elenco degli enti o suo messaggio"),
                 [&](QWidget* m) {
                     if (auto* box = qobject_cast<QMessageBox*>(m)) {
                         messaggi << box->text();
                         Utente::premi(Qt::Key_Return);
                     } else {
                         EXPECT_EQ(m->windowTitle(), QStringLiteral("Elenco Enti configurati"));
                         righeElenco = Utente::righe(Utente::trova<Grid>(QStringLiteral("dbgAziende"), m));
                         // Closed with the window's own close box, without selecting, so that the
                         // current entity should not change; the last line of the test checks it.
                         Utente::chiudiFinestra(m);
                     }
                 },
                 false, true});
        Utente::conModali(
            [&] {
                Utente::menu(&main, {QStringLiteral("File"), QStringLiteral("Cambia Ente")});
            },
            std::move(risposte));
        return righeElenco;
    };
    try {
        server_.ferma();
        QStringList fermo;
        // The row count is ignored here: with the server stopped what matters is the message.
        elenco(fermo);
        EXPECT_TRUE(fermo.join(u'\n').contains(
            QStringLiteral("Si è verificato un errore: Connessione al server interrotta: ")))
            << fermo.join(u'\n').toStdString();
        EXPECT_FALSE(fermo.join(u'\n').contains(QStringLiteral("errore: 0 ")));
        ASSERT_TRUE(server_.avvia());
        QStringList tornato;
        // Exactly the one entity made at the start, and no message left over from the time the
        // server was down.
        EXPECT_EQ(elenco(tornato), 1) << tornato.join(u'\n').toStdString();
        EXPECT_TRUE(tornato.isEmpty()) << tornato.join(u'\n').toStdString();
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(Globale::Run().AziendaCorrente, 1);
}

// A first installation killed at several moments, then run again: the second run
// completes it (every table, the keys, the login's rights, the administrator).
TEST_F(ServerDaReadme, AnInterruptedFirstInstallationIsCompletedByTheNextRun) {
    {
        // Before anything is made, the connection window already keeps the server's address.
        qputenv("XDG_DATA_HOME", dati_.toUtf8());
        // A settings file apart, so that this trial of the connection window does not leave values
        // in those the updater reads afterwards.
        Impostazioni::setFile(casa_.filePath(QStringLiteral("finestra.ini")));
        UseScriptedPrompt prompt;
        // The program's window, with the path it proposes: with the server chosen no file matters.
        Globale::OpzioniConnessione o;
        o.Percorso = casa_.filePath(QStringLiteral("Sorvane/Database/Ditte.db"));
        o.FlSQLServer = true;
        o.SQLServerName = server_.indirizzo();
        o.SQLUser = QStringLiteral("postgres");
        o.SQLPassword = server_.password;
        // Accepted although the catalogue database does not exist yet: the server answers, and the
        // message says what is missing. Refusing would leave the administrator unable to store the
        // address before the first installation.
        EXPECT_TRUE(o.Applica()) << prompt->texts().join(u'\n').toStdString();
        EXPECT_TRUE(prompt->last().contains(QStringLiteral("non esiste ancora")))
            << prompt->last().toStdString();
        EXPECT_EQ(Globale::LeggiImpostazioniServer().SQLServerName, server_.indirizzo());
        // Back to the default settings and an empty run state, so the installation below starts as
        // if the window had not been opened.
        Impostazioni::setFile({});
        Globale::AzzeraRun();
    }
    ASSERT_NO_FATAL_FAILURE(ruoliEPrimaInstallazione());
    // The schema built into the updater gives the list of tables to expect, so a table added there
    // is checked here without touching the test.
    auto definizioni = Definizioni::ApriIncorporate();
    auto su = superutente();
    // Milliseconds before the kill. Each pass drops what the previous one made and starts from an
    // empty server, so the interruption falls at a different point of the same work.
    for (int attesa : {200, 700, 1500, 3000}) {
        for (const char* nome : {"SorvaneDitte", "Sorvane"})
            if (su->scalarInt(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = ?"),
                              {QString::fromLatin1(nome)}) > 0) {
                // PostgreSQL refuses to drop a database marked as a template, so the mark goes
                // first. FORCE ends the sessions still open on it, such as one left on the server
                // by the killed updater.
                su->exec(
                    QStringLiteral("ALTER DATABASE \"%1\" IS_TEMPLATE false").arg(QString::fromLatin1(nome)));
                su->exec(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(QString::fromLatin1(nome)));
            }
        {
            // Started here and not through esegui(), which would wait for the end. The environment
            // is otherwise the one aggiorna() relies on: the same folders and the owner's
            // password.
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.remove(QStringLiteral("SORVANE_SETTINGS"));
            env.insert(QStringLiteral("HOME"), casa_.path());
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_);
            env.insert(QStringLiteral("XDG_DATA_HOME"), dati_);
            env.insert(QStringLiteral("PGPASSWORD"), proprietario_);
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(SORVANE_AGGZRV_SQL), {QStringLiteral("--batch")});
            ASSERT_TRUE(p.waitForStarted());
            QThread::msleep(attesa);
            // On Linux this is SIGKILL, so the updater has no chance to tidy up. On a machine fast
            // enough to have finished already, the next run simply meets a complete installation
            // and must succeed as well.
            p.kill();
            p.waitForFinished();
        }
        const Uscita seconda = aggiorna();
        ASSERT_EQ(seconda.codice, 0) << attesa << " ms\n" << seconda.testo.toStdString();
        // The tables are looked at with the program's login, so a database left without its grants
        // fails here even when the tables exist.
        auto login = [&](const QString& db) {
            return db::Connection::open(come(QStringLiteral("sorvane_programma"), programma_, db));
        };
        auto ditte = login(QStringLiteral("SorvaneDitte"));
        auto modello = login(QStringLiteral("Sorvane"));
        for (const auto& t : Definizioni::Leggi(*definizioni, Definizioni::kAlboDitte).tabelle)
            EXPECT_TRUE(ditte->tableExists(t.Nome)) << attesa << " ms: " << t.Nome.toStdString();
        for (const auto& t : Definizioni::Leggi(*definizioni, Definizioni::kAlboAziende).tabelle)
            EXPECT_TRUE(modello->tableExists(t.Nome)) << attesa << " ms: " << t.Nome.toStdString();
        // Exactly 1: the second run must neither leave the administrator out nor add another
        // beside the one of the interrupted run. The same holds for the Ente row and the reset
        // key.
        EXPECT_EQ(ditte->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Utenti WHERE Utente = 'SYSADM'")), 1);
        EXPECT_EQ(modello->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Ente")), 1);
        // The key's table is read as the owner, because the program's login has no right on it.
        auto proprietario = db::Connection::open(
            come(QStringLiteral("sorvane_proprietario"), proprietario_, QStringLiteral("SorvaneDitte")));
        EXPECT_EQ(proprietario->scalarInt(QStringLiteral("SELECT COUNT(*) FROM ChiaveReset")), 1) << attesa;
        EXPECT_EQ(apertiATutti({QStringLiteral("SorvaneDitte"), QStringLiteral("Sorvane")}), 0) << attesa;
    }

    // An entity listed in the catalogue without its database: the run fails.
    db::Connection::open(
        come(QStringLiteral("sorvane_programma"), programma_, QStringLiteral("SorvaneDitte")))
        ->exec(QStringLiteral("INSERT INTO Aziende (Codice, Descrizione) VALUES (7, 'Senza database')"));
    // The updater cannot pass over an entity it did not find: a run that ended with 0 would let
    // the administrator believe that entity 7 was up to date.
    const Uscita manca = aggiorna();
    EXPECT_NE(manca.codice, 0);
    EXPECT_TRUE(manca.testo.contains(QStringLiteral("Aggiornamento interrotto!")))
        << manca.testo.toStdString();
}

// The roles step closes the whole server to the installation's logins: they
// reach neither "postgres" nor "template1", and from any database (another
// application's too) a session of the login cannot end or cancel another. Its
// run log holds no password; a rerun names the roles there and keeps their
// passwords with --batch, and asks, twice per password, when run at the screen.
TEST_F(ServerDaReadme, TheRolesStepClosesTheServerAndARerunNamesTheRolesAndAsksBeforeChangingThem) {
    // Made before the roles step, so that the step finds a foreign database on the server and has
    // to deal with it too.
    superutente()->exec(QStringLiteral("CREATE DATABASE \"AltraApplicazione\""));
    ASSERT_NO_FATAL_FAILURE(ruoliEPrimaInstallazione());
    const QString cartellaLog = dati_ + QStringLiteral("/AggZRV-SQL");
    const QFileInfoList log = QDir(cartellaLog).entryInfoList({QStringLiteral("AggZRV-SQL-Ruoli*.log")});
    // One roles run so far, so one log; the "-Ruoli" in the filter leaves out the logs of the
    // ordinary updates.
    ASSERT_EQ(log.size(), 1);
    const QString testoLog = leggi(log.front().filePath());
    EXPECT_TRUE(testoLog.contains(QStringLiteral("sorvane_programma_lettura"))) << testoLog.toStdString();
    EXPECT_TRUE(testoLog.contains(QStringLiteral("AltraApplicazione"))) << testoLog.toStdString();
    // The four passwords the run was given. The log stays on disk after the installation, so none
    // may be in it.
    for (const QString& p : {server_.password, proprietario_, programma_, lettura_})
        EXPECT_FALSE(testoLog.contains(p));
    EXPECT_EQ(log.front().permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    // Two logins by two databases, four refusals in all. The owner keeps its access to "postgres",
    // checked just below, because it creates databases from there.
    for (const auto& [login, password] : {std::pair{QStringLiteral("sorvane_programma"), programma_},
                                          std::pair{QStringLiteral("sorvane_programma_lettura"), lettura_}})
        for (const QString& db : {QStringLiteral("postgres"), QStringLiteral("template1")})
            EXPECT_THROW(db::Connection::open(come(login, password, db)), InfrastructureError)
                << login.toStdString() << " " << db.toStdString();
    EXPECT_NO_THROW(db::Connection::open(
        come(QStringLiteral("sorvane_proprietario"), proprietario_, QStringLiteral("postgres"))));
    {
        // Two sessions of the login: the one in another application's database
        // cannot end the workstation's.
        auto postazione = db::Connection::open(
            come(QStringLiteral("sorvane_programma"), programma_, QStringLiteral("SorvaneDitte")));
        // The session to be attacked is in the installation's database and the other in a foreign
        // one, since the right to run these functions is kept per database: closing it in
        // SorvaneDitte alone would not be enough.
        const qint64 pid = postazione->scalarInt(QStringLiteral("SELECT pg_backend_pid()"));
        auto altrove = db::Connection::open(
            come(QStringLiteral("sorvane_programma"), programma_, QStringLiteral("AltraApplicazione")));
        for (const char* f : {"pg_terminate_backend", "pg_cancel_backend"})
            EXPECT_THROW(
                altrove->scalarInt(
                    QStringLiteral("SELECT CAST(%1(%2) AS INTEGER)").arg(QString::fromLatin1(f)).arg(pid)),
                InfrastructureError)
                << f;
        EXPECT_EQ(postazione->scalarInt(QStringLiteral("SELECT 1")), 1);
        auto su = superutente();
        QStringList aperti;
        // datallowconn leaves out template0, which accepts no connections. Every other database is
        // entered in turn, and the names of those still open are gathered so that a failure lists
        // them.
        auto q = su->query(QStringLiteral("SELECT datname FROM pg_database WHERE datallowconn ORDER BY 1"));
        while (q.next()) {
            auto c = db::Connection::open(
                come(QStringLiteral("postgres"), server_.password, q.text(QStringLiteral("datname"))));
            if (RuoliServer::SegnaliAperti(*c)) aperti << q.text(QStringLiteral("datname"));
        }
        EXPECT_TRUE(aperti.isEmpty()) << aperti.join(u' ').toStdString();
    }

    // The updater with a wrong password gives the server's reason, on the
    // console and in its run log; two runs in one second keep a log each.
    const QStringList filtro{QStringLiteral("AggZRV-SQL[0-9]*.log")};
    // In the filter a digit must follow "AggZRV-SQL", so the "AggZRV-SQL-Ruoli" logs do not count.
    // The number is taken before the two runs, and the check afterwards expects exactly 2 more,
    // even if both started in the same second.
    const qsizetype logPrima = QDir(cartellaLog).entryList(filtro).size();
    for (int corsa = 0; corsa < 2; ++corsa) {
        const Uscita u = esegui(QStringLiteral(SORVANE_AGGZRV_SQL), {QStringLiteral("--batch")},
                                {{QStringLiteral("PGPASSWORD"), QStringLiteral("Sbagliata-1")}});
        EXPECT_NE(u.codice, 0);
        // The word "password" is looked for from the message onwards, so that it has to come from
        // the server's reason and not from something printed earlier.
        const qsizetype at =
            u.testo.indexOf(QStringLiteral("Impossibile stabilire una connessione con SQL Server: "));
        ASSERT_GE(at, 0) << u.testo.toStdString();
        EXPECT_TRUE(u.testo.mid(at).contains(QStringLiteral("password"))) << u.testo.toStdString();
    }
    // QDir::Time puts the newest first, so front() is the log of one of the two failed runs.
    const QFileInfoList logAggiornamento = QDir(cartellaLog).entryInfoList(filtro, QDir::Files, QDir::Time);
    ASSERT_EQ(logAggiornamento.size(), logPrima + 2);
    EXPECT_TRUE(leggi(logAggiornamento.front().filePath())
                    .contains(QStringLiteral("Impossibile stabilire una connessione con SQL Server: ")));

    // Again, unattended: the roles are named and keep their passwords.
    const Uscita di_nuovo = ruoliDiNuovo();
    // The names in the message include the reader, which was not on the command line: the step
    // derives it from the program's login.
    EXPECT_EQ(di_nuovo.codice, 0) << di_nuovo.testo.toStdString();
    EXPECT_TRUE(di_nuovo.testo.contains(QStringLiteral(
        "Ruoli già presenti sul server: sorvane_proprietario, sorvane_programma, sorvane_programma_lettura")))
        << di_nuovo.testo.toStdString();
    EXPECT_NO_THROW(db::Connection::open(
        come(QStringLiteral("sorvane_programma"), programma_, QStringLiteral("SorvaneDitte"))));
    EXPECT_NO_THROW(db::Connection::open(
        come(QStringLiteral("sorvane_programma_lettura"), lettura_, QStringLiteral("SorvaneDitte"))));

    // At the screen: asked whether to change them, each new password typed twice.
    qputenv("XDG_CONFIG_HOME", config_.toUtf8());
    qputenv("XDG_DATA_HOME", dati_.toUtf8());
    // The step runs inside this process now, and Ruoli.ini, written by ruoliDiNuovo(), names
    // postgres, so the superuser's password is the one to give.
    qputenv("PGPASSWORD", server_.password.toUtf8());
    Impostazioni::setFile(config_ + QStringLiteral("/Ruoli/Ruoli.ini"));
    {
        UseScriptedPrompt prompt;
        // The queue follows the questions: yes to changing, then each password twice for owner,
        // program and reader. The program's pair differs the first time, so that pair alone is
        // asked again; the owner's and the reader's stay as they were.
        prompt->answer(Answer::Yes)
            .type(proprietario_)
            .type(proprietario_)
            .type(QStringLiteral("Nuova-Pg1"))
            .type(QStringLiteral("Nuova-Pg2"))  // not the same: asked again
            .type(QStringLiteral("Nuova-Pg1"))
            .type(QStringLiteral("Nuova-Pg1"))
            .type(lettura_)
            .type(lettura_);
        EXPECT_EQ(PassoRuoli::Esegui(
                      QStringLiteral("Ruoli"),
                      {QStringLiteral("sorvane_proprietario"), QStringLiteral("sorvane_programma")}, false),
                  0)
            << prompt->texts().join(u'\n').toStdString();
        EXPECT_TRUE(prompt->texts().join(u'\n').contains(QStringLiteral("non coincidono")));
        EXPECT_NO_THROW(
            db::Connection::open(come(QStringLiteral("sorvane_programma"), QStringLiteral("Nuova-Pg1"),
                                      QStringLiteral("SorvaneDitte"))));
        // The old password must stop working as well: a new one that opens a session would not by
        // itself show that the old one was replaced.
        EXPECT_THROW(db::Connection::open(come(QStringLiteral("sorvane_programma"), programma_,
                                               QStringLiteral("SorvaneDitte"))),
                     InfrastructureError);
        // Given up at the first password: nothing changes.
        prompt->answer(Answer::Yes).type(std::nullopt);
        EXPECT_EQ(PassoRuoli::Esegui(
                      QStringLiteral("Ruoli"),
                      {QStringLiteral("sorvane_proprietario"), QStringLiteral("sorvane_programma")}, false),
                  1);
        EXPECT_NO_THROW(
            db::Connection::open(come(QStringLiteral("sorvane_programma"), QStringLiteral("Nuova-Pg1"),
                                      QStringLiteral("SorvaneDitte"))));
        // Answered No: the passwords stay, and the end does not say the roles were created.
        prompt->answer(Answer::No);
        EXPECT_EQ(PassoRuoli::Esegui(
                      QStringLiteral("Ruoli"),
                      {QStringLiteral("sorvane_proprietario"), QStringLiteral("sorvane_programma")}, false),
                  0)
            << prompt->texts().join(u'\n').toStdString();
        EXPECT_TRUE(prompt->last().startsWith(QStringLiteral("Ruoli aggiornati, password invariate: ")))
            << prompt->last().toStdString();
        EXPECT_NO_THROW(
            db::Connection::open(come(QStringLiteral("sorvane_programma"), QStringLiteral("Nuova-Pg1"),
                                      QStringLiteral("SorvaneDitte"))));
    }
    // Back to the default settings for the tests that follow. The 4 logs counted next are the one
    // of ruoliDiNuovo() and those of the three Esegui calls; the very first roles run used the
    // updater's settings and logged in their folder.
    Impostazioni::setFile({});
    // A log for each run, in the data folder of the settings it ran with.
    EXPECT_EQ(
        QDir(dati_ + QStringLiteral("/Ruoli")).entryList({QStringLiteral("AggZRV-SQL-Ruoli*.log")}).size(),
        4);
}

// An entity backed up with the program's Backup, dropped, and restored by the
// README's paragraph (as the owner, then the updater) has the owners, rights
// and revocations of an entity made fresh, and a workstation works on it, its
// reports' reader too.
TEST_F(ServerDaReadme, AnEntityRestoredByTheReadmeHasTheRightsOfAFreshOne) {
    ASSERT_NO_FATAL_FAILURE(ruoliEPrimaInstallazione());
    const Uscita prima = aggiorna();
    ASSERT_EQ(prima.codice, 0) << prima.testo.toStdString();

    // A workstation, its reader's password stored protected.
    scrivi(iniProgramma(), QStringLiteral("[DbSection]\nSQLServer=true\nSQLServerName=") +
                               server_.indirizzo() + QStringLiteral("\nSQLUser=sorvane_programma\n"));
    qputenv("XDG_CONFIG_HOME", config_.toUtf8());
    qputenv("XDG_DATA_HOME", dati_.toUtf8());
    qputenv("PGPASSWORD", programma_.toUtf8());
    Impostazioni::setFile(iniProgramma());
    // Written after setFile, so that it lands in the workstation's file, and through Proteggi,
    // because the program expects the stored password in that form. ApriLettore needs it at the
    // end of the test.
    Impostazioni::scrivi(QStringLiteral("DbSection"), QStringLiteral("SQLPasswordLettura"),
                         CustodiaPassword::Proteggi(lettura_));
    UseScriptedPrompt prompt;
    ASSERT_TRUE(Globale::SetDbConn(false)) << prompt->texts().join(u'\n').toStdString();
    ASSERT_TRUE(Globale::ApriCatalogo()) << prompt->texts().join(u'\n').toStdString();
    RunState& r = Globale::Run();
    r.cnDitte->exec(
        QStringLiteral("INSERT INTO Aziende (Codice, Descrizione) VALUES (1, 'Da restaurare'), "
                       "(2, 'Nuova')"));
    // Two entities made the same way. Sorvane1 is backed up, dropped and restored; Sorvane2 stays
    // untouched, and its rights are the measure for the other.
    for (const QString& nome : {QStringLiteral("Sorvane1"), QStringLiteral("Sorvane2")}) {
        prompt->answer(Answer::Yes).type(proprietario_);
        claSQLDMO().ControllaDB(nome);
    }
    const QStringList nuova = diritti(QStringLiteral("Sorvane2"));
    // Two empty lists would compare equal, so the reference must hold something. The next line
    // shows that the two entities start out alike, without which the later comparisons would mean
    // nothing.
    ASSERT_FALSE(nuova.isEmpty());
    ASSERT_EQ(diritti(QStringLiteral("Sorvane1")), nuova) << prompt->texts().join(u'\n').toStdString();
    Globale::ApriConnessioneEnte(1);
    // Gives the backup a row to carry: the year 2025 is looked for again after the restore.
    EXPECT_EQ(claEsercizio().Save(2025, true, r.cnAzienda.get()), claEsercizio::EsitoSave::Salvato);

    // The program's Backup, then the entity is gone.
    const QString copia = casa_.filePath(QStringLiteral("Sorvane1.backup"));
    prompt->answer(Answer::Yes);
    ASSERT_TRUE(claSQLDMO().CreaBackupAziendaSQL(copia, 1)) << prompt->texts().join(u'\n').toStdString();
    // Closed before the drop, which would otherwise cut the session and leave the run state
    // holding a dead connection.
    r.cnAzienda.reset();
    superutente()->exec(QStringLiteral("DROP DATABASE \"Sorvane1\" WITH (FORCE)"));

    // The README's paragraph, word for word but for the address.
    const QString strumenti = QFileInfo(claSQLDMO::ProgrammaDump()).absolutePath() + u'/';
    const QStringList server{QStringLiteral("-h"), QStringLiteral("127.0.0.1"),
                             QStringLiteral("-p"), QString::number(server_.porta),
                             QStringLiteral("-U"), QStringLiteral("sorvane_proprietario")};
    const std::map<QString, QString> comeProprietario{{QStringLiteral("PGPASSWORD"), proprietario_}};
    // Dropping, creating and restoring run as the owner, so the restored objects belong to it.
    // --no-owner and --no-acl leave out the owners and grants stored in the copy, and the rights
    // have to come from the updater.
    for (const auto& [programma, argomenti] :
         {std::pair{QStringLiteral("dropdb"),
                    QStringList{QStringLiteral("--if-exists"), QStringLiteral("Sorvane1")}},
          std::pair{QStringLiteral("createdb"),
                    QStringList{QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("Sorvane1")}},
          std::pair{QStringLiteral("pg_restore"),
                    QStringList{QStringLiteral("--no-owner"), QStringLiteral("--no-acl"),
                                QStringLiteral("-d"), QStringLiteral("Sorvane1"), copia}}}) {
        const Uscita u = esegui(strumenti + programma, server + argomenti, comeProprietario);
        ASSERT_EQ(u.codice, 0) << programma.toStdString() << ": " << u.testo.toStdString();
    }
    // The updater gives every right back: made from template1, the database also
    // carries the roles step's revocations, so it equals the fresh entity.
    const Uscita aggiornamento = aggiorna();
    EXPECT_EQ(aggiornamento.codice, 0) << aggiornamento.testo.toStdString();
    EXPECT_FALSE(
        aggiornamento.testo.contains(QStringLiteral("nel database Sorvane1 ogni ruolo può terminare")))
        << aggiornamento.testo.toStdString();
    // The full comparison: owners, grants, default privileges and the session-ending functions,
    // line by line against the fresh entity.
    EXPECT_EQ(diritti(QStringLiteral("Sorvane1")), nuova);
    // Made from template0 it lacks them: the updater names it, and the roles
    // step, passwords kept, takes them away.
    superutente()->exec(QStringLiteral("DROP DATABASE \"Sorvane1\" WITH (FORCE)"));
    // template0 keeps PostgreSQL's initial state, without what the roles step changed in
    // template1, so in a database copied from it any role may again run the session-ending
    // functions.
    for (const auto& [programma, argomenti] :
         {std::pair{QStringLiteral("createdb"),
                    QStringList{QStringLiteral("-T"), QStringLiteral("template0"), QStringLiteral("-E"),
                                QStringLiteral("UTF8"), QStringLiteral("Sorvane1")}},
          std::pair{QStringLiteral("pg_restore"),
                    QStringList{QStringLiteral("--no-owner"), QStringLiteral("--no-acl"),
                                QStringLiteral("-d"), QStringLiteral("Sorvane1"), copia}}}) {
        const Uscita u = esegui(strumenti + programma, server + argomenti, comeProprietario);
        ASSERT_EQ(u.codice, 0) << programma.toStdString() << ": " << u.testo.toStdString();
    }
    // The owner cannot revoke rights on functions that belong to the superuser. The updater
    // therefore ends well but names the database, and the roles step has to follow.
    const Uscita daTemplate0 = aggiorna();
    EXPECT_EQ(daTemplate0.codice, 0) << daTemplate0.testo.toStdString();
    EXPECT_TRUE(daTemplate0.testo.contains(QStringLiteral("nel database Sorvane1 ogni ruolo può terminare")))
        << daTemplate0.testo.toStdString();
    // Drops the lines of pg_terminate_backend and pg_cancel_backend from both lists, recognised by
    // "_backend(", and expects the rest to be equal: those functions are the one thing the updater
    // could not put right.
    QStringList senzaFunzioni = diritti(QStringLiteral("Sorvane1")), attese = nuova;
    for (QStringList* l : {&senzaFunzioni, &attese})
        l->removeIf([](const QString& riga) { return riga.contains(QStringLiteral("_backend(")); });
    EXPECT_EQ(senzaFunzioni, attese);
    // Run as superuser, this closes the two functions; the full lists are equal again, with no
    // line left out.
    const Uscita ruoli = ruoliDiNuovo();
    EXPECT_EQ(ruoli.codice, 0) << ruoli.testo.toStdString();
    EXPECT_EQ(diritti(QStringLiteral("Sorvane1")), nuova);

    // The workstation works on it: its year is there, another one is saved, and
    // the reports' reader reads it on a session of its own.
    Globale::ImpostaNomeApplicazione(QStringLiteral("Sorvane"));
    Globale::ApriConnessioneEnte(1);
    EXPECT_EQ(r.cnAzienda->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Esercizi WHERE Anno = 2025")), 1);
    // A second year beside the restored 2025, so the reader further down has to count 2. It also
    // shows that the login can write in the restored database.
    EXPECT_EQ(claEsercizio().Save(2026, true, r.cnAzienda.get()), claEsercizio::EsitoSave::Salvato);
    // A session apart from the workstation's, opened with the reader's login and the password
    // stored at the start of the test. A null result would mean that it could not be opened.
    auto lettore = Globale::ApriLettore(*r.cnAzienda);
    ASSERT_TRUE(lettore);
    EXPECT_EQ(lettore->scalar(QStringLiteral("SELECT current_user")).toString(),
              u"sorvane_programma_lettura");
    EXPECT_EQ(lettore->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Esercizi")), 2);
    // The reader may look but not change: a report's statement that tried to delete rows would be
    // refused by the server.
    EXPECT_THROW(lettore->exec(QStringLiteral("DELETE FROM Esercizi")), InfrastructureError);
    // The server names the workstation's session after the program and the machine.
    EXPECT_EQ(r.cnAzienda
                  ->scalar(QStringLiteral("SELECT application_name FROM pg_stat_activity WHERE pid = "
                                          "pg_backend_pid()"))
                  .toString(),
              QStringLiteral("Sorvane su ") + QSysInfo::machineHostName());
    // The rest undoes what belongs to the whole process and would outlive the test: the variable,
    // the settings file and the reports' hook. The reader's session is closed here, before
    // TearDown stops the server.
    qunsetenv("PGAPPNAME");
    lettore.reset();
    Impostazioni::setFile({});
    report::setApriLettore({});  // later tests of this program run their reports as before
}

}  // namespace
