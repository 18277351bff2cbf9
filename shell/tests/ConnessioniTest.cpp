/*
 * Drives the choice of the database, the opening of the catalogue and the start-up, and checks the
 * return values, the saved settings and the messages collected by a scripted prompt. The usual
 * path is to clear the run, write settings, call SetDbConn, which settles where the catalogue is,
 * and then ApriCatalogo, which connects. The run state, the settings file, the database maker, the
 * options window and the environment are shared by the whole process. For that reason the tests
 * start from a cleared run, use temporary folders and remove the hooks they install.
 */
#include "common/run/DllCalls.h"
#include "common/security/CodificaPassword.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/ServiziDiProva.h"
#include "common/testing/TestDb.h"
#include "shell/Avvio.h"
#include "shell/Connessioni.h"
#include "shell/CustodiaPassword.h"
#include "shell/Installazione.h"
#include "shell/tests/Fixture.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

// The database folder is what precedes the file name Ditte.db, and the root is what precedes the
// folder Database; both are matched without case and returned in the spelling given. The two are
// derived independently: under Archivi the database folder is filled and the root is empty, while
// with Altro.db it is the other way round.
TEST(Connessioni, FoldersDerivedFromTheCatalogPathWithoutCase) {
    struct Caso {
        const char* dbPath;
        const char* database;
        const char* radice;
        // Expected FlDbInterno, true for the third path alone.
        bool interno;
    };
    const Caso casi[] = {
        {"/t/Sorvane/DATABASE/DITTE.DB", "/t/Sorvane/DATABASE/", "/t/Sorvane/", false},
        {"/srv/Sorvane/Database/Ditte.db", "/srv/Sorvane/Database/", "/srv/Sorvane/", false},
        {"/x/FendriTlc/SorvaneCoGe/Database/Ditte.db", "/x/FendriTlc/SorvaneCoGe/Database/",
         "/x/FendriTlc/SorvaneCoGe/", true},
        {"/t/Sorvane/Archivi/Ditte.db", "/t/Sorvane/Archivi/", "", false},  // no "/Database": refused
        {"/t/Sorvane/Database/Altro.db", "", "/t/Sorvane/", false},         // no "/Ditte.db": refused
    };
    for (const Caso& c : casi) {
        const Globale::Cartelle k = Globale::CalcolaCartelle(QString::fromLatin1(c.dbPath));
        EXPECT_EQ(k.CartellaDatabase, QString::fromLatin1(c.database)) << c.dbPath;
        EXPECT_EQ(k.CartellaRadice, QString::fromLatin1(c.radice)) << c.dbPath;
        EXPECT_EQ(k.FlDbInterno, c.interno) << c.dbPath;
        // Without a root there is no report folder to compare. With the root /srv/Sorvane/ the
        // expected one is /srv/Sorvane/Reports/.
        if (*c.radice) {
            EXPECT_EQ(k.CartellaReport, QString::fromLatin1(c.radice) + QStringLiteral("Reports/"));
        }
    }
}

// Section and key are found whatever their case, and a write under another spelling has to land on
// the key already stored. Otherwise the file would hold two paths, and which one counts would
// depend on the spelling used to ask.
TEST(Connessioni, SettingsFoundWithoutCaseAndParentFolders) {
    fixture::ImpostazioniDiProva imp;
    {
        // The inner scope matters: the destructor of QSettings writes the pending change to the
        // file before Impostazioni reads it.
        QSettings s(Impostazioni::file(), QSettings::IniFormat);
        s.setValue(QStringLiteral("DbSection/DbPath"), QStringLiteral("/srv/share/Root/Database/Ditte.db"));
    }
    EXPECT_EQ(Impostazioni::leggi(QStringLiteral("DBSECTION"), QStringLiteral("dbPath")).toString(),
              u"/srv/share/Root/Database/Ditte.db");
    EXPECT_TRUE(Impostazioni::esiste(QStringLiteral("dbsection"), QStringLiteral("DBPATH")));
    Impostazioni::scrivi(QStringLiteral("DBSECTION"), QStringLiteral("DBPATH"),
                         QStringLiteral("/a/Database/Ditte.db"));
    QSettings s(Impostazioni::file(), QSettings::IniFormat);
    EXPECT_EQ(s.value(QStringLiteral("DbSection/DbPath")).toString(), u"/a/Database/Ditte.db");
    EXPECT_EQ(s.allKeys().size(), 1);  // the stored spelling was kept
    Impostazioni::scrivi(QStringLiteral("DbSection"), QStringLiteral("DbPath"),
                         QStringLiteral("/srv/share/Root/Database/Ditte.db"));
    // With 0 the folder holding the catalogue comes back, with 1 the folder above it, both ending
    // in a slash. The path is read from the settings, which is why it was written back just
    // before.
    EXPECT_EQ(DllCalls::GetDBParentDir(QStringLiteral("Sorvane"), 0), u"/srv/share/Root/Database/");
    EXPECT_EQ(DllCalls::GetDBParentDir(QStringLiteral("Sorvane"), 1), u"/srv/share/Root/");
}

// Checks first how an address is split, then that both passwords survive a save and a read
// although neither stands in the file as typed. The euro sign and the apostrophe in them test that
// characters outside ASCII and quotes come back unchanged.
TEST(Connessioni, ServerAddressAndStoredPassword) {
    fixture::ImpostazioniDiProva imp;
    const auto o = Globale::OpzioniServer(QStringLiteral("db.locale:5433"), QStringLiteral("u"),
                                          QStringLiteral("p"), QStringLiteral("SorvaneDitte"));
    EXPECT_EQ(o.host, u"db.locale");
    EXPECT_EQ(o.port, 5433);
    EXPECT_EQ(o.database, u"SorvaneDitte");
    // The brackets separate the colons of an IPv6 address from the one before the port, and are
    // not part of the host. An address with no port gets 5432, the default of PostgreSQL.
    EXPECT_EQ(Globale::OpzioniServer(QStringLiteral("[::1]:6000"), {}, {}, {}).host, u"::1");
    EXPECT_EQ(Globale::OpzioniServer(QStringLiteral("srv"), {}, {}, {}).port, 5432);

    Globale::SalvaImpostazioniServer({true, QStringLiteral("srv"), QStringLiteral("contabile"),
                                      QStringLiteral("Segr€to'1"), QStringLiteral("stampe_x"),
                                      QStringLiteral("Lett€ura'2")});
    QFile ini(Impostazioni::file());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray testo = ini.readAll();
    // Searches for the plain ASCII start of the password, so a match does not depend on how the
    // file would write the euro sign that follows.
    EXPECT_FALSE(testo.contains("Segr")) << testo.constData();
    // The reader's password, protected too.
    EXPECT_FALSE(testo.contains(QStringLiteral("Lett€ura").toUtf8())) << testo.constData();
    EXPECT_TRUE(testo.contains("SQLPasswordLettura=")) << testo.constData();
    const Globale::ImpostazioniServer letto = Globale::LeggiImpostazioniServer();
    EXPECT_TRUE(letto.FlSQLServer);
    EXPECT_EQ(letto.SQLUser, u"contabile");
    EXPECT_EQ(letto.SQLPassword, u"Segr€to'1");
    EXPECT_EQ(letto.SQLUserLettura, u"stampe_x");
    EXPECT_EQ(letto.SQLPasswordLettura, u"Lett€ura'2");
    // A tampered value is not accepted as a password (the last two characters
    // replaced by two others, never by the same ones).
    const QString protetta = CustodiaPassword::Proteggi(QStringLiteral("x"));
    const QString coda =
        protetta.endsWith(QStringLiteral("AA")) ? QStringLiteral("BB") : QStringLiteral("AA");
    Impostazioni::scrivi(QStringLiteral("DbSection"), QStringLiteral("SQLPassword"),
                         protetta.chopped(2) + coda);
    // The damaged value reads as an empty password, the same result as for a password that was
    // never stored.
    EXPECT_EQ(Globale::LeggiImpostazioniServer().SQLPassword, QString());
}

// Server settings written by hand: a clear-text password is refused with a
// message saying how to store one (an older installation's scramble is still
// read), and without a window a missing or unreadable setting is named.
TEST(Connessioni, HandWrittenServerSettingsAreReadOrNamed) {
    struct Caso {
        const char* chiave;
        // Null stands for the scrambled value prepared below, which is computed and so cannot be a
        // literal in the table.
        const char* valore;
        const char* letta;      // the password read (LeggiImpostazioniServer)
        const char* messaggio;  // in the message, when one is expected
    };
    const QString vecchia = Condivisa::CodificaPassword(QStringLiteral("ROSSI2020"));
    const Caso casi[] = {
        {"SQLPassword", "segreta1", "", "contiene una password in chiaro"},
        {"SQLPassword", "PasswordLunga", "", "Opzioni di Connessione al Database"},
        {"SQLPassword", nullptr, "ROSSI2020", nullptr},  // the older scramble, without its marker
    };
    for (const Caso& c : casi) {
        // Each case gets its own settings file and prompt, so a password or a message left by the
        // case before cannot satisfy the checks of this one.
        fixture::ImpostazioniDiProva imp;
        UseScriptedPrompt p;
        Impostazioni::scrivi(QStringLiteral("DbSection"), QString::fromLatin1(c.chiave),
                             c.valore ? QString::fromLatin1(c.valore) : vecchia);
        EXPECT_EQ(Globale::LeggiImpostazioniServer().SQLPassword, QString::fromLatin1(c.letta))
            << (c.valore ? c.valore : "scramble");
        if (c.messaggio) {
            EXPECT_TRUE(p->last().contains(QString::fromLatin1(c.messaggio))) << p->last().toStdString();
            EXPECT_TRUE(p->last().contains(QStringLiteral("DbSection/SQLPassword")));
            // The refusal names the setting but must not repeat the password, since the message
            // can end up on a screen or in a log.
            EXPECT_FALSE(p->last().contains(QString::fromLatin1(c.valore)));
        } else {
            EXPECT_TRUE(p->shown().empty());
        }
    }

    {
        // Nothing proposes the server's superuser as the login.
        fixture::ImpostazioniDiProva imp;
        Impostazioni::scrivi(QStringLiteral("DbSection"), QStringLiteral("SQLServer"),
                             QStringLiteral("true"));
        // The server is switched on but no login is stored: it must stay empty both in the
        // settings read and in the options built from the run, so that the user has to supply one.
        EXPECT_TRUE(Globale::LeggiImpostazioniServer().SQLUser.isEmpty());
        EXPECT_TRUE(Globale::OpzioniConnessione::dallaRun().SQLUser.isEmpty());
    }

    // Without a window the start names what is missing or wrong, and stops.
    const std::pair<QStringList, const char*> avvii[] = {
        {{QStringLiteral("SQLServer=true"), QStringLiteral("SQLUser=sorvane_programma")},
         "DbSection/SQLServerName"},
        {{QStringLiteral("SQLServer=true"), QStringLiteral("SQLServerName=db:5432")}, "DbSection/SQLUser"},
        {{QStringLiteral("SQLServer=si"), QStringLiteral("SQLServerName=db:5432")}, "DbSection/SQLServer"},
    };
    // The first row lacks the server name, the second lacks the login, and the third gives
    // SQLServer a value that is not accepted as on or off. The text beside each row is the setting
    // that the message has to name.
    for (const auto& [righe, nome] : avvii) {
        fixture::ImpostazioniDiProva imp;
        UseScriptedPrompt p;
        // Each row is cut at the equals sign: SQLServerName=db:5432 becomes the key SQLServerName
        // with the value db:5432. The port keeps its colon because only the equals sign separates.
        for (const QString& r : righe)
            Impostazioni::scrivi(QStringLiteral("DbSection"), r.section(u'=', 0, 0), r.section(u'=', 1));
        Globale::AzzeraRun();
        EXPECT_FALSE(Globale::SetDbConn(false)) << nome;
        EXPECT_TRUE(p->last().contains(QString::fromLatin1(nome))) << p->last().toStdString();
    }
    Globale::AzzeraRun();
}

// With empty user folders, the first run makes the embedded installation,
// shows the administrator's password once and saves the catalogue's path.
TEST(Connessioni, FirstRunMakesTheEmbeddedInstallation) {
    QTemporaryDir config, dati;
    // The settings and data folders of the user are looked up through these two variables, so both
    // have to be set before anything asks for a path. Otherwise the installation would be made in
    // the home folder of whoever runs the tests.
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_DATA_HOME", dati.path().toUtf8());
    // An empty name gives up the file chosen by an earlier test, so the default place under
    // XDG_CONFIG_HOME applies; a check further down confirms it.
    Impostazioni::setFile(QString());
    Globale::AzzeraRun();
    auto maker = std::make_unique<fixture::MakerDiProva>();
    // The ownership goes to DatabaseMakers on the next line, and this pointer keeps the recorded
    // password and paths readable. It must not be used after the maker is replaced at the end of
    // the test.
    auto* m = maker.get();
    DatabaseMakers::set(std::move(maker));
    QString comuni;
    // Stands in for the maker of ItaliaComuni.db: it records the path asked for and leaves an
    // empty file, which is enough for a check that looks only at existence.
    Installazione::setCreaDatabaseComuni([&comuni](const QString& p) {
        comuni = p;
        QFile f(p);
        f.open(QIODevice::WriteOnly);
    });
    UseScriptedPrompt p;
    Globale::setFinestraOpzioni(nullptr);

    ASSERT_TRUE(Globale::SetDbConn(false));
    const QString radice = dati.path() + QStringLiteral("/Sorvane/");
    EXPECT_TRUE(QFileInfo(radice + QStringLiteral("Database/Ditte.db")).isFile());
    EXPECT_TRUE(QFileInfo(radice + QStringLiteral("Database/ItaliaComuni.db")).isFile());
    EXPECT_TRUE(QFileInfo(radice + QStringLiteral("Sorvane.db")).isFile());
    EXPECT_TRUE(QFileInfo(radice + QStringLiteral("Reports")).isDir());
    EXPECT_EQ(comuni, radice + QStringLiteral("Database/ItaliaComuni.db"));
    EXPECT_TRUE(Impostazioni::file().startsWith(config.path()));
    EXPECT_EQ(Impostazioni::leggi(QStringLiteral("DbSection"), QStringLiteral("DbPath")).toString(),
              radice + QStringLiteral("Database/Ditte.db"));
    EXPECT_EQ(Globale::Run().CartellaRadice, radice);
    EXPECT_EQ(Globale::Run().CartellaReport, radice + QStringLiteral("Reports/"));
    // The data folder, the databases and the settings are their owner's only.
    const auto cartella = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                          QFile::WriteUser | QFile::ExeUser;
    // Qt reports the bits of the owner and those of the current user separately, so both sets
    // belong in the masks. The comparison is exact: a single bit for the group or for others fails
    // it. Files differ from folders only in lacking the execute bit, which a folder needs to be
    // entered.
    const auto file = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    for (const QString& c :
         {radice, radice + QStringLiteral("Database"), config.path() + QStringLiteral("/Sorvane")})
        EXPECT_EQ(QFileInfo(c).permissions(), cartella) << c.toStdString();
    for (const QString& f : {radice + QStringLiteral("Database/Ditte.db"),
                             radice + QStringLiteral("Sorvane.db"), Impostazioni::file()})
        EXPECT_EQ(QFileInfo(f).permissions(), file) << f.toStdString();
    // The password went to the maker and was shown once.
    ASSERT_EQ(m->passwordRicevuta.size(), 10);
    ASSERT_EQ(p->texts().size(), 1);
    EXPECT_TRUE(p->last().contains(m->passwordRicevuta));

    // A second run finds everything in place and makes nothing.
    m->creati.clear();
    ASSERT_TRUE(Globale::SetDbConn(false));
    EXPECT_TRUE(m->creati.isEmpty());
    // Still one text in all, so the second run did not show the password again.
    EXPECT_EQ(p->texts().size(), 1);
    ASSERT_TRUE(Globale::ApriCatalogo());
    // Aziende is created by the test's maker, so finding it shows that the connection opened that
    // very file and not a new, empty database.
    EXPECT_TRUE(Globale::Run().cnDitte->tableExists(QStringLiteral("Aziende")));

    // Both hooks outlive the test body. The first holds a reference to the local variable comuni,
    // so leaving it installed would let a later test write through a dangling reference.
    Installazione::setCreaDatabaseComuni(nullptr);
    DatabaseMakers::set(nullptr);
    Globale::AzzeraRun();
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DATA_HOME");
}

// Applica() checks before it saves, and a refusal leaves the settings as they were. For a server
// the order is server name, login, then password length, so each field is filled in only after its
// own message has been seen. For a file the path must exist.
TEST(Connessioni, ApplyChecksPathAndServerFields) {
    fixture::ImpostazioniDiProva imp;
    Globale::AzzeraRun();
    UseScriptedPrompt p;
    Globale::OpzioniConnessione o;
    o.Percorso = imp.dir.filePath(QStringLiteral("Database/Ditte.db"));
    EXPECT_FALSE(o.Applica());
    EXPECT_EQ(p->last(), u"Il database specificato non esiste");
    EXPECT_FALSE(Impostazioni::esiste(QStringLiteral("DbSection"), QStringLiteral("DbPath")));

    // With the server chosen no file is checked nor saved, whatever the path
    // box holds (the embedded catalogue's path, or nothing).
    const size_t prima = p->shown().size();
    // The list copies o.Percorso before the body overwrites it. The first round therefore has the
    // path of a missing file and the second an empty one, and both must give the same three
    // messages.
    for (const QString& percorso : {o.Percorso, QString()}) {
        o.Percorso = percorso;
        o.FlSQLServer = true;
        o.SQLServerName.clear();
        o.SQLUser.clear();
        EXPECT_FALSE(o.Applica());
        EXPECT_EQ(p->last(), u"Specificare il Server SQL");
        o.SQLServerName = QStringLiteral("srv");
        EXPECT_FALSE(o.Applica());
        EXPECT_EQ(p->last(), u"Specificare lo User ID di SQL Server");
        // A password longer than the longest taken is refused before any connection.
        o.SQLUser = QStringLiteral("sorvane_programma");
        // One character over the limit: 129, where the message names 128.
        o.SQLPassword = QString(Globale::kLunghezzaMassimaPasswordServer + 1, u'x');
        EXPECT_FALSE(o.Applica());
        EXPECT_EQ(p->last(), u"La password può avere lunghezza massima di 128 caratteri!");
        o.SQLPassword.clear();
        EXPECT_FALSE(Impostazioni::esiste(QStringLiteral("DbSection"), QStringLiteral("SQLServer")));
        EXPECT_FALSE(Impostazioni::esiste(QStringLiteral("DbSection"), QStringLiteral("DbPath")));
    }
    // Starts after the first refusal, whose text is the very one that must not appear again while
    // the server is chosen.
    for (size_t i = prima; i < p->shown().size(); ++i)
        EXPECT_NE(p->shown()[i].text, u"Il database specificato non esiste");
    // Percorso is empty by now, left so by the second round, and an empty path gets the same
    // refusal as a missing file.
    o.FlSQLServer = false;
    EXPECT_FALSE(o.Applica());
    EXPECT_EQ(p->last(), u"Il database specificato non esiste");

    // The server updater's form saves nothing while the server box is off.
    Globale::OpzioniConnessione u;
    u.ConPercorso = false;
    EXPECT_FALSE(u.Applica());
    EXPECT_FALSE(Impostazioni::esiste(QStringLiteral("DbSection"), QStringLiteral("SQLServer")));

    // The file kind: the path checked, trimmed and saved.
    QDir(imp.dir.path()).mkpath(QStringLiteral("Database"));
    const QString file = imp.dir.filePath(QStringLiteral("Database/Ditte.db"));
    // An empty file will do, because what was missing in the earlier refusals was the file itself.
    QFile(file).open(QIODevice::WriteOnly);
    o.Percorso = QStringLiteral("  ") + file + QStringLiteral(" ");
    ASSERT_TRUE(o.Applica());
    EXPECT_EQ(Impostazioni::leggi(QStringLiteral("DbSection"), QStringLiteral("DbPath")).toString(), file);
    // The choice of a file is written out as 0, not left to be understood from a missing key.
    EXPECT_EQ(Impostazioni::leggi(QStringLiteral("DbSection"), QStringLiteral("SQLServer")).toString(), u"0");
    Globale::AzzeraRun();
}

// A server that asks a password the workstation was not given: the start opens
// the options window at once, at its password box, with a line saying what to
// type; without a window the message says where to give it.
// (On the catalogue of the test that follows: one test at a time uses its name.)
void passwordMancanteApreLaFinestra(const db::ConnectionOptions& pg) {
    fixture::ImpostazioniDiProva imp;
    // Kept to be put back at the end, since the environment belongs to the whole process and the
    // other server tests may rely on it.
    const QByteArray pgpassword = qgetenv("PGPASSWORD"), pgpassfile = qgetenv("PGPASSFILE");
    // The PostgreSQL client library falls back on this variable and then on a password file. Both
    // are taken away, the file by naming one that does not exist; otherwise the connection could
    // succeed and no password would be asked for.
    qunsetenv("PGPASSWORD");
    qputenv("PGPASSFILE", imp.dir.filePath(u"nessuno"_s).toUtf8());
    const QString server = pg.host + u':' + QString::number(pg.port);
    for (const auto& [k, v] : {std::pair{u"SQLServer"_s, u"true"_s}, std::pair{u"SQLServerName"_s, server},
                               std::pair{u"SQLUser"_s, pg.user}})
        Impostazioni::scrivi(u"DbSection"_s, k, v);
    {
        Globale::AzzeraRun();
        UseScriptedPrompt p;
        Globale::setFinestraOpzioni(nullptr);
        // The settings are complete as far as they go, so this step succeeds. That a password is
        // missing comes out only when ApriCatalogo reaches the server.
        EXPECT_TRUE(Globale::SetDbConn(false));
        EXPECT_FALSE(Globale::ApriCatalogo());
        EXPECT_TRUE(p->last().contains(u"no password supplied"_s)) << p->last().toStdString();
        EXPECT_TRUE(p->last().contains(u"PGPASSWORD"_s)) << p->last().toStdString();
        EXPECT_EQ(p->shown().back().buttons, Buttons::Ok);
    }
    Globale::AzzeraRun();
    UseScriptedPrompt p;
    int aperture = 0;
    QString richiesta;
    // Plays the user: notes the line shown, types the password and applies. Applica() connects and
    // saves, after which ApriCatalogo goes on with the new password by itself. The lambda refers
    // to local variables, so it is removed before the function returns.
    Globale::setFinestraOpzioni([&](Globale::OpzioniConnessione& o) {
        ++aperture;
        richiesta = o.RichiestaPassword;
        EXPECT_TRUE(o.FlSQLServer);
        o.SQLPassword = pg.password;
        EXPECT_TRUE(o.Applica()) << p->last().toStdString();
    });
    EXPECT_TRUE(Globale::SetDbConn(false));
    EXPECT_TRUE(Globale::ApriCatalogo()) << p->texts().join(u'\n').toStdString();
    // A single opening shows that the password given was used at once, with no second request.
    EXPECT_EQ(aperture, 1);
    EXPECT_EQ(richiesta, u"Il server "_s + server + u" chiede la password del login "_s + pg.user +
                             u": scriverla nella casella Password e premere OK, che la salva protetta."_s);
    // No Retry/Cancel question came first; the password is stored protected.
    for (const auto& m : p->shown()) EXPECT_NE(m.buttons, Buttons::RetryCancel) << m.text.toStdString();
    EXPECT_EQ(Globale::LeggiImpostazioniServer().SQLPassword, pg.password);
    Globale::setFinestraOpzioni(nullptr);
    Globale::AzzeraRun();
    // PGPASSWORD is already unset, so it needs setting only if it had a value. PGPASSFILE still
    // names the test's own path, so it has to be either removed or restored.
    if (!pgpassword.isEmpty()) qputenv("PGPASSWORD", pgpassword);
    if (pgpassfile.isEmpty())
        qunsetenv("PGPASSFILE");
    else
        qputenv("PGPASSFILE", pgpassfile);
}

// A login with no rights on the catalogue gets one message naming the roles
// step; a login whose password has expired is told so (the server's list of
// roles, read by the workstation's reports' login), not that it is wrong.
// (On the catalogue of the test that follows.)
void loginSenzaDirittiOScaduto(const db::ConnectionOptions& pg) {
    fixture::ImpostazioniDiProva imp;
    const QString server = pg.host + u':' + QString::number(pg.port);
    auto su = db::Connection::open(Globale::OpzioniServer(server, pg.user, pg.password, u"SorvaneDitte"_s));
    su->exec(u"CREATE TABLE Aziende (Codice INTEGER)"_s);
    // Roles belong to the server and not to one database, so those left by an interrupted run
    // would still be there and make CREATE ROLE fail.
    for (const QString& r : {u"prova_senza_diritti"_s, u"prova_scaduta"_s})
        su->exec(u"DROP ROLE IF EXISTS "_s + r);
    su->exec(u"CREATE ROLE prova_senza_diritti LOGIN PASSWORD 'Senza-1'"_s);
    su->exec(u"CREATE ROLE prova_scaduta LOGIN PASSWORD 'Scaduta-1' VALID UNTIL '2001-01-01'"_s);
    // With this right the expired date is the only obstacle for prova_scaduta, while
    // prova_senza_diritti can log in but not read the table. Each login thus fails for one reason.
    su->exec(u"GRANT SELECT ON Aziende TO prova_scaduta"_s);
    struct Caso {
        QString login, password, atteso;
    };
    const Caso casi[] = {
        {u"prova_senza_diritti"_s, u"Senza-1"_s,
         u"Il login prova_senza_diritti non ha i diritti sui database del programma sul server "_s + server +
             u": li assegna il passo dei ruoli dell'aggiornamento del database (AggZRV-SQL --ruoli"_s},
        {u"prova_scaduta"_s, u"Scaduta-1"_s,
         u"La password del login prova_scaduta sul server "_s + server + u" è scaduta"_s},
    };
    Globale::setFinestraOpzioni(nullptr);
    for (const Caso& c : casi) {
        Globale::AzzeraRun();
        // The last two values are the reports' login. Here it is the test server's own account,
        // through which the expiry date of the role can be looked up after the login itself has
        // been turned away.
        Globale::SalvaImpostazioniServer({true, server, c.login, c.password, pg.user, pg.password});
        UseScriptedPrompt p;
        // If a question with Retry comes up, Cancel ends it; the single message expected below
        // also shows that nothing was asked twice.
        p->answer(Answer::Cancel);
        EXPECT_TRUE(Globale::SetDbConn(false));
        EXPECT_FALSE(Globale::ApriCatalogo());
        ASSERT_EQ(p->shown().size(), 1u) << p->texts().join(u'\n').toStdString();
        EXPECT_TRUE(p->last().contains(c.atteso)) << p->last().toStdString();
        EXPECT_FALSE(Globale::Run().cnDitte);
    }
    Globale::AzzeraRun();
    // The table goes before the roles: PostgreSQL refuses to drop a role that still holds a right
    // on an object, and prova_scaduta has one on Aziende.
    su->exec(u"DROP TABLE Aziende"_s);
    for (const QString& r : {u"prova_senza_diritti"_s, u"prova_scaduta"_s}) su->exec(u"DROP ROLE "_s + r);
}

// Applica() tries the account before it stores it: a wrong password leaves no SQLServer key
// behind, a right one is saved and switches the run to the server. The database has the fixed name
// that the program opens, so two tests using it at once would disturb each other.
TEST(Connessioni, ServerAccountIsSavedOnlyWhenItConnects) {
    SORVANE_REQUIRE_KIND(DbKind::Server);
    const auto pg = *testing_db::pgServer();
    testing_db::createServerDatabase(QStringLiteral("SorvaneDitte"));
    fixture::ImpostazioniDiProva imp;
    Globale::AzzeraRun();
    UseScriptedPrompt p;
    const QString server = pg.host + u':' + QString::number(pg.port);
    Globale::OpzioniConnessione o;
    o.ConPercorso = false;
    o.FlSQLServer = true;
    o.SQLServerName = server;
    o.SQLUser = pg.user;
    o.SQLPassword = pg.password + QStringLiteral("-sbagliata");
    EXPECT_FALSE(o.Applica());
    EXPECT_TRUE(p->last().startsWith(u"Si è verificato un errore: \n"));
    // The error text comes from a failed login and must not carry the password that was tried.
    EXPECT_FALSE(p->last().contains(o.SQLPassword));
    EXPECT_FALSE(Impostazioni::esiste(QStringLiteral("DbSection"), QStringLiteral("SQLServer")));

    o.SQLPassword = pg.password;
    ASSERT_TRUE(o.Applica());
    EXPECT_TRUE(Globale::Run().FlSQLServer);
    const auto letto = Globale::LeggiImpostazioniServer();
    EXPECT_EQ(letto.SQLServerName, server);
    EXPECT_EQ(letto.SQLPassword, pg.password);
    ASSERT_TRUE(Globale::ApriCatalogo());
    // No database name was given in the options, so SorvaneDitte is the program's own choice.
    EXPECT_EQ(Globale::Run().cnDitte->options().database, u"SorvaneDitte");
    Globale::AzzeraRun();

    // A login whose password is as long as the longest taken connects and is saved.
    const QString lunga = QString(Globale::kLunghezzaMassimaPasswordServer, u'k') + QStringLiteral("é'1");
    auto su = db::Connection::open(Globale::OpzioniServer(server, pg.user, pg.password, u"postgres"_s));
    su->exec(u"DROP ROLE IF EXISTS prova_password_lunga"_s);
    su->exec(u"CREATE ROLE prova_password_lunga LOGIN PASSWORD '"_s +
             lunga.left(128).replace(u'\'', u"''"_s) + u'\'');
    o.SQLUser = u"prova_password_lunga"_s;
    // Exactly 128 characters, the longest accepted, against the 129 refused in the test of the
    // fields.
    o.SQLPassword = lunga.left(128);
    EXPECT_TRUE(o.Applica()) << p->last().toStdString();
    EXPECT_EQ(Globale::LeggiImpostazioniServer().SQLPassword, lunga.left(128));
    Globale::AzzeraRun();
    su->exec(u"DROP ROLE prova_password_lunga"_s);

    // Both helpers connect to SorvaneDitte, and the second also makes and drops a table in it, so
    // they have to run before the database is dropped.
    passwordMancanteApreLaFinestra(pg);
    loginSenzaDirittiOScaduto(pg);
    testing_db::dropServerDatabase(QStringLiteral("SorvaneDitte"));
}

// The path is put straight into the run, without SetDbConn, so that the failure happens in
// ApriCatalogo itself. Retry would try the same missing file again; the scripted Cancel ends the
// loop after one question and the result is false.
TEST(Connessioni, CatalogueFailureOffersRetryAndCancelEndsTheRun) {
    fixture::ImpostazioniDiProva imp;
    Globale::AzzeraRun();
    Globale::Run().DbPath = imp.dir.filePath(QStringLiteral("Database/Ditte.db"));  // not there
    UseScriptedPrompt p;
    p->answer(Answer::Cancel);
    EXPECT_FALSE(Globale::ApriCatalogo());
    ASSERT_EQ(p->shown().size(), 1u);
    EXPECT_TRUE(p->last().startsWith(u"Si è verificato un errore sulla connessione al Database: \n"));
    EXPECT_EQ(p->shown()[0].buttons, Buttons::RetryCancel);
    Globale::AzzeraRun();
}

// The start-up runs through what this build has, names what it lacks, and
// follows the entity/year loop of the hooks it is given.
TEST(Avvio, InitApplRunsTheStepsAndNamesTheMissingOnes) {
    fixture::ImpostazioniDiProva imp;
    Globale::AzzeraRun();
    const QString ditte = imp.dir.filePath(QStringLiteral("Sorvane/Database/Ditte.db"));
    // SQLite creates a missing file but not a missing folder, so the folder comes first.
    QDir().mkpath(QFileInfo(ditte).absolutePath());
    // The connection returned is dropped at once; what remains is the file that the start will
    // find through DbPath.
    db::Connection::open(db::ConnectionOptions::sqlite(ditte, true));
    Impostazioni::scrivi(QStringLiteral("DbSection"), QStringLiteral("DbPath"), ditte);
    UseScriptedPrompt p;
    // No services are in use yet, and still the start succeeds: the catalogue is opened and the
    // steps that cannot run are listed in one closing message.
    EXPECT_TRUE(Globale::InitAppl());
    EXPECT_TRUE(Globale::Run().cnDitte);
    EXPECT_TRUE(p->last().startsWith(u"Funzioni dell'avvio non ancora disponibili in questa versione: "));
    EXPECT_TRUE(p->last().contains(u"accesso degli utenti"));

    // The year window sends back to the entities through its result, then a year; then no entity.
    auto shell = std::make_shared<testing_servizi::Shell>();
    auto ente = std::make_shared<testing_servizi::Ente>();
    Servizi::InUso<ServiziShell> usoShell(shell);
    Servizi::InUso<ServiziEnte> usoEnte(ente);
    auto tesoreria = std::make_shared<testing_servizi::Tesoreria>();
    Servizi::InUso<ServiziTesoreria> usoTesoreria(tesoreria);
    int sceltaEnte = 0, sceltaAnno = 0;
    shell->accesso = [](const QString&) {
        Globale::Run().UtenteCorrente.Nome = QStringLiteral("ROSSI");
        return true;
    };
    ente->sceltaEnte = [&] {
        ++sceltaEnte;
        Globale::Run().AziendaCorrente = 1;
        return EsitoScelta::Scelto;
    };
    ente->sceltaEsercizio = [&] {
        // The first call goes back, which makes the start ask for the entity again; the second
        // settles on 2025. That is why the entity is chosen twice in the checks below.
        if (++sceltaAnno == 1) return EsitoScelta::Indietro;
        Globale::Run().AnnoCorrente = 2025;
        return EsitoScelta::Scelto;
    };
    EXPECT_TRUE(Globale::InitAppl());
    EXPECT_EQ(sceltaEnte, 2);
    EXPECT_EQ(Globale::Run().AnnoCorrente, 2025);
    // With the entity and year chosen, the order flows left half done are finished.
    EXPECT_EQ(tesoreria->ripresi, 1);
    // Run again (after "Configurazione Database"): the user is not asked again.
    shell->accesso = [](const QString&) { return false; };
    // Cancelling the choice of the entity ends the start with false. The user set by the first
    // round stays in the run, although the access hook would now refuse.
    ente->sceltaEnte = [] { return EsitoScelta::Annullato; };
    EXPECT_FALSE(Globale::InitAppl());
    EXPECT_EQ(Globale::Run().UtenteCorrente.Nome, u"ROSSI");
    Globale::AzzeraRun();
}

}  // namespace
