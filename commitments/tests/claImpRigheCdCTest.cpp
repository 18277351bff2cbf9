/*
 * Tests the list of shares attached to commitment rows. Cerca reads the shares of one row and adds
 * them to those already in the list, giving each a key that belongs to the list and not to the
 * database. The key tests on AddNew need no database.
 */
#include "commitments/claImpRigheCdC.h"
#include "commitments/tests/ImpAccProva.h"

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

class claImpRigheCdCDb : public prova::ImpAccProva {};

TEST_P(claImpRigheCdCDb, CercaAppendsTheSharesOfEachRow) {
    testa(u"Impegni"_s, 2025, 1);
    for (int p : {1, 2, 3}) riga(u"ImpegniRighe"_s, 2025, 1, p, euro(100));
    // cdc1 is a QVariant so that a share can be stored with NULL in that column.
    auto quota = [&](int prog, int r, QVariant cdc1, const Amount& importo) {
        c().exec(
            u"INSERT INTO ImpegniRigheCdC (Anno, NumReg, Progressivo, Riga, CodCdC1, CodCdC2, CodCdC3, "
            u"Importo) "
            "VALUES (2025, 1, ?, ?, ?, 2, 3, ?)"_s,
            {prog, r, cdc1, QVariant::fromValue(importo)});
    };
    quota(1, 1, 1, euro(40));
    quota(1, 2, QVariant(), euro(60));  // no centre chosen reads as 0
    for (int r : {1, 2, 3}) quota(2, r, 9, euro(10));

    claImpRigheCdC l;
    ASSERT_EQ(l.Cerca(2025, 1, 3), claImpRigheCdC::EsitoCerca::Letto);
    // A row without shares is read successfully and adds nothing.
    EXPECT_EQ(l.Count(), 0);
    ASSERT_EQ(l.Cerca(2025, 1, 1), claImpRigheCdC::EsitoCerca::Letto);
    ASSERT_EQ(l.Cerca(2025, 1, 2), claImpRigheCdC::EsitoCerca::Letto);
    EXPECT_EQ(l.Count(), 5);
    QStringList chiavi;
    Amount totale;
    for (const auto& v : l) {
        chiavi << v->ID();
        totale = totale + v->Importo;
    }
    // Keys run on across calls, 2 shares of row 1 and then 3 of row 2, whereas the stored Riga
    // restarts at 1 for each row.
    EXPECT_EQ(chiavi, (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    // 40 + 60 + 3 x 10 = 130.
    EXPECT_EQ(totale, euro(130));
    EXPECT_EQ(l.Item(u"4"_s).CodCdC1, 9);
    int codici = 0;
    for (const auto& v : l) codici += v->CodCdC1 == 0 ? 1 : 0;
    EXPECT_EQ(codici, 1);

    // The shares go with their commitment row.
    c().exec(u"DELETE FROM ImpegniRighe WHERE Progressivo = 2"_s);
    // Of 5 shares the 3 of row 2 are gone, removed by the database along with the row.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM ImpegniRigheCdC"_s), 2);
}

TEST(claImpRigheCdC, KeysAndIdsAreNotReused) {
    claImpRigheCdC l;
    EXPECT_EQ(l.AddNew(), u"1"_s);
    l.Delete(1);
    EXPECT_EQ(l.AddNew(), u"2"_s);
    claImpRigaCdC& v = l.Item(u"2"_s);
    v.ID(u"9"_s);
    EXPECT_EQ(v.ID(), u"2"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, claImpRigheCdCDb, SORVANE_BOTH_KINDS, KindName());

}  // namespace
