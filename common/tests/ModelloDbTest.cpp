/*
 * Checks that CreaDaModello calls its maker once to build a template and then fills new targets
 * from that template. copia picks a fresh target with bersaglio, passes crea as the maker and
 * opens the result. The maker notes the options it receives in fatti_, so the size of that list is
 * the number of calls. Server targets are also listed in nomiServer_, which TearDown uses to drop
 * them before it removes the template; file copies go with the temporary folder.
 */
#include "common/testing/ModelloDb.h"
#include "common/testing/TestDb.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Copies of a small template of a kind of this run's own (removed at the end),
// made by a maker that counts its calls.
class ModelloDb : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        // The process id keeps the templates of test runs going on at the same time apart.
        tipo_ = QStringLiteral("t%1").arg(QCoreApplication::applicationPid());
    }
    void TearDown() override {
        for (const QString& n : nomiServer_) testing_db::dropServerDatabase(n);
        testing_db::RimuoviModello(tipo_, GetParam());
    }
    db::ConnectionOptions bersaglio(const QString& nome) {
        if (GetParam() == DbKind::File)
            return db::ConnectionOptions::sqlite(dir_.filePath(nome + QStringLiteral(".db")), true);
        db::ConnectionOptions o = *testing_db::pgServer();
        o.database = QStringLiteral("sorvane_copia_%1_%2").arg(QCoreApplication::applicationPid()).arg(nome);
        // Clears a database of the same name that an earlier run may have left behind, so the
        // target is new.
        testing_db::dropServerDatabase(o.database);
        nomiServer_ << o.database;
        return o;
    }
    // The maker: a new database with one table and one row.
    void crea(const db::ConnectionOptions& o) {
        fatti_ << o;
        // A server database has to exist before it can be opened.
        if (o.kind == DbKind::Server) testing_db::createServerDatabase(o.database);
        auto c = db::Connection::open(o);
        c->exec(QStringLiteral("CREATE TABLE Voci (Testo VARCHAR(20))"));
        c->exec(QStringLiteral("INSERT INTO Voci (Testo) VALUES ('modello')"));
    }
    std::unique_ptr<db::Connection> copia(const QString& nome) {
        const db::ConnectionOptions o = bersaglio(nome);
        testing_db::CreaDaModello(tipo_, o, [this](const db::ConnectionOptions& x) { crea(x); });
        return db::Connection::open(o);
    }
    static qint64 voci(db::Connection& c) { return c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM Voci")); }

    QString tipo_;
    QTemporaryDir dir_;
    QStringList nomiServer_;
    QList<db::ConnectionOptions> fatti_;
};

TEST_P(ModelloDb, TheTemplateIsMadeOnceAndEveryCopyStartsFromIt) {
    auto a = copia(QStringLiteral("a"));
    auto b = copia(QStringLiteral("b"));
    ASSERT_EQ(fatti_.size(), 1);  // the template, under a name of its own
    EXPECT_NE(fatti_[0].kind == DbKind::File ? fatti_[0].path : fatti_[0].database,
              GetParam() == DbKind::File ? a->options().path : a->options().database);
    EXPECT_EQ(voci(*a), 1);
    a->exec(QStringLiteral("INSERT INTO Voci (Testo) VALUES ('solo a')"));
    // Still one row: what is written to one copy does not reach another.
    EXPECT_EQ(voci(*b), 1);
    auto c = copia(QStringLiteral("c"));
    // Made after the first copy gained a row, so the source is the untouched template and not that
    // copy.
    EXPECT_EQ(voci(*c), 1);
    EXPECT_EQ(fatti_.size(), 1);
}

TEST_P(ModelloDb, AnExistingTargetIsLeftToTheMaker) {
    const db::ConnectionOptions o = bersaglio(QStringLiteral("esiste"));
    if (GetParam() == DbKind::File) {
        QFile f(o.path);
        // Opening for writing is enough to create an empty file, which counts as an existing
        // target.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    } else {
        testing_db::createServerDatabase(o.database);
    }
    EXPECT_ANY_THROW(testing_db::CreaDaModello(tipo_, o, [this](const db::ConnectionOptions& x) {
        fatti_ << x;
        throw std::runtime_error("esiste già");
    }));
    ASSERT_EQ(fatti_.size(), 1);
    // Here the maker is given the target itself, not a template, and its exception reaches the
    // caller.
    EXPECT_EQ(fatti_[0].path, o.path);
    EXPECT_EQ(fatti_[0].database, o.database);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ModelloDb, SORVANE_BOTH_KINDS, KindName());

}  // namespace
