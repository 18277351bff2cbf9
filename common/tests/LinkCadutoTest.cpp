// A link to the server that falls under an idle connection: whatever the next
// statement is (a text prepared for the first time, one already prepared, a
// text run as it stands), it fails as a lost connection with the server's
// reason, and the statement after it connects again.

#include "common/run/Errors.h"
#include "common/testing/TestDb.h"

#include <gtest/gtest.h>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {

TEST(LinkCaduto, EveryStatementFindsTheFallAndTheNextOneConnectsAgain) {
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
    };
    for (const Caso& caso : casi) {
        const qint64 pid = c->scalarInt(u"SELECT pg_backend_pid()"_s);
        su->scalarInt(u"SELECT CAST(pg_terminate_backend(CAST(? AS INTEGER)) AS INTEGER)"_s, {pid});
        for (int i = 0; i < 100 && su->scalarInt(u"SELECT COUNT(*) FROM pg_stat_activity WHERE pid = "
                                                 "CAST(? AS INTEGER)"_s,
                                                 {pid}) > 0;
             ++i)
            QThread::msleep(20);
        try {
            c->scalar(caso.sql, caso.valori);
            ADD_FAILURE() << caso.nome << ": a statement on a fallen link succeeded";
        } catch (const InfrastructureError& e) {
            EXPECT_EQ(e.message(), u"Connessione al server interrotta") << caso.nome << ": " << e.what();
            EXPECT_FALSE(e.detail().isEmpty()) << caso.nome;
        }
        // The next action connects again, and the text just refused runs.
        EXPECT_FALSE(c->scalar(caso.sql, caso.valori).isNull()) << caso.nome;
        EXPECT_NE(c->scalarInt(u"SELECT pg_backend_pid()"_s), pid) << caso.nome;
    }
}

}  // namespace
