// The certificate's payees: keys that are never handed out twice, look-ups by
// key and by position; the work table made anew whatever stood before.

#include "charts/tests/EnteProva.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "withholding/claCU.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

TEST(claCU, KeysGrowAcrossDeletesAndRemoveAll) {
    claCUDettagli c;
    EXPECT_EQ(c.AddNew(), u"R00001"_s);
    EXPECT_EQ(c.AddNew(), u"R00002"_s);
    EXPECT_EQ(c.AddNew(), u"R00003"_s);
    c.Delete(u"R00002"_s);
    EXPECT_EQ(c.Count(), 2);
    EXPECT_EQ(c.Item(2).ID(), u"R00003"_s);  // positions close up
    // Emptying the list leaves the counter alone: the next key is R00004, so no old key comes back
    // for a new payee.
    c.RemoveAll();
    EXPECT_EQ(c.Count(), 0);
    EXPECT_EQ(c.AddNew(), u"R00004"_s);
    EXPECT_EQ(c.Count(), 1);
    EXPECT_THROW(c.Item(u"R00001"_s), std::out_of_range);
    // Positions run from 1 to Count(), which is 1 here: both 2 and 0 are out of range.
    EXPECT_THROW(c.Item(2), std::out_of_range);
    EXPECT_THROW(c.Delete(0), std::out_of_range);
}

TEST(claCU, ItemByPositionAndByKeyIsTheSameDetail) {
    claCUDettagli c;
    c.AddNew();
    c.AddNew();
    // Addresses are compared, so both look-ups must lead to the same object and not to equal
    // copies.
    EXPECT_EQ(&c.Item(1), &c.Item(u"R00001"_s));
    EXPECT_EQ(&c.Item(2), &c.Item(u"R00002"_s));
    c.Delete(1);
    // With the first detail deleted, position 1 passes to R00002, whose key stays as it was.
    EXPECT_EQ(&c.Item(1), &c.Item(u"R00002"_s));
    // Insertion order is the order of every loop.
    c.AddNew();
    QStringList chiavi;
    for (const auto& d : c) chiavi << d->ID();
    EXPECT_EQ(chiavi, (QStringList{u"R00002"_s, u"R00003"_s}));
}

TEST(claCU, TheKeyIsSetOnce) {
    claCUDettaglio d;
    d.setID(u"R00007"_s);
    // The second call is ignored without an error.
    d.setID(u"R00008"_s);
    EXPECT_EQ(d.ID(), u"R00007"_s);
}

// A counter past 32,767 keeps handing out keys in order.
TEST(claCU, TheCounterDoesNotWrapAt16Bits) {
    claCUDettagli c;
    QString k;
    // 32769 is two past the largest signed 16-bit value, and five digits still hold it.
    for (int i = 0; i < 32769; ++i) k = c.AddNew();
    EXPECT_EQ(k, u"R32769"_s);
    EXPECT_EQ(c.Count(), 32769);
}

class TabellaTmpCU : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam());
    }
    db::Connection& c() { return ente_->c(); }
    testing_run::RunDiProva run_;
    UseScriptedPrompt prompt_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(TabellaTmpCU, CreaTmpCUReplacesATableOfAnyShape) {
    c().exec(u"CREATE TEMPORARY TABLE TmpCU (Altro INTEGER)"_s);
    c().exec(u"INSERT INTO TmpCU (Altro) VALUES (1)"_s);
    // The row and the column Altro made above must both be gone, so emptying the old table would
    // not be enough.
    ASSERT_TRUE(claCU::CreaTmpCU(c()));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpCU"_s), 0);
    auto q = c().query(u"SELECT * FROM TmpCU"_s);
    const QStringList colonne = q.columnNames();
    EXPECT_EQ(colonne.size(), 49);
    EXPECT_EQ(colonne.first().toLower(), u"progressivo"_s);
    // Compared without regard to case, so the test does not depend on how a database spells the
    // names.
    EXPECT_TRUE(colonne.contains(u"importons_rc"_s, Qt::CaseInsensitive));
    EXPECT_TRUE(colonne.contains(u"TipoRapportoEP"_s, Qt::CaseInsensitive));
    // Again on the table it just made.
    EXPECT_TRUE(claCU::CreaTmpCU(c()));
    // Replacing the table is silent: neither call brings up a message.
    EXPECT_TRUE(prompt_->shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, TabellaTmpCU, SORVANE_BOTH_KINDS, KindName());
