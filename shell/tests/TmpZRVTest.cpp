/*
 * Exercises the temporary work tables on a scratch database of each kind: how they are created
 * from the template, filled, keyed, dropped and kept apart between sessions. The fixture puts an
 * open connection in the global run state and the Globale calls find it there, so the tests hand
 * them no connection. Control usually goes from TmpZRVLinks, which makes the tables on that
 * connection, to plain SQL that shows what the session now holds. A second connection from the
 * same scratch database plays the other user.
 */
#include "common/db/TabelleLavoro.h"
#include "common/run/Errors.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "shell/TmpZRV.h"
#include "shell/tests/Fixture.h"

#include <gtest/gtest.h>
#include <QThread>

namespace {

// Each test gets its own scratch database and runs once for each database kind given at the end.
class TabelleLavoro : public ::testing::TestWithParam<DbKind> {
  protected:
    // The run state is cleared before the connection goes in, so nothing of an earlier test stays.
    // The tables come after it, because cn() dereferences that connection. The row (1, 2, 3,
    // 'Cassa') is the one the join test looks for.
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        db_ = std::make_unique<testing_db::ScratchDb>(GetParam());
        Globale::AzzeraRun();
        Globale::Run().cnAzienda = db_->connect();
        fixture::creaTabelleEnte(cn());
        cn().exec(QStringLiteral("INSERT INTO PianoDeiContiEP VALUES (1, 2, 3, 'Cassa')"));
    }
    // The run state is global and outlives the fixture, so it is cleared here, before db_ is
    // destroyed.
    void TearDown() override { Globale::AzzeraRun(); }
    // Read from the run state at each call, so a test that puts another connection there works on
    // the new one from then on.
    db::Connection& cn() { return *Globale::Run().cnAzienda; }
    // Case is ignored because a server such as PostgreSQL folds unquoted names to lower case:
    // TmpPdcF comes back as tmppdcf.
    static bool ha(const QStringList& l, const char* t) {
        return l.contains(QString::fromLatin1(t), Qt::CaseInsensitive);
    }
    // Owns the scratch database; each connect() opens a further session on it, with temporary
    // tables of its own.
    std::unique_ptr<testing_db::ScratchDb> db_;
};

// The two calls report success in opposite ways: CreaTmpZRV with true, TmpZRVLinks with false.
TEST_P(TabelleLavoro, TemplateWorkTableJoinsEntityTable) {
    ASSERT_TRUE(Globale::CreaTmpZRV());
    ASSERT_FALSE(Globale::TmpZRVLinks());  // false = success
    EXPECT_TRUE(Globale::Run().FlLinkAzienda);
    // A work table of the schema definitions, with its columns and key.
    cn().exec(
        QStringLiteral("INSERT INTO TmpBilFin (CodCdR, CodUPB, Tipo, Titolo, Categoria, Capitolo, Voce, "
                       "Previsione) VALUES (0, 0, 'U', 1, 2, 3, 0, 1250000)"));
    // Titolo 1, Categoria 2 and Capitolo 3 match Mastro 1, Conto 2 and Partita 3 of the row from
    // SetUp. The join works only if the work table lives in the same session as the entity's own
    // tables.
    db::Query q = cn().query(
        QStringLiteral("SELECT p.Descrizione, t.Previsione FROM TmpBilFin t INNER JOIN PianoDeiContiEP p "
                       "ON p.Mastro = t.Titolo AND p.Conto = t.Categoria AND p.Partita = t.Capitolo"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(0), u"Cassa");
    // Amounts are stored as whole numbers, ten thousand to the unit: 1250000 is 125 units.
    EXPECT_EQ(q.amount(1), Amount::fromUnits(125));
    // The same seven values as the first row, so the key refuses it.
    EXPECT_THROW(cn().exec(QStringLiteral("INSERT INTO TmpBilFin (CodCdR, CodUPB, Tipo, Titolo, Categoria, "
                                          "Capitolo, Voce) VALUES (0, 0, 'U', 1, 2, 3, 0)")),
                 InfrastructureError);
    EXPECT_TRUE(ha(db::tabelleTemporanee(cn()), "TmpPdcF"));
    // Temporary, not a table of the entity's database.
    EXPECT_FALSE(db_->connect()->tableExists(QStringLiteral("TmpBilFin")));
}

// The server ends the entity's session while it is idle (a restart): the next
// statement runs on a new session, which has the template's work tables again,
// empty; the rows of the old session went with it.
TEST_P(TabelleLavoro, AReopenedEntityLinkHasTheWorkTablesAgain) {
    // The loss is provoked with PostgreSQL functions on a server session.
    if (GetParam() != DbKind::Server) GTEST_SKIP() << "the file kind has no link to lose";
    ASSERT_FALSE(Globale::TmpZRVLinks());
    cn().exec(
        QStringLiteral("INSERT INTO TmpBilFin (CodCdR, CodUPB, Tipo, Titolo, Categoria, Capitolo, Voce, "
                       "Previsione) VALUES (0, 0, 'U', 1, 2, 3, 0, 1250000)"));
    // A second session is needed to end the first one and to watch it go.
    auto su = db_->connect();
    // Read before the loss: asked afterwards, it would give the number of the new session.
    const qint64 pid = cn().scalarInt(QStringLiteral("SELECT pg_backend_pid()"));
    // The function returns a boolean, so it is cast to the integer that scalarInt reads.
    su->scalarInt(QStringLiteral("SELECT CAST(pg_terminate_backend(CAST(? AS INTEGER)) AS INTEGER)"), {pid});
    // The server ends a session in its own time. The loop asks every 20 ms whether it is still
    // listed and gives up after 100 turns, about two seconds.
    for (int i = 0;
         i < 100 && su->scalarInt(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = "
                                                 "CAST(? AS INTEGER)"),
                                  {pid}) > 0;
         ++i)
        QThread::msleep(20);
    QThread::msleep(50);
    // This is the first statement on the lost link. A count of 0, with no error, shows both that
    // the table was made again and that the row inserted above is gone.
    EXPECT_EQ(cn().scalarInt(QStringLiteral("SELECT COUNT(*) FROM TmpBilFin")), 0);
    // One loss gives one reopening; a higher count would mean that the link was opened again
    // needlessly.
    EXPECT_EQ(cn().riaperture(), 1);
    EXPECT_TRUE(ha(db::tabelleTemporanee(cn()), "TmpPdcF"));
}

// A work table filled before its key is added ends up as one made whole: the
// same rows, and its key refusing a second row with the same value.
TEST_P(TabelleLavoro, KeyAddedAfterTheRowsHoldsAsTheWholeTable) {
    // TipoRecord is the same in each row, so the rows differ by Progressivo and NumReg alone.
    const QString inserisci =
        QStringLiteral("INSERT INTO TmpECF (Progressivo, TipoRecord, NumReg) VALUES (?, '2', ?)");
    // Makes the table without its key, which aggiungiChiaveLavoro adds once the rows are in.
    db::creaTabellaLavoroDaRiempire(cn(), QStringLiteral("TmpECF"));
    {
        db::Transaction t(cn());
        db::BulkInsert b(
            cn(), QStringLiteral("TmpECF"),
            {QStringLiteral("Progressivo"), QStringLiteral("TipoRecord"), QStringLiteral("NumReg")});
        // Writes (1, 10), (2, 20) and (3, 30), hence the sum of 60 below.
        for (int i = 1; i <= 3; ++i) b.integer(i).text(QStringLiteral("2")).integer(10 * i).endRow();
        b.finish();
        // Added after finish(), when the rows are all handed over, and inside the same
        // transaction, so rows and key are committed together.
        db::aggiungiChiaveLavoro(cn(), QStringLiteral("TmpECF"));
        t.commit();
    }
    EXPECT_EQ(cn().scalarInt(QStringLiteral("SELECT SUM(NumReg) FROM TmpECF")), 60);
    // Progressivo 2 is already there and is refused even with another NumReg; 4 is new and is
    // accepted.
    EXPECT_THROW(cn().exec(inserisci, {2, 99}), InfrastructureError);
    cn().exec(inserisci, {4, 40});
    // Made again, the table starts empty and without the old key's rows.
    db::creaTabellaLavoroDaRiempire(cn(), QStringLiteral("TmpECF"));
    EXPECT_EQ(cn().scalarInt(QStringLiteral("SELECT COUNT(*) FROM TmpECF")), 0);
    db::aggiungiChiaveLavoro(cn(), QStringLiteral("TmpECF"));
    // Progressivo 1 was used before the table was made again, so its acceptance shows that the old
    // rows no longer count; the second 1 shows that the new key works.
    cn().exec(inserisci, {1, 10});
    EXPECT_THROW(cn().exec(inserisci, {1, 11}), InfrastructureError);
}

// A work table made from a query must see rows not yet committed for good, since it is built on
// the same connection that wrote them.
TEST_P(TabelleLavoro, WorkTableSeesRowsOfTheOpenOuterTransaction) {
    db::Transaction esterna(cn());
    {
        // The inner commit ends only the inner level: the row stays pending until the outer
        // transaction ends, as the count of 0 from the other session shows.
        db::Transaction interna(cn());
        cn().exec(QStringLiteral("INSERT INTO PianoDeiContiEP VALUES (4, 5, 6, 'Banca')"));
        interna.commit();
    }
    cn().exec(cn().dialect().createTempTableAs(
        QStringLiteral("TmpConti"),
        QStringLiteral("SELECT Mastro, Descrizione FROM PianoDeiContiEP WHERE Mastro = 4")));
    EXPECT_EQ(cn().scalar(QStringLiteral("SELECT Descrizione FROM TmpConti")).toString(), u"Banca");
    // Another session does not see the uncommitted row, nor the work table.
    auto altra = db_->connect();
    EXPECT_EQ(altra->scalarInt(QStringLiteral("SELECT COUNT(*) FROM PianoDeiContiEP WHERE Mastro = 4")), 0);
    EXPECT_FALSE(ha(db::tabelleTemporanee(*altra), "TmpConti"));
    // Takes back the row that the inner transaction had committed.
    esterna.rollback();
}

// Opening an entity starts from a clean session: temporary tables outside the template go, and
// those of the template come back empty.
TEST_P(TabelleLavoro, SecondOpeningDropsThePreviousWorkTables) {
    ASSERT_FALSE(Globale::TmpZRVLinks());
    cn().exec(QStringLiteral("INSERT INTO TmpPdcF (CodCdR, Tipo) VALUES (1, 'E')"));
    // A table the template does not have, so its absence later can only come from the dropping of
    // the old ones.
    cn().exec(QStringLiteral("CREATE TEMP TABLE TmpVecchia (X INTEGER)"));
    // Same connection opened again (the same entity chosen again).
    ASSERT_FALSE(Globale::TmpZRVLinks());
    const QStringList dopo = db::tabelleTemporanee(cn());
    EXPECT_FALSE(ha(dopo, "TmpVecchia"));
    EXPECT_TRUE(ha(dopo, "TmpPdcF"));
    // The row inserted before the second opening is gone, so the table was made anew and not just
    // kept.
    EXPECT_EQ(cn().scalarInt(QStringLiteral("SELECT COUNT(*) FROM TmpPdcF")), 0);
    // Another entity: a new connection, where nothing of the first is left.
    cn().exec(QStringLiteral("CREATE TEMP TABLE TmpVecchia (X INTEGER)"));
    // From here cn() is the new connection.
    Globale::Run().cnAzienda = db_->connect();
    ASSERT_FALSE(Globale::TmpZRVLinks());
    EXPECT_FALSE(ha(db::tabelleTemporanee(cn()), "TmpVecchia"));

    // An entity that asks for no template tables keeps none of the previous ones.
    cn().exec(QStringLiteral(
        "INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('SqlServerTmpTabelleADO', '1')"));
    // With the parameter at '1' the call still succeeds, but makes no tables, leaves FlLinkAzienda
    // false and drops those of the opening before.
    ASSERT_FALSE(Globale::TmpZRVLinks());
    EXPECT_FALSE(Globale::Run().FlLinkAzienda);
    EXPECT_TRUE(db::tabelleTemporanee(cn()).isEmpty());
}

// The same table name in two sessions stands for two tables.
TEST_P(TabelleLavoro, TwoSessionsNeverShareAWorkTable) {
    auto a = db_->connect();
    auto b = db_->connect();
    a->exec(QStringLiteral("CREATE TEMP TABLE TmpStessa (X INTEGER)"));
    b->exec(QStringLiteral("CREATE TEMP TABLE TmpStessa (X INTEGER)"));
    a->exec(QStringLiteral("INSERT INTO TmpStessa VALUES (1)"));
    b->exec(QStringLiteral("INSERT INTO TmpStessa VALUES (2)"));
    b->exec(QStringLiteral("INSERT INTO TmpStessa VALUES (3)"));
    // Each session adds up its own rows: 1 in the first, 2 + 3 = 5 in the second.
    EXPECT_EQ(a->scalarInt(QStringLiteral("SELECT SUM(X) FROM TmpStessa")), 1);
    EXPECT_EQ(b->scalarInt(QStringLiteral("SELECT SUM(X) FROM TmpStessa")), 5);
    // Closing the first session takes its table away and leaves the second's untouched.
    a.reset();
    EXPECT_EQ(b->scalarInt(QStringLiteral("SELECT SUM(X) FROM TmpStessa")), 5);
}

// With FlDebug on, the closing leaves the tables there to be looked at. With it off, it drops the
// temporary ones and keeps the entity's own.
TEST_P(TabelleLavoro, ShutDownDropsWorkTablesUnlessDebug) {
    ASSERT_FALSE(Globale::TmpZRVLinks());
    Globale::Run().FlDebug = true;
    Globale::ChiudiTmpZRV();
    EXPECT_TRUE(ha(db::tabelleTemporanee(cn()), "TmpBilFin"));
    Globale::Run().FlDebug = false;
    Globale::ChiudiTmpZRV();
    EXPECT_TRUE(db::tabelleTemporanee(cn()).isEmpty());
    EXPECT_TRUE(cn().tableExists(QStringLiteral("PianoDeiContiEP")));
}

// Outside the fixture, since its SetUp would supply the connection that must be missing here.
TEST(TabelleLavoroSenzaEnte, LinkingWithoutAnEntityFailsWithItsMessage) {
    Globale::AzzeraRun();
    UseScriptedPrompt p;
    // True is the failure; the message begins with the name of the routine and the standard error
    // text.
    EXPECT_TRUE(Globale::TmpZRVLinks());
    EXPECT_TRUE(p->last().startsWith(u"TmpZRVLinks(1)\nSi è verificato un errore: "));
}

// Runs each TEST_P above once per kind, with the kind's name in the test name.
INSTANTIATE_TEST_SUITE_P(Kinds, TabelleLavoro, SORVANE_BOTH_KINDS, KindName());

}  // namespace
