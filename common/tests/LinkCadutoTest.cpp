// A link to the server that the server ends while the connection is idle
// (a session ended by the administrator, a restart of the server): with no
// transaction open, whatever the next statement is (a text prepared for the
// first time, one already prepared, a text run as it stands, a write), it runs
// at the first try on a new link, once. Inside a transaction the fall is the one
// error of the save and nothing of the transaction is left.

#include "common/run/Errors.h"
#include "common/testing/ProcessoServer.h"
#include "common/testing/TestDb.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

// Ends the server session of `c` from another session and waits until it is gone.
void termina(db::Connection& su, db::Connection& c) {
    const qint64 pid = c.scalarInt(u"SELECT pg_backend_pid()"_s);
    su.scalarInt(u"SELECT CAST(pg_terminate_backend(CAST(? AS INTEGER)) AS INTEGER)"_s, {pid});
    for (int i = 0; i < 100 && su.scalarInt(u"SELECT COUNT(*) FROM pg_stat_activity WHERE pid = "
                                            "CAST(? AS INTEGER)"_s,
                                            {pid}) > 0;
         ++i)
        QThread::msleep(20);
    // The server's notice reaches the idle link.
    QThread::msleep(50);
}

TEST(LinkCaduto, AnIdleLinkEndedByTheServerIsOpenedAgainAndTheStatementRunsOnce) {
    SORVANE_REQUIRE_KIND(DbKind::Server);
    testing_db::ScratchDb s(DbKind::Server);
    ASSERT_TRUE(s.available());
    auto su = s.connect();
    auto c = s.connect();
    c->exec(u"CREATE TABLE Conti (Codice INTEGER, Descrizione VARCHAR(50))"_s);
    c->exec(u"INSERT INTO Conti (Codice, Descrizione) VALUES (1, 'Fornitori')"_s);
    const QString giaPreparata = u"SELECT Descrizione FROM Conti WHERE Codice = ?"_s;
    ASSERT_EQ(c->scalar(giaPreparata, {1}).toString(), u"Fornitori");

    struct Caso {
        const char* nome;
        QString sql;
        QVariantList valori;
    };
    const Caso casi[] = {
        {"prepared for the first time", u"SELECT COUNT(*) FROM Conti WHERE Codice >= ?"_s, {1}},
        {"already prepared", giaPreparata, {1}},
        {"text without values", u"SELECT COUNT(*) FROM Conti"_s, {}},
        {"a write", u"INSERT INTO Conti (Codice, Descrizione) VALUES (?, 'Clienti')"_s, {2}},
    };
    for (const Caso& caso : casi) {
        const qint64 pid = c->scalarInt(u"SELECT pg_backend_pid()"_s);
        termina(*su, *c);
        try {
            c->exec(caso.sql, caso.valori);
        } catch (const InfrastructureError& e) {
            ADD_FAILURE() << caso.nome << ": " << e.what();
        }
        EXPECT_NE(c->scalarInt(u"SELECT pg_backend_pid()"_s), pid) << caso.nome;
    }
    // The write ran once.
    EXPECT_EQ(su->scalarInt(u"SELECT COUNT(*) FROM Conti WHERE Codice = 2"_s), 1);
}

TEST(LinkCaduto, InsideATransactionTheFallIsTheOneErrorAndNothingIsLeft) {
    SORVANE_REQUIRE_KIND(DbKind::Server);
    testing_db::ScratchDb s(DbKind::Server);
    ASSERT_TRUE(s.available());
    auto su = s.connect();
    auto c = s.connect();
    c->exec(u"CREATE TABLE Conti (Codice INTEGER, Descrizione VARCHAR(50))"_s);
    int errori = 0;
    try {
        db::Transaction t(*c);
        c->exec(u"INSERT INTO Conti (Codice, Descrizione) VALUES (1, 'Fornitori')"_s);
        termina(*su, *c);
        c->exec(u"INSERT INTO Conti (Codice, Descrizione) VALUES (2, 'Clienti')"_s);
        t.commit();
    } catch (const InfrastructureError& e) {
        ++errori;
        EXPECT_EQ(e.message(), u"Connessione al server interrotta") << e.what();
        EXPECT_FALSE(e.detail().isEmpty());
    }
    EXPECT_EQ(errori, 1);
    EXPECT_EQ(c->transactionDepth(), 0);
    // The next action works on a new link; nothing of the transaction was written.
    EXPECT_EQ(c->scalarInt(u"SELECT COUNT(*) FROM Conti"_s), 0);
    {
        db::Transaction t(*c);
        c->exec(u"INSERT INTO Conti (Codice, Descrizione) VALUES (3, 'Banca')"_s);
        t.commit();
    }
    EXPECT_EQ(su->scalarInt(u"SELECT COUNT(*) FROM Conti"_s), 1);
}

// A cluster of the test's own, started and stopped with the project's script, so
// that a restart touches no other test.
class ClusterProprio {
  public:
    ~ClusterProprio() { (void)script(u"stop"_s); }
    bool avvia() { return script(u"start"_s) == 0; }
    bool ferma() { return script(u"stop"_s) == 0; }
    db::ConnectionOptions opzioni(const QString& database) const {
        return db::ConnectionOptions::postgres(u"127.0.0.1"_s, porta, u"postgres"_s, password, database);
    }

    QTemporaryDir dir;
    int porta = loopback::PortaLibera();
    QString password = u"Riavvio-prova"_s;

  private:
    int script(const QString& azione) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"SORVANE_PG_DIR"_s, dir.path());
        env.insert(u"SORVANE_PG_PORT"_s, QString::number(porta));
        env.insert(u"SORVANE_PG_PASSWORD"_s, password);
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(u"bash"_s, {QStringLiteral(SORVANE_SOURCE_DIR "/scripts/pg-test-cluster.sh"), azione});
        if (!p.waitForFinished(180000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

// The server restarted under two idle connections (the catalogue's and an
// entity's, with a work table of the session): each one's next statement works
// at the first try; the work table went with the old session.
TEST(LinkCaduto, AfterARestartOfTheServerEveryIdleConnectionWorksAtTheFirstTry) {
    SORVANE_REQUIRE_KIND(DbKind::Server);
    if (QDir(u"/usr/lib/postgresql"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty()) {
        if (testing_db::underCi()) FAIL() << "PostgreSQL server programs not installed under CI";
        GTEST_SKIP() << "PostgreSQL server programs not installed";
    }
    ClusterProprio server;
    ASSERT_TRUE(server.dir.isValid());
    ASSERT_TRUE(server.avvia());
    {
        auto su = db::Connection::open(server.opzioni(u"postgres"_s));
        su->exec(u"CREATE DATABASE \"SorvaneDitte\""_s);
        su->exec(u"CREATE DATABASE \"Sorvane1\""_s);
    }
    auto catalogo = db::Connection::open(server.opzioni(u"SorvaneDitte"_s));
    auto ente = db::Connection::open(server.opzioni(u"Sorvane1"_s));
    catalogo->exec(u"CREATE TABLE Aziende (Codice INTEGER, Descrizione VARCHAR(50))"_s);
    catalogo->exec(u"INSERT INTO Aziende (Codice, Descrizione) VALUES (1, 'Comune')"_s);
    ente->exec(u"CREATE TABLE Conti (Codice INTEGER)"_s);
    ente->exec(u"CREATE TEMP TABLE TmpConti (Codice INTEGER)"_s);
    ASSERT_EQ(catalogo->scalar(u"SELECT Descrizione FROM Aziende WHERE Codice = ?"_s, {1}).toString(),
              u"Comune"_s);

    ASSERT_TRUE(server.ferma());
    ASSERT_TRUE(server.avvia());

    try {
        EXPECT_EQ(catalogo->scalar(u"SELECT Descrizione FROM Aziende WHERE Codice = ?"_s, {1}).toString(),
                  u"Comune"_s);
        {
            db::Transaction t(*ente);
            ente->exec(u"INSERT INTO Conti (Codice) VALUES (1)"_s);
            t.commit();
        }
        EXPECT_EQ(ente->scalarInt(u"SELECT COUNT(*) FROM Conti"_s), 1);
    } catch (const InfrastructureError& e) {
        ADD_FAILURE() << "a statement after the restart failed: " << e.what();
    }
    EXPECT_THROW(ente->scalarInt(u"SELECT COUNT(*) FROM TmpConti"_s), InfrastructureError);
}

}  // namespace
