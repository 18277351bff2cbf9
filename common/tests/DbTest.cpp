#include "common/db/Db.h"
#include "common/db/OsservatoreIstruzioni.h"
#include "common/db/Statistiche.h"
#include "common/run/Errors.h"
#include "common/testing/TestDb.h"
#include "common/values/Dates.h"
#include "common/values/Valori.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <atomic>
#include <functional>
#include <optional>
#include <set>
#include <thread>

namespace {

// Runs `lavoro` in two sessions side by side, session 0 and 1, each on a
// connection of its own; gives the count of sessions that failed (each failure
// is reported).
int dueSessioni(const db::ConnectionOptions& options,
                const std::function<void(db::Connection&, int)>& lavoro) {
    std::atomic<int> failures{0};
    auto work = [&](int s) {
        try {
            auto c = db::Connection::open(options);
            lavoro(*c, s);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            ++failures;
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    return failures;
}

using testing_db::ScratchDb;

class DbKinds : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        scratch_ = std::make_unique<ScratchDb>(GetParam());
        c_ = scratch_->connect();
        const Dialect& d = c_->dialect();
        c_->exec(
            QStringLiteral("CREATE TABLE Movimenti (%1, DataReg %2, Importo %3, Descrizione %4, FlChiuso %5)")
                .arg(d.identityColumn(QStringLiteral("Id")), d.columnType(FieldType::DateTime),
                     d.columnType(FieldType::Currency), d.columnType(FieldType::Text, 50),
                     d.columnType(FieldType::Boolean)));
    }
    void TearDown() override {
        c_.reset();
        scratch_.reset();
    }
    qint64 count() { return c_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Movimenti")); }
    std::unique_ptr<ScratchDb> scratch_;
    std::unique_ptr<db::Connection> c_;
};

TEST_P(DbKinds, DateLiteralIncludesTheWholeLastDay) {
    db::RecordWriter w(*c_, QStringLiteral("Movimenti"));
    w.set(QStringLiteral("DataReg"), QDate(2024, 1, 31))
        .set(QStringLiteral("Importo"), Amount::fromUnits(1))
        .insert();
    w.set(QStringLiteral("DataReg"), QDateTime(QDate(2024, 2, 1), QTime(0, 0))).insert();
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE DataReg <=") +
                        Globale::DataSQL(QStringLiteral("31/01/2024"), c_->dialect()) +
                        QStringLiteral(" AND DataReg >=") +
                        Globale::DataSQL(QDate(2024, 1, 1), c_->dialect());
    EXPECT_EQ(c_->scalarInt(sql), 1);
    // The same comparison with a bound date.
    EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE DataReg <= ?"),
                            {QDate(2024, 1, 31)}),
              1);
    db::Query q = c_->query(QStringLiteral("SELECT dataREG, importo FROM Movimenti ORDER BY DataReg"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.date(QStringLiteral("DATAREG")), QDate(2024, 1, 31));
    EXPECT_EQ(q.amount(QStringLiteral("Importo")), Amount::fromUnits(1));
    // Date functions of the dialect agree on both kinds.
    const Dialect& d = c_->dialect();
    db::Query f =
        c_->query(QStringLiteral("SELECT %1 AS y, %2 AS m, %3 AS g, %4 AS n FROM Movimenti ORDER BY DataReg")
                      .arg(d.year(QStringLiteral("DataReg")), d.month(QStringLiteral("DataReg")),
                           d.day(QStringLiteral("DataReg")),
                           d.daysBetween(d.dateLiteral(QDate(2023, 12, 31)), QStringLiteral("DataReg"))));
    ASSERT_TRUE(f.next());
    EXPECT_EQ(f.integer(QStringLiteral("y")), 2024);
    EXPECT_EQ(f.integer(QStringLiteral("m")), 1);
    EXPECT_EQ(f.integer(QStringLiteral("g")), 31);
    EXPECT_EQ(f.integer(QStringLiteral("n")), 31);
}

TEST_P(DbKinds, AmountsSumExactly) {
    // Values whose sum is beyond a double's exact range in ten-thousandths.
    const Amount big = Amount::fromRaw(900719925474099);  // 2^53 / 10
    for (int i = 0; i < 11; ++i)
        db::RecordWriter(*c_, QStringLiteral("Movimenti"))
            .set(QStringLiteral("Importo"), big + Amount::fromRaw(i))
            .insert();
    const Amount total =
        c_->scalarAmount(QStringLiteral("SELECT ") + c_->dialect().sumExact(QStringLiteral("Importo")) +
                         QStringLiteral(" FROM Movimenti"));
    EXPECT_EQ(total.raw(), 900719925474099LL * 11 + 55);
    // A value already held as an amount reads as itself.
    EXPECT_EQ(db::Query::amountFrom(QVariant::fromValue(Amount::fromCents(10001))), Amount::fromCents(10001));
    // A plain SUM is read exactly too (a NUMERIC text on the server).
    EXPECT_EQ(c_->scalarAmount(QStringLiteral("SELECT SUM(Importo) FROM Movimenti")).raw(),
              900719925474099LL * 11 + 55);
}

TEST_P(DbKinds, SumBeyondWhatAnAmountHoldsNamesTheTable) {
    // The largest amount the cells accept, four decimals included, a thousand
    // times: beyond 64 bits of ten-thousandths.
    {
        db::Transaction t(*c_);
        db::RecordWriter w(*c_, QStringLiteral("Movimenti"));
        for (int i = 0; i < 1000; ++i)
            w.set(QStringLiteral("Importo"), Amount::fromRaw(9999999999999999)).insert();
        t.commit();
    }
    const QString atteso = QStringLiteral(
        "Il totale letto dalla tabella Movimenti supera il massimo valore ammesso per un importo");
    for (const QString& somma :
         {QStringLiteral("SUM(Importo)"), c_->dialect().sumExact(QStringLiteral("Importo"))}) {
        SCOPED_TRACE(somma.toStdString());
        const QString sql = QStringLiteral("SELECT ") + somma + QStringLiteral(" AS Totale FROM Movimenti");
        try {
            (void)c_->scalarAmount(sql);
            ADD_FAILURE() << "the total was read";
        } catch (const InfrastructureError& e) {
            EXPECT_EQ(e.text(), atteso);
        }
        try {
            db::Query q = c_->query(sql);
            if (q.next()) (void)q.amount(QStringLiteral("Totale"));
            ADD_FAILURE() << "the total was read";
        } catch (const InfrastructureError& e) {
            EXPECT_EQ(e.text(), atteso);
        }
    }
    // The connection goes on.
    EXPECT_EQ(count(), 1000);
}

TEST_P(DbKinds, InnerCommitThenOuterRollbackLeavesNothing) {
    {
        db::Transaction outer(*c_);
        {
            db::Transaction inner(*c_);
            db::RecordWriter(*c_, QStringLiteral("Movimenti"))
                .set(QStringLiteral("Descrizione"), QStringLiteral("x"))
                .insert();
            inner.commit();
        }
        EXPECT_EQ(c_->transactionDepth(), 1);
        EXPECT_EQ(count(), 1);
        outer.rollback();
    }
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(c_->transactionDepth(), 0);
    {
        // An inner guard left without commit undoes only its own work.
        db::Transaction outer(*c_);
        db::RecordWriter(*c_, QStringLiteral("Movimenti"))
            .set(QStringLiteral("Descrizione"), QStringLiteral("a"))
            .insert();
        {
            db::Transaction inner(*c_);
            db::RecordWriter(*c_, QStringLiteral("Movimenti"))
                .set(QStringLiteral("Descrizione"), QStringLiteral("b"))
                .insert();
        }
        outer.commit();
    }
    EXPECT_EQ(count(), 1);
    // A failing statement inside a savepoint leaves the outer transaction usable.
    {
        db::Transaction outer(*c_);
        {
            db::Transaction inner(*c_);
            EXPECT_THROW(c_->exec(QStringLiteral("INSERT INTO Nessuna VALUES (1)")), InfrastructureError);
        }
        db::RecordWriter(*c_, QStringLiteral("Movimenti"))
            .set(QStringLiteral("Descrizione"), QStringLiteral("c"))
            .insert();
        outer.commit();
    }
    EXPECT_EQ(count(), 2);
}

// Dates and timestamps come back in the stored text form on both kinds, row by
// row as each was written (the server's values are read from its own result, not
// turned into date-times by the driver), a null as null.
TEST_P(DbKinds, DatesComeBackInTheStoredFormRowByRow) {
    const QVector<QDateTime> scritte{QDateTime(QDate(2024, 1, 31), QTime(0, 0)),
                                     QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7)), QDateTime(),
                                     QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))};
    db::RecordWriter w(*c_, QStringLiteral("Movimenti"));
    for (int giro = 0; giro < 50; ++giro)
        for (int i = 0; i < scritte.size(); ++i)
            w.set(QStringLiteral("DataReg"),
                  scritte[i].isValid() ? QVariant(scritte[i].addDays(giro)) : QVariant())
                .set(QStringLiteral("Importo"), Amount::fromUnits(giro * 10 + i))
                .insert();
    db::Query q = c_->query(QStringLiteral("SELECT Importo, DataReg FROM Movimenti ORDER BY Importo"));
    int letti = 0;
    QVariant riga[2];
    while (q.next()) {
        const qint64 n = q.amount(QStringLiteral("Importo")).units();
        const QDateTime atteso =
            scritte[int(n % 10)].isValid() ? scritte[int(n % 10)].addDays(int(n / 10)) : QDateTime();
        const QVariant v = q.value(1);
        riga[0] = riga[1] = QVariant();
        q.values(riga);
        SCOPED_TRACE(n);
        if (!atteso.isValid()) {
            EXPECT_TRUE(v.isNull());
            EXPECT_FALSE(riga[1].isValid());
            EXPECT_FALSE(q.date(QStringLiteral("DataReg")).isValid());
        } else {
            EXPECT_EQ(v.typeId(), QMetaType::QString);
            EXPECT_EQ(v.toString(), atteso.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            EXPECT_EQ(riga[1], v);
            EXPECT_EQ(q.date(QStringLiteral("DataReg")), atteso.date());
            EXPECT_EQ(q.dateTime(QStringLiteral("DataReg")), atteso);
        }
        ++letti;
    }
    EXPECT_EQ(letti, 50 * int(scritte.size()));
}

TEST_P(DbKinds, RecordWriterAndReading) {
    db::RecordWriter w(*c_, QStringLiteral("Movimenti"));
    w.set(QStringLiteral("Descrizione"), QStringLiteral("L'Aquila"))
        .set(QStringLiteral("FlChiuso"), true)
        .set(QStringLiteral("Importo"), *Amount::parseC(QStringLiteral("-12.3456")));
    const qint64 id = w.insert(QStringLiteral("Id"));
    EXPECT_GT(id, 0);
    db::RecordWriter u(*c_, QStringLiteral("Movimenti"));
    EXPECT_EQ(u.set(QStringLiteral("FlChiuso"), false).update(QStringLiteral("Id = ?"), {id}), 1);
    db::Query q = c_->query(QStringLiteral("SELECT * FROM Movimenti WHERE Descrizione = ?"),
                            {QStringLiteral("L'Aquila")});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(QStringLiteral("ID")), id);
    EXPECT_FALSE(q.flag(QStringLiteral("flchiuso")));
    EXPECT_EQ(q.amount(QStringLiteral("Importo")).raw(), -123456);
    EXPECT_TRUE(q.isNull(QStringLiteral("DataReg")));
    EXPECT_THROW(q.value(QStringLiteral("Manca")), InfrastructureError);
    EXPECT_FALSE(q.next());
    // Quoted text literal and case-insensitive search.
    EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE ") +
                                c_->dialect().likeNoCase(QStringLiteral("Descrizione"), QStringLiteral("?")),
                            {QStringLiteral("l'aq%")}),
              1);
    EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE Descrizione = ") +
                            Dialect::textLiteral(QStringLiteral("L'Aquila"))),
              1);
    EXPECT_THROW(db::RecordWriter(*c_, QStringLiteral("Movimenti; DROP TABLE x")), InfrastructureError);
    EXPECT_TRUE(c_->tableExists(QStringLiteral("MOVIMENTI")));
    // Work tables live in the connection's temporary schema.
    c_->exec(c_->dialect().createTempTableAs(QStringLiteral("TmpProva"),
                                             QStringLiteral("SELECT Id FROM Movimenti")));
    EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM TmpProva")), 1);
    auto other = scratch_->connect();
    EXPECT_THROW(other->exec(QStringLiteral("SELECT COUNT(*) FROM TmpProva")), InfrastructureError);
}

// Numbering by the highest stored document: two sessions still never take the
// same number, and the last number freed is given again.
TEST_P(DbKinds, TheSeedDecidesAndTheCounterSerialises) {
    db::ensureCounterTable(*c_);
    const auto options = scratch_->options();
    const QString seme = QStringLiteral("SELECT MAX(Id) FROM Movimenti");
    auto prendi = [&](db::Connection& c) {
        db::Transaction t(c);
        const qint64 n = db::NextNumber(c, QStringLiteral("Mov"), seme, {}, db::Counter::SeedDecides);
        c.exec(QStringLiteral("INSERT INTO Movimenti (Id, Descrizione) VALUES (?, 'd')"), {n});
        t.commit();
        return n;
    };
    constexpr int perSession = 20;
    std::vector<qint64> got[2];
    ASSERT_EQ(dueSessioni(options,
                          [&](db::Connection& c, int s) {
                              for (int i = 0; i < perSession; ++i) got[s].push_back(prendi(c));
                          }),
              0);
    EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT COUNT(DISTINCT Id) FROM Movimenti")), 2 * perSession);
    EXPECT_EQ(c_->scalarInt(seme), 2 * perSession);
    c_->exec(QStringLiteral("DELETE FROM Movimenti WHERE Id = ?"), {2 * perSession});
    EXPECT_EQ(prendi(*c_), 2 * perSession);
}

TEST_P(DbKinds, TwoSessionsNeverShareANumber) {
    db::ensureCounterTable(*c_);
    const auto options = scratch_->options();
    constexpr int perSession = 25;
    std::vector<qint64> got[2];
    ASSERT_EQ(
        dueSessioni(options,
                    [&](db::Connection& c, int s) {
                        for (int i = 0; i < perSession; ++i) {
                            db::Transaction t(c);
                            got[s].push_back(db::NextNumber(c, QStringLiteral("Mandati/2024"),
                                                            QStringLiteral("SELECT MAX(Id) FROM Movimenti")));
                            t.commit();
                        }
                    }),
        0);
    QSet<qint64> all;
    for (auto& v : got)
        for (qint64 n : v) all.insert(n);
    EXPECT_EQ(all.size(), 2 * perSession);
    // The seed lifts the counter past numbers already in the documents.
    for (int i = 0; i < 3; ++i)
        db::RecordWriter(*c_, QStringLiteral("Movimenti"))
            .set(QStringLiteral("Descrizione"), QStringLiteral("d"))
            .insert();
    c_->exec(QStringLiteral("UPDATE Movimenti SET Id = Id + 1000"));
    EXPECT_EQ(
        db::NextNumber(*c_, QStringLiteral("Mandati/2024"), QStringLiteral("SELECT MAX(Id) FROM Movimenti")),
        1004);
    // A rolled-back number is given again.
    {
        db::Transaction t(*c_);
        EXPECT_EQ(db::NextNumber(*c_, QStringLiteral("Altro")), 1);
    }
    EXPECT_EQ(db::NextNumber(*c_, QStringLiteral("Altro")), 1);
}

// A block of numbers: the first is returned, the next caller starts after the
// block; under both counters and with or without a seed.
TEST_P(DbKinds, ABlockOfNumbersIsTakenAtOnce) {
    db::ensureCounterTable(*c_);
    const QString seme = QStringLiteral("SELECT MAX(Id) FROM Movimenti");
    c_->exec(QStringLiteral("INSERT INTO Movimenti (Id, Descrizione) VALUES (40, 'd')"));
    for (const db::Counter modo : {db::Counter::HighWater, db::Counter::SeedDecides}) {
        SCOPED_TRACE(modo == db::Counter::HighWater ? "high water" : "seed decides");
        const QString chiave =
            modo == db::Counter::HighWater ? QStringLiteral("Alto") : QStringLiteral("Seme");
        EXPECT_EQ(db::NextNumber(*c_, chiave, seme, {}, modo, 5), 41);
        // The seed decides: the block's numbers are taken only once stored.
        for (int n = 41; n <= 45; ++n)
            c_->exec(QStringLiteral("INSERT INTO Movimenti (Id, Descrizione) VALUES (?, 'd')"), {n});
        EXPECT_EQ(db::NextNumber(*c_, chiave, seme, {}, modo), 46);
        c_->exec(QStringLiteral("DELETE FROM Movimenti WHERE Id > 40"));
    }
    EXPECT_EQ(db::NextNumber(*c_, QStringLiteral("Vuoto"), {}, {}, db::Counter::HighWater, 3), 1);
    EXPECT_EQ(db::NextNumber(*c_, QStringLiteral("Vuoto")), 4);
    EXPECT_THROW(db::NextNumber(*c_, QStringLiteral("Vuoto"), {}, {}, db::Counter::HighWater, 0),
                 InfrastructureError);
}

// Several numbers of one key in one transaction: the counter's row is moved by the
// first and written at the commit, the seed still lifts the ones between, and an
// undone savepoint or transaction gives its numbers back.
TEST_P(DbKinds, NumbersOfOneTransactionAreCountedAndWrittenAtTheCommit) {
    db::ensureCounterTable(*c_);
    const QString seme = QStringLiteral("SELECT MAX(Id) FROM Movimenti");
    const QString chiave = QStringLiteral("Reversali/2024");
    auto numero = [&] { return db::NextNumber(*c_, chiave, seme); };
    auto ultimo = [&] {
        return c_->scalarInt(QStringLiteral("SELECT Ultimo FROM Numeratori WHERE Chiave = ?"), {chiave});
    };
    {
        db::Transaction t(*c_);
        EXPECT_EQ(numero(), 1);
        EXPECT_EQ(numero(), 2);
        c_->exec(QStringLiteral("INSERT INTO Movimenti (Id, Descrizione) VALUES (50, 'd')"));
        EXPECT_EQ(numero(), 51);
        {
            db::Transaction annullata(*c_);
            EXPECT_EQ(numero(), 52);
            EXPECT_EQ(db::NextNumber(*c_, chiave, seme, {}, db::Counter::HighWater, 3), 53);
        }
        {
            db::Transaction tenuta(*c_);
            EXPECT_EQ(numero(), 52);
            tenuta.commit();
        }
        EXPECT_EQ(numero(), 53);
        t.commit();
    }
    EXPECT_EQ(ultimo(), 53);
    {
        db::Transaction t(*c_);
        EXPECT_EQ(numero(), 54);
        EXPECT_EQ(numero(), 55);
    }
    EXPECT_EQ(ultimo(), 53);
    EXPECT_EQ(numero(), 54);
    // Numbering by the seed: each number follows the documents stored so far.
    {
        db::Transaction t(*c_);
        for (qint64 atteso = 51; atteso <= 53; ++atteso) {
            const qint64 n = db::NextNumber(*c_, QStringLiteral("Mov"), seme, {}, db::Counter::SeedDecides);
            EXPECT_EQ(n, atteso);
            c_->exec(QStringLiteral("INSERT INTO Movimenti (Id, Descrizione) VALUES (?, 'd')"), {n});
        }
        t.commit();
    }
    EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT Ultimo FROM Numeratori WHERE Chiave = 'Mov'")), 53);
}

// A joining guard: inner guards write inside its transaction without savepoints; one
// undone leaves the whole joined work to be undone, by the joining guard's commit,
// which says so; a joining guard inside an ordinary transaction undoes only its own.
TEST_P(DbKinds, AJoiningGuardUndoesItsWholeWorkWhenAnInnerGuardIsUndone) {
    auto inserisci = [&](int id) {
        db::Transaction t(*c_);
        c_->exec(QStringLiteral("INSERT INTO Movimenti (Id, Descrizione) VALUES (?, 'd')"), {id});
        t.commit();
    };
    auto righe = [&] { return c_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Movimenti")); };
    {
        db::Transaction t(*c_, db::Transaction::Nesting::Joined);
        inserisci(1);
        inserisci(2);
        EXPECT_EQ(c_->transactionDepth(), 1);
        t.commit();
    }
    EXPECT_EQ(righe(), 2);
    {
        db::Transaction t(*c_, db::Transaction::Nesting::Joined);
        inserisci(3);
        {
            db::Transaction interna(*c_);
            c_->exec(QStringLiteral("INSERT INTO Movimenti (Id, Descrizione) VALUES (4, 'd')"));
        }
        inserisci(5);
        EXPECT_THROW(t.commit(), InfrastructureError);
    }
    EXPECT_EQ(c_->transactionDepth(), 0);
    EXPECT_EQ(righe(), 2);
    {
        db::Transaction esterna(*c_);
        inserisci(6);
        {
            db::Transaction t(*c_, db::Transaction::Nesting::Joined);
            inserisci(7);
            {
                db::Transaction interna(*c_);
                inserisci(8);
            }
            EXPECT_THROW(t.commit(), InfrastructureError);
        }
        EXPECT_EQ(c_->transactionDepth(), 1);
        inserisci(9);
        esterna.commit();
    }
    EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT SUM(Id) FROM Movimenti")), 1 + 2 + 6 + 9);
}

// Two sessions taking several numbers in each transaction still never share one.
TEST_P(DbKinds, TwoSessionsTakingSeveralNumbersATransactionNeverShareOne) {
    db::ensureCounterTable(*c_);
    const auto options = scratch_->options();
    constexpr int transazioni = 10, perTransazione = 3;
    std::vector<qint64> got[2];
    ASSERT_EQ(dueSessioni(options,
                          [&](db::Connection& c, int s) {
                              for (int i = 0; i < transazioni; ++i) {
                                  db::Transaction t(c);
                                  for (int k = 0; k < perTransazione; ++k)
                                      got[s].push_back(db::NextNumber(c, QStringLiteral("Mandati/2024")));
                                  t.commit();
                              }
                          }),
              0);
    QSet<qint64> all;
    for (auto& v : got)
        for (qint64 n : v) all.insert(n);
    EXPECT_EQ(all.size(), 2 * transazioni * perTransazione);
    EXPECT_EQ(db::NextNumber(*c_, QStringLiteral("Mandati/2024")), 2 * transazioni * perTransazione + 1);
}

TEST_P(DbKinds, CachedStatementIsNotUsedAfterASchemaChange) {
    const QString sql = QStringLiteral("SELECT * FROM Movimenti WHERE Id > ?");
    const QString text = c_->dialect().columnType(FieldType::Text, 20);
    auto columns = [&](db::Connection& c) { return c.query(sql, {0}).columnCount(); };
    db::RecordWriter(*c_, QStringLiteral("Movimenti"))
        .set(QStringLiteral("Descrizione"), QStringLiteral("a"))
        .insert();
    EXPECT_EQ(columns(*c_), 5);
    EXPECT_GE(c_->cachedStatements(), 1);
    // Changed on this connection.
    c_->exec(QStringLiteral("ALTER TABLE Movimenti ADD COLUMN Nota %1").arg(text));
    EXPECT_EQ(columns(*c_), 6);
    // Changed by another session while the statement is kept here.
    scratch_->connect()->exec(QStringLiteral("ALTER TABLE Movimenti ADD COLUMN Nota2 %1").arg(text));
    EXPECT_EQ(columns(*c_), 7);
    // Changed inside work that is then undone.
    {
        db::Transaction t(*c_);
        c_->exec(QStringLiteral("ALTER TABLE Movimenti ADD COLUMN Nota3 %1").arg(text));
        EXPECT_EQ(columns(*c_), 8);
    }
    EXPECT_EQ(columns(*c_), 7);
    // The same text read twice at once: each reader has its own statement.
    int pairs = 0;
    for (db::Query a = c_->query(sql, {0}); a.next();)
        for (db::Query b = c_->query(sql, {0}); b.next();) pairs += int(a.integer(0) == b.integer(0));
    EXPECT_EQ(pairs, 1);
    // The cache stays bounded.
    for (int i = 0; i < db::Connection::kStatementCacheSize + 20; ++i)
        c_->scalarInt(QStringLiteral("SELECT COUNT(*) + %1 FROM Movimenti WHERE Id > ?").arg(i), {0});
    EXPECT_LE(c_->cachedStatements(), db::Connection::kStatementCacheSize);
}

// A text without bound values asked to be kept is prepared once and run again
// from the cache, reading the rows as they are now; on the server the session
// holds it prepared (a plain text is not).
TEST_P(DbKinds, TextWithoutValuesAskedToBeKeptIsPreparedOnce) {
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE Id > 0");
    int prima = 0;
    for (int n = 1; n <= 2; ++n) {
        db::RecordWriter(*c_, QStringLiteral("Movimenti"))
            .set(QStringLiteral("Descrizione"), QStringLiteral("a"))
            .insert();
        if (n == 1) prima = c_->cachedStatements();
        db::Query q = c_->queryPrepared(sql);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.integer(0), n);
    }
    EXPECT_EQ(c_->cachedStatements(), prima + 1);
    if (c_->kind() == DbKind::Server) {
        EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM pg_prepared_statements WHERE "
                                               "statement LIKE '%FROM Movimenti WHERE Id > 0%'")),
                  1);
    }
}

// A wide row read by name: any case, the first of a repeated name, and the names
// of the statement as it is now after a schema change.
TEST_P(DbKinds, WideRowsAreReadByNameAsNarrowOnes) {
    db::RecordWriter(*c_, QStringLiteral("Movimenti"))
        .set(QStringLiteral("Descrizione"), QStringLiteral("prima"))
        .insert();
    QStringList extra;
    for (int i = 0; i < 14; ++i) extra << QStringLiteral("%1 AS C%1").arg(i);
    const QString sql = QStringLiteral("SELECT Descrizione, ") + extra.join(QStringLiteral(", ")) +
                        QStringLiteral(", 'seconda' AS descrizione, M.* FROM Movimenti M");
    auto leggi = [&](const QString& nome) {
        db::Query q = c_->query(sql);
        EXPECT_TRUE(q.next());
        return q.value(nome).toString();
    };
    EXPECT_EQ(leggi(QStringLiteral("DESCRIZIONE")), QStringLiteral("prima"));
    // Spelled as the repeated one is: still the first.
    EXPECT_EQ(leggi(QStringLiteral("descrizione")), QStringLiteral("prima"));
    EXPECT_EQ(leggi(QStringLiteral("c13")), QStringLiteral("13"));
    EXPECT_THROW(leggi(QStringLiteral("Nota")), InfrastructureError);
    c_->exec(QStringLiteral("ALTER TABLE Movimenti ADD COLUMN Nota %1")
                 .arg(c_->dialect().columnType(FieldType::Text, 20)));
    c_->exec(QStringLiteral("UPDATE Movimenti SET Nota = 'n'"));
    EXPECT_EQ(leggi(QStringLiteral("nota")), QStringLiteral("n"));
}

// A loop that runs other statements while it reads loses none of its rows.
TEST_P(DbKinds, AStatementRunInsideAReadLeavesTheReadWhole) {
    db::Transaction t(*c_);
    for (int i = 0; i < 6; ++i)
        db::RecordWriter(*c_, QStringLiteral("Movimenti"))
            .set(QStringLiteral("Descrizione"), QString::number(i))
            .insert();
    t.commit();
    db::Query q = c_->query(QStringLiteral("SELECT Descrizione FROM Movimenti ORDER BY Id"));
    QStringList letti;
    while (q.next()) {
        letti << q.text(QStringLiteral("Descrizione"));
        EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Movimenti WHERE Descrizione = ?"),
                                {letti.last()}),
                  1);
        db::Query dentro = c_->query(QStringLiteral("SELECT Id FROM Movimenti ORDER BY Id"));
        while (dentro.next()) {
        }
    }
    EXPECT_EQ(letti.join(QLatin1Char(',')), QStringLiteral("0,1,2,3,4,5"));
}

TEST_P(DbKinds, IdentityComesFromTheInsert) {
    db::RecordWriter w(*c_, QStringLiteral("Movimenti"));
    QList<qint64> ids;
    for (int i = 0; i < 3; ++i) {
        // The same writer, the same fields: one statement, bound again.
        w.set(QStringLiteral("Descrizione"), QStringLiteral("r%1").arg(i)).set(QStringLiteral("Importo"), i);
        ids << w.insert(QStringLiteral("Id"));
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(
            c_->scalar(QStringLiteral("SELECT Descrizione FROM Movimenti WHERE Id = ?"), {ids[i]}).toString(),
            QStringLiteral("r%1").arg(i));
    EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT MAX(Id) FROM Movimenti")), ids.last());
    // An identity that is not the table's row key comes back as written by the database.
    c_->exec(QStringLiteral(
        "CREATE TABLE Progressivi (Chiave VARCHAR(10) NOT NULL PRIMARY KEY, Num INTEGER DEFAULT 7)"));
    EXPECT_EQ(db::RecordWriter(*c_, QStringLiteral("Progressivi"))
                  .set(QStringLiteral("Chiave"), QStringLiteral("x"))
                  .insert(QStringLiteral("Num")),
              7);
    // A failed insert reports the failure and leaves the writer usable.
    db::RecordWriter dup(*c_, QStringLiteral("Progressivi"));
    dup.set(QStringLiteral("Chiave"), QStringLiteral("x"));
    EXPECT_THROW(dup.insert(QStringLiteral("Num")), InfrastructureError);
    EXPECT_EQ(dup.set(QStringLiteral("Chiave"), QStringLiteral("y")).insert(QStringLiteral("Num")), 7);
}

TEST_P(DbKinds, TwoStatementsInOneTextAreRefused) {
    db::RecordWriter(*c_, QStringLiteral("Movimenti"))
        .set(QStringLiteral("Descrizione"), QStringLiteral("a"))
        .insert();
    const QStringList refused = {
        QStringLiteral("SELECT 1; DELETE FROM Movimenti"),
        QStringLiteral("UPDATE Movimenti SET Descrizione = 'b';DELETE FROM Movimenti"),
        QStringLiteral("SELECT Descrizione FROM Movimenti WHERE Descrizione <> ';' ; DELETE FROM Movimenti"),
        QStringLiteral("SELECT '\\'; DELETE FROM Movimenti; --'"),
        QStringLiteral("SELECT 1 /* ; */; DELETE FROM Movimenti"),
    };
    for (const QString& sql : refused) {
        for (const QVariantList& binds : {QVariantList{}, QVariantList{1}}) {
            const QString text = binds.isEmpty() ? sql : sql + QStringLiteral(" WHERE Id = ?");
            try {
                c_->exec(text, binds);
                ADD_FAILURE() << text.toStdString();
            } catch (const InfrastructureError& e) {
                EXPECT_TRUE(e.text().contains(QStringLiteral("più di un'istruzione"))) << e.what();
            }
            EXPECT_THROW(c_->query(text, binds), InfrastructureError) << text.toStdString();
        }
    }
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(c_->scalar(QStringLiteral("SELECT Descrizione FROM Movimenti")).toString(),
              QStringLiteral("a"));
    // One statement with semicolons inside strings, names or comments, or at its end, runs.
    QStringList accepted = {
        QStringLiteral("SELECT 'x;y' AS t"),
        QStringLiteral("SELECT 'x;y' AS \"a;b\";"),
        QStringLiteral("SELECT 'x;y' AS t; -- fine\n"),
        QStringLiteral("SELECT /* ; */ 'x;y' AS t ;  "),
    };
    if (GetParam() == DbKind::Server)
        accepted << QStringLiteral("SELECT $q$x;y$q$ AS t") << QStringLiteral("SELECT E'x;y' AS t")
                 << QStringLiteral("SELECT E'x;y\\'; DELETE FROM Movimenti; --' AS t");
    for (const QString& sql : accepted)
        EXPECT_TRUE(c_->scalar(sql).toString().startsWith(QStringLiteral("x;y"))) << sql.toStdString();
}

// Rows written in bulk are stored as the same values bound to an INSERT: texts
// with the characters the server's copy escapes, nulls, amounts, flags, dates,
// a column's type changing from row to row; blocks beyond one copy; nothing
// left after a failure or without finish().
TEST_P(DbKinds, BulkInsertStoresWhatAnInsertStores) {
    const Dialect& d = c_->dialect();
    const QString colonne = QStringLiteral("(N %1 NOT NULL, T %2, A %3, F %4, D %5, R %6)")
                                .arg(d.columnType(FieldType::Long), d.columnType(FieldType::Memo),
                                     d.columnType(FieldType::Currency), d.columnType(FieldType::Boolean),
                                     d.columnType(FieldType::DateTime), d.columnType(FieldType::Double));
    c_->exec(QStringLiteral("CREATE TABLE Legati ") + colonne);
    c_->exec(QStringLiteral("CREATE TABLE Massivi ") + colonne);
    const QStringList nomi{QStringLiteral("N"), QStringLiteral("T"), QStringLiteral("A"),
                           QStringLiteral("F"), QStringLiteral("D"), QStringLiteral("R")};
    const QString testi[] = {QString(),
                             QStringLiteral(""),
                             QStringLiteral("\\N"),
                             QStringLiteral("a\tb\nc\rd\\e"),
                             QStringLiteral("Città è \u20ac \U0001F600"),
                             QStringLiteral("x").repeated(300)};
    const QVariantList date{QVariant(), QDate(2013, 12, 31), QDateTime(QDate(2014, 1, 1), QTime(10, 5, 7))};
    // More rows than the file kind puts in one statement, and a part-filled last one.
    constexpr int kRighe = 150;
    QList<QVariantList> righe;
    for (int i = 0; i < kRighe; ++i)
        righe.append({i, testi[i % 6], QVariant::fromValue(Amount::fromRaw(-123456789 * (i % 5) + i)),
                      i % 2 == 0, date[i % 3], i % 4 == 0 ? QVariant() : QVariant(0.1 * i)});
    {
        db::Transaction t(*c_);
        for (const QVariantList& r : righe)
            c_->exec(QStringLiteral("INSERT INTO Legati (N, T, A, F, D, R) VALUES (?, ?, ?, ?, ?, ?)"), r);
        t.commit();
    }
    db::BulkInsert b(*c_, QStringLiteral("Massivi"), nomi);
    for (const QVariantList& r : righe) {
        if (r[0].toInt() % 2 == 0) {  // by type
            b.integer(r[0].toInt()).text(r[1].toString()).amount(r[2].value<Amount>()).flag(r[3].toBool());
            b.value(r[4]).value(r[5]);
        } else {
            for (const QVariant& v : r) b.value(v);
        }
        b.endRow();
    }
    b.finish();
    EXPECT_EQ(b.rows(), kRighe);
    auto tutte = [&](const QString& tabella) {
        QList<QVariantList> out;
        db::Query q = c_->query(QStringLiteral("SELECT N, T, A, F, D, R FROM ") + tabella +
                                QStringLiteral(" ORDER BY N"));
        while (q.next()) {
            QVariantList r(6);
            q.values(r.data());
            out.append(r);
        }
        return out;
    };
    const QList<QVariantList> legati = tutte(QStringLiteral("Legati")),
                              massivi = tutte(QStringLiteral("Massivi"));
    ASSERT_EQ(massivi.size(), legati.size());
    for (qsizetype i = 0; i < legati.size(); ++i)
        for (int j = 0; j < 6; ++j) {
            EXPECT_EQ(massivi[i][j].isNull(), legati[i][j].isNull()) << i << " " << j;
            EXPECT_EQ(massivi[i][j].toString(), legati[i][j].toString()) << i << " " << j;
        }

    // More than one copy's block, then a failure: none of the rows stays.
    auto molte = [&](int n, bool guasta) {
        db::BulkInsert m(*c_, QStringLiteral("Massivi"), nomi);
        for (int i = 0; i < n; ++i) {
            if (guasta && i == n - 1)
                m.null();
            else
                m.integer(1000 + i);
            m.text(QStringLiteral("y").repeated(200)).null().flag(false).null().null().endRow();
        }
        m.finish();
    };
    EXPECT_THROW(molte(30000, true), InfrastructureError);
    EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Massivi")), kRighe);
    // A statement between the rows runs as usual and every row is stored at
    // finish(); a failing row is told by finish() in the write's own words, and
    // nothing stays.
    auto righeY = [&](db::BulkInsert& m, int da, int n) {
        for (int i = da; i < da + n; ++i)
            m.integer(i).text(QStringLiteral("y").repeated(200)).null().flag(false).null().null().endRow();
    };
    {
        db::BulkInsert m(*c_, QStringLiteral("Massivi"), nomi);
        righeY(m, 100000, 6000);
        EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Legati")), kRighe);
        righeY(m, 110000, 10000);
        m.finish();
    }
    EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Massivi WHERE N >= 100000")), 16000);
    c_->exec(QStringLiteral("DELETE FROM Massivi WHERE N >= 100000"));
    QString errore;
    try {
        db::BulkInsert m(*c_, QStringLiteral("Massivi"), nomi);
        m.null().null().null().null().null().null().endRow();
        righeY(m, 100000, 6000);
        if (c_->kind() == DbKind::Server) {
            EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Legati")), kRighe);
        }
        righeY(m, 110000, 10000);
        m.finish();
    } catch (const InfrastructureError& e) {
        errore = e.text();
    }
    // The write's own words (the missing number), not those of a refused transaction.
    EXPECT_TRUE(errore.contains(QStringLiteral("null"), Qt::CaseInsensitive)) << errore.toStdString();
    EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Massivi")), kRighe);
    {
        db::BulkInsert abbandonata(*c_, QStringLiteral("Massivi"), nomi);
        abbandonata.integer(1).null().null().null().null().null().endRow();
    }
    EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Massivi")), kRighe);
    {
        db::BulkInsert corta(*c_, QStringLiteral("Massivi"), nomi);
        EXPECT_THROW(corta.integer(1).endRow(), InfrastructureError);
    }
    // While another statement is still giving its rows.
    db::Query aperta = c_->query(QStringLiteral("SELECT N FROM Legati ORDER BY N"));
    ASSERT_TRUE(aperta.next());
    molte(30000, false);
    aperta = db::Query();
    EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Massivi")), kRighe + 30000);
}

// Texts written row after row by type, equal ones next to each other and mixed
// with nulls and other kinds of value, are each row's own.
// The readers by position read integers, texts and dates from the row itself:
// each gives what the value the same row holds gives, for every column type and
// for values the database computes (sums, casts, a fraction of a second).
TEST_P(DbKinds, ReadersByPositionGiveWhatTheValueGives) {
    const Dialect& d = c_->dialect();
    c_->exec(QStringLiteral("CREATE TABLE Tipi (N %1, F %2, B %3, T %4, M %5, D %6)")
                 .arg(d.columnType(FieldType::Long), d.columnType(FieldType::Boolean),
                      d.columnType(FieldType::Currency), d.columnType(FieldType::Text, 20),
                      d.columnType(FieldType::Memo), d.columnType(FieldType::DateTime)));
    const QVariantList righe[] = {
        {1, true, qint64(9223372036854775807LL), QStringLiteral("città ✓"), QStringLiteral("a\tb\\c"),
         QDateTime(QDate(2024, 2, 29), QTime(13, 45, 7))},
        {-2147483647, false, qint64(-9223372036854775807LL), QString(""), QString(""),
         QDateTime(QDate(2011, 1, 1), QTime(0, 0))},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
    for (const QVariantList& r : righe)
        c_->exec(QStringLiteral("INSERT INTO Tipi (N, F, B, T, M, D) VALUES (?, ?, ?, ?, ?, ?)"), r);
    const QString frazione = c_->kind() == DbKind::Server
                                 ? QStringLiteral("CAST('2024-03-01 10:00:00.25' AS TIMESTAMP)")
                                 : QStringLiteral("'2024-03-01 10:00:00.25'");
    const QString giorno =
        c_->kind() == DbKind::Server ? QStringLiteral("CAST(D AS DATE)") : QStringLiteral("SUBSTR(D, 1, 10)");
    const QString sql = QStringLiteral("SELECT N, F, B, T, M, D, (SELECT SUM(B) FROM Tipi WHERE B > 0), ") +
                        giorno + QStringLiteral(", ") + frazione +
                        QStringLiteral(", CAST(N AS VARCHAR(20)) FROM Tipi ORDER BY 1 DESC");
    // The data layer's statement, twice (kept between the runs), and a statement
    // run outside it, whose rows the server sends whole rather than one by one.
    for (int giro = 0; giro < 3; ++giro) {
        QSqlQuery fuori(c_->database());
        fuori.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (giro == 2) {
            ASSERT_TRUE(fuori.exec(sql));
        }
        db::Query q = giro < 2 ? c_->query(sql) : db::Query(std::move(fuori));
        int letti = 0;
        while (q.next()) {
            for (int i = 0; i < q.columnCount(); ++i) {
                SCOPED_TRACE(
                    QStringLiteral("giro %1, riga %2, colonna %3").arg(giro).arg(letti).arg(i).toStdString());
                const QVariant v = q.value(i);
                EXPECT_EQ(q.text(i), v.isNull() ? QString() : v.toString());
                EXPECT_EQ(q.date(i), Date::fromStored(v));
                if (i != 3 && i != 4) {
                    EXPECT_EQ(q.integer(i), db::Query::integerFrom(v));
                }
            }
            ++letti;
        }
        EXPECT_EQ(letti, 3);
    }
}

TEST_P(DbKinds, BulkInsertKeepsEachRowsText) {
    c_->exec(QStringLiteral("CREATE TABLE Testi (N %1 NOT NULL, T %2)")
                 .arg(c_->dialect().columnType(FieldType::Long), c_->dialect().columnType(FieldType::Memo)));
    const QVariantList attesi{QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("b"),
                              QStringLiteral(""),  QStringLiteral(""),  QVariant(),
                              QStringLiteral("a"), QVariant(7),         QStringLiteral("a"),
                              QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("A")};
    {
        db::BulkInsert b(*c_, QStringLiteral("Testi"), {QStringLiteral("N"), QStringLiteral("T")});
        for (int i = 0; i < attesi.size(); ++i) {
            b.integer(i);
            const QVariant& v = attesi[i];
            if (v.isNull())
                b.null();
            else if (v.typeId() == QMetaType::Int)
                b.value(v);
            else
                b.text(v.toString());
            b.endRow();
        }
        b.finish();
    }
    db::Query q = c_->query(QStringLiteral("SELECT N, T FROM Testi ORDER BY N"));
    for (int i = 0; i < attesi.size(); ++i) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(1).isNull(), attesi[i].isNull()) << i;
        EXPECT_EQ(q.text(1), attesi[i].toString()) << i;
    }
    EXPECT_FALSE(q.next());
}

// A bulk write of many rows leaves the table's statistics taken, on both kinds,
// a temporary work table's included (the server's own analysis never visits
// those, a file database takes none by itself); a few rows leave them as they
// were.
TEST_P(DbKinds, ABulkWriteOfManyRowsLeavesTheStatisticsTaken) {
    const QString tipo = c_->dialect().columnType(FieldType::Long);
    c_->exec(QStringLiteral("CREATE TEMP TABLE TmpMolte (N %1)").arg(tipo));
    c_->exec(QStringLiteral("CREATE TEMP TABLE TmpPoche (N %1)").arg(tipo));
    for (const auto& [tabella, righe] :
         {std::pair{QStringLiteral("TmpMolte"), 5000}, std::pair{QStringLiteral("TmpPoche"), 4999}}) {
        db::BulkInsert b(*c_, tabella, {QStringLiteral("N")});
        for (int i = 0; i < righe; ++i) b.integer(i).endRow();
        b.finish();
    }
    auto stimate = [&](const QString& t) {
        if (GetParam() == DbKind::File) {
            // The rows the statistics count, first in the table's line.
            const QString stat =
                c_->scalar(QStringLiteral("SELECT stat FROM temp.sqlite_stat1 WHERE tbl = ?"), {t})
                    .toString();
            return stat.section(u' ', 0, 0).toLongLong();
        }
        return c_->scalarInt(
            QStringLiteral("SELECT CAST(reltuples AS BIGINT) FROM pg_class WHERE oid = '%1'::regclass")
                .arg(t.toLower()));
    };
    EXPECT_EQ(stimate(QStringLiteral("TmpMolte")), 5000);
    EXPECT_LE(stimate(QStringLiteral("TmpPoche")), 0);
}

// A file database without statistics has them taken when asked (as an entity
// is opened), over its tables and indexes; one that has them keeps them as they
// are; the server kind is left alone.
TEST_P(DbKinds, StatisticsMissingFromAFileAreTakenOnce) {
    c_->exec(QStringLiteral("CREATE TABLE Statistiche (N INTEGER, T VARCHAR(10))"));
    c_->exec(QStringLiteral("CREATE INDEX Statistiche_N ON Statistiche (N)"));
    for (int i = 0; i < 50; ++i)
        c_->exec(QStringLiteral("INSERT INTO Statistiche (N, T) VALUES (?, 'x')"), {i % 5});
    db::Statistiche::PrendiSeMancano(*c_);
    if (GetParam() != DbKind::File) GTEST_SKIP() << "the server takes its own";
    const auto stat = [&] {
        return c_->scalar(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE idx = 'Statistiche_N'"))
            .toString();
    };
    EXPECT_EQ(stat(), QStringLiteral("50 10"));
    // Taken: not taken again.
    for (int i = 0; i < 50; ++i)
        c_->exec(QStringLiteral("INSERT INTO Statistiche (N, T) VALUES (?, 'x')"), {i});
    db::Statistiche::PrendiSeMancano(*c_);
    EXPECT_EQ(stat(), QStringLiteral("50 10"));
    // Emptied: taken again.
    c_->exec(QStringLiteral("DELETE FROM sqlite_stat1"));
    db::Statistiche::PrendiSeMancano(*c_);
    EXPECT_EQ(stat(), QStringLiteral("100 2"));
}

// Rows written many at once are stored as the same values written one by one:
// texts with the characters the bulk load escapes, an empty text and a null, a
// missing date, booleans and amounts. A failing load throws and its transaction
// leaves nothing.
TEST_P(DbKinds, RowsWrittenAtOnceAreStoredAsRowsWrittenOneByOne) {
    const auto inBlocco = [&](const QString& tabella, const QStringList& cols, const QVariantList& valori) {
        db::BulkInsert b(*c_, tabella, cols);
        for (qsizetype i = 0; i < valori.size(); ++i) {
            b.value(valori[i]);
            if ((i + 1) % cols.size() == 0) b.endRow();
        }
        b.finish();
    };
    const QStringList colonne = {QStringLiteral("DataReg"), QStringLiteral("Importo"),
                                 QStringLiteral("Descrizione"), QStringLiteral("FlChiuso")};
    const QList<QVariantList> righe = {
        {QDate(2011, 3, 4), QVariant::fromValue(Amount::fromCents(-123456)),
         QStringLiteral("a\tb\\c\r\nd'e\"f"), true},
        {QVariant(), QVariant::fromValue(Amount()), QString(), false},
        {QDate(2011, 12, 31), QVariant::fromValue(Amount::fromRaw(1)), QStringLiteral(""), QVariant()},
        {QDate(2000, 1, 1), QVariant(), QStringLiteral("Città \\N € ok"), true}};
    QVariantList tutte;
    for (const QVariantList& r : righe) {
        db::RecordWriter w(*c_, QStringLiteral("Movimenti"));
        for (int i = 0; i < colonne.size(); ++i) w.set(colonne[i], r[i]);
        w.insert();
        tutte += r;
    }
    {
        db::Transaction t(*c_);
        inBlocco(QStringLiteral("Movimenti"), colonne, tutte);
        t.commit();
    }
    const auto leggi = [&](bool primi) {
        QList<QVariantList> out;
        db::Query q =
            c_->query(QStringLiteral("SELECT DataReg, Importo, Descrizione, FlChiuso FROM Movimenti ") +
                      (primi ? QStringLiteral("WHERE Id <= 4") : QStringLiteral("WHERE Id > 4")) +
                      QStringLiteral(" ORDER BY Id"));
        while (q.next())
            out.append({q.date(QStringLiteral("DataReg")), q.isNull(QStringLiteral("Importo")),
                        QVariant::fromValue(q.amount(QStringLiteral("Importo"))), q.value(2).isNull(),
                        q.text(QStringLiteral("Descrizione")), q.isNull(QStringLiteral("FlChiuso")),
                        q.flag(QStringLiteral("FlChiuso"))});
        return out;
    };
    const QList<QVariantList> attese = leggi(true), scritte = leggi(false);
    ASSERT_EQ(scritte.size(), 4);
    EXPECT_EQ(scritte, attese);
    EXPECT_EQ(scritte[0][4].toString(), QStringLiteral("a\tb\\c\r\nd'e\"f"));

    {
        db::Transaction t(*c_);
        inBlocco(QStringLiteral("Movimenti"), {QStringLiteral("Descrizione")}, {QStringLiteral("prima")});
        EXPECT_THROW(inBlocco(QStringLiteral("Movimenti"), {QStringLiteral("Manca")}, {1}),
                     InfrastructureError);
    }
    EXPECT_EQ(count(), 8);
    db::Transaction t(*c_);
    inBlocco(QStringLiteral("Movimenti"), {QStringLiteral("Descrizione")}, {QStringLiteral("dopo")});
    t.commit();
    EXPECT_EQ(count(), 9);
}

// Rows kept together reach the table at flush() as rows written one by one
// would: one insert for each set of fields, the identities in the order the rows
// were kept (also past the rows one statement takes), nothing before flush(), and
// nothing of them after a failed flush undone with its transaction.
TEST_P(DbKinds, RowsKeptTogetherAreStoredAsRowsWrittenOneByOne) {
    const Amount a = Amount::fromCents(-123456);
    const QList<QVariantList> righe = {{QDate(2011, 3, 4), QVariant::fromValue(a), QStringLiteral("a'b")},
                                       {QVariant(), QVariant(), QStringLiteral("due")},
                                       {QDate(2011, 12, 31), QVariant::fromValue(Amount()), QString()},
                                       {QVariant(), QVariant(), QStringLiteral("quattro")}};
    // Rows 2 and 4 leave out the date and the amount: another set of fields.
    const auto scrivi = [&](db::RecordWriter& w, const QVariantList& r) {
        w.clear();
        if (!r[0].isNull()) w.set(QStringLiteral("DataReg"), r[0]).set(QStringLiteral("Importo"), r[1]);
        w.set(QStringLiteral("Descrizione"), r[2]).set(QStringLiteral("FlChiuso"), true);
    };
    QList<qint64> attesi;
    for (const QVariantList& r : righe) {
        db::RecordWriter w(*c_, QStringLiteral("Movimenti"));
        scrivi(w, r);
        attesi << w.insert(QStringLiteral("Id"));
    }
    QStringList istruzioni;
    db::osservaIstruzioni([&](db::Connection&, const QString& sql, const QVariantList&) {
        if (sql.startsWith(u"INSERT")) istruzioni << sql;
    });
    std::vector<qint64> dati;
    {
        db::RecordWriter w(*c_, QStringLiteral("Movimenti"), db::RecordWriter::Rows::Together);
        for (const QVariantList& r : righe) {
            scrivi(w, r);
            EXPECT_EQ(w.insert(QStringLiteral("Id")), 0);
        }
        EXPECT_EQ(w.kept(), 4);
        EXPECT_EQ(count(), 4);
        dati = w.flush();
        EXPECT_EQ(w.kept(), 0);
    }
    db::osservaIstruzioni({});
    // The database numbers its rows: the runs of equal fields keep their order.
    EXPECT_EQ(istruzioni.size(), 4) << istruzioni.join(u'\n').toStdString();
    ASSERT_EQ(dati.size(), 4u);
    const auto riga = [&](qint64 id) {
        db::Query q = c_->query(
            QStringLiteral("SELECT DataReg, Importo, Descrizione, FlChiuso FROM Movimenti WHERE Id = ?"),
            {id});
        EXPECT_TRUE(q.next());
        return QVariantList{q.date(QStringLiteral("DataReg")), q.isNull(QStringLiteral("Importo")),
                            QVariant::fromValue(q.amount(QStringLiteral("Importo"))),
                            q.text(QStringLiteral("Descrizione")), q.flag(QStringLiteral("FlChiuso"))};
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_GT(dati[size_t(i)], attesi.last());
        EXPECT_EQ(riga(dati[size_t(i)]), riga(attesi[i])) << i;
    }

    // Without an identity the rows of the same fields go by one statement, and
    // more rows than one statement takes are numbered in their order.
    istruzioni.clear();
    db::osservaIstruzioni([&](db::Connection&, const QString& sql, const QVariantList&) {
        if (sql.startsWith(u"INSERT")) istruzioni << sql;
    });
    {
        db::RecordWriter w(*c_, QStringLiteral("Movimenti"), db::RecordWriter::Rows::Together);
        for (const QVariantList& r : righe) {
            scrivi(w, r);
            w.insert();
        }
        w.flush();
    }
    db::osservaIstruzioni({});
    EXPECT_EQ(istruzioni.size(), 2) << istruzioni.join(u'\n').toStdString();
    EXPECT_EQ(count(), 12);
    {
        db::RecordWriter w(*c_, QStringLiteral("Movimenti"), db::RecordWriter::Rows::Together);
        for (int i = 0; i < 1203; ++i)
            w.set(QStringLiteral("Descrizione"), QString::number(i)).insert(QStringLiteral("Id"));
        dati = w.flush();
    }
    ASSERT_EQ(dati.size(), 1203u);
    for (int i : {0, 499, 500, 1202})
        EXPECT_EQ(
            c_->scalar(QStringLiteral("SELECT Descrizione FROM Movimenti WHERE Id = ?"), {dati[size_t(i)]})
                .toString(),
            QString::number(i));

    // A failed flush: what the transaction wrote is undone with it.
    const qint64 prima = count();
    {
        db::Transaction t(*c_);
        db::RecordWriter w(*c_, QStringLiteral("Movimenti"), db::RecordWriter::Rows::Together);
        w.set(QStringLiteral("Descrizione"), QStringLiteral("buona")).insert();
        w.clear();
        w.set(QStringLiteral("Manca"), 1).insert();
        EXPECT_THROW(w.flush(), InfrastructureError);
    }
    EXPECT_EQ(count(), prima);
}

// A failing statement is reported by the call that ran it, with the statement
// that names its table, on both kinds: an insert, a record written, a bulk write;
// the statements before it in the transaction ran, and nothing of a failure is
// left for a later statement or the commit.
TEST_P(DbKinds, AFailureIsReportedAtTheCallThatRanIt) {
    const Dialect& d = c_->dialect();
    c_->exec(QStringLiteral("CREATE TABLE Chiavi (N %1 NOT NULL PRIMARY KEY, T %2)")
                 .arg(d.columnType(FieldType::Long), d.columnType(FieldType::Text, 20)));
    c_->exec(QStringLiteral("INSERT INTO Chiavi (N, T) VALUES (1, 'a')"));
    const auto alla = [&](const std::function<void()>& passo) {
        QString istruzione;
        try {
            db::Transaction t(*c_);
            c_->exec(QStringLiteral("INSERT INTO Chiavi (N) VALUES (2)"));
            try {
                passo();
            } catch (const InfrastructureError& e) {
                istruzione = e.statement();
                return istruzione;
            }
            ADD_FAILURE() << "no failure";
            t.commit();
        } catch (const InfrastructureError& e) {
            ADD_FAILURE() << "told later: " << e.text().toStdString();
        }
        return istruzione;
    };
    EXPECT_TRUE(
        alla([&] {
            c_->exec(QStringLiteral("INSERT INTO Chiavi (N, T) VALUES (?, ?)"), {1, QStringLiteral("x")});
        }).contains(QStringLiteral("Chiavi")));
    EXPECT_TRUE(alla([&] {
                    db::RecordWriter(*c_, QStringLiteral("Chiavi")).set(QStringLiteral("N"), 1).insert();
                }).contains(QStringLiteral("Chiavi")));
    for (const int righe : {3, 1200}) {
        SCOPED_TRACE(righe);
        EXPECT_TRUE(
            alla([&] {
                db::BulkInsert b(*c_, QStringLiteral("Chiavi"), {QStringLiteral("N"), QStringLiteral("T")});
                for (int i = 0; i < righe; ++i) b.integer(i == righe - 1 ? 1 : 100 + i).null().endRow();
                b.finish();
            }).contains(QStringLiteral("Chiavi")));
    }
    // Every failure undone with its transaction, the connection goes on.
    EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Chiavi")), 1);
    {
        db::Transaction t(*c_);
        c_->exec(QStringLiteral("INSERT INTO Chiavi (N) VALUES (2)"));
        t.commit();
    }
    EXPECT_EQ(c_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Chiavi")), 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DbKinds, SORVANE_BOTH_KINDS, KindName());

TEST(Db, OpeningAMissingFileFailsClearly) {
    try {
        db::Connection::open(db::ConnectionOptions::sqlite(QStringLiteral("/nonexistent/Ditte.db")));
        FAIL();
    } catch (const InfrastructureError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("/nonexistent/Ditte.db")));
    }
}

}  // namespace
