// The received-invoice list's rows: the certified mailbox's statement and the
// web service's list laid out in tmpFPApassive, on either kind; the batch
// print's PDF name.
#include "charts/tests/EnteProva.h"
#include "common/testing/RunDiProva.h"
#include "einvoice_window/ElencoFatturePassive.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
namespace efp = ElencoFatturePassive;

namespace {

class frmFPA_WS : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2024);
    }
    db::Connection& c() { return ente_->c(); }
    QStringList elenco(bool reg, bool prot, int anno) {
        QVariantList b;
        db::Query q = c().query(efp::SqlCasella(reg, prot, anno, b), b);
        QStringList out;
        while (q.next()) out << q.text(u"NomeFile"_s);
        return out;
    }
    testing_run::RunDiProva run_;
    std::unique_ptr<prova::EnteProva> ente_;
};

TEST_P(frmFPA_WS, MailboxRowsByYearAndState) {
    const QVariant nulla(QMetaType::fromType<QString>());
    const QList<QVariantList> righe = {
        // SdI date in 2023, invoice in 2024
        {1, u"a.xml"_s, QDate(2023, 12, 30), QDate(2024, 1, 5), nulla, nulla, u"M"_s},
        {2, u"b.xml"_s, QDate(2024, 1, 1), QDate(2023, 12, 20), u"R1"_s, nulla, u"B"_s},  // registered
        {3, u"c.xml"_s, QDate(2024, 2, 1), QDate(2024, 1, 31), nulla, u"P1"_s, u"A"_s},   // protocolled
        {4, u"d.xml"_s, QDate(2023, 5, 1), QDate(2023, 4, 1), nulla, nulla, u"Z"_s},      // another year
    };
    for (const QVariantList& r : righe)
        c().exec(
            u"INSERT INTO FpaSdi (IdFpaSdi, NomeFile, DataSdi, DataFat, NumReg, NumProt, Mittente) "
            u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
            r);
    EXPECT_EQ(elenco(false, false, 2024), (QStringList{u"a.xml"_s, u"b.xml"_s, u"c.xml"_s}));
    EXPECT_EQ(elenco(true, false, 2024), (QStringList{u"a.xml"_s, u"c.xml"_s}));
    EXPECT_EQ(elenco(true, true, 2024), (QStringList{u"a.xml"_s}));
    EXPECT_EQ(elenco(false, false, 2000), (QStringList{u"d.xml"_s, u"a.xml"_s, u"b.xml"_s, u"c.xml"_s}));
}

TEST_P(frmFPA_WS, ServiceListIntoTheWorkTable) {
    efp::FileServizio tre{u"UFABCD"_s, u"IT01_TRE.xml"_s, u"  Ditta Srl "_s, 77, 5, 3, QDate(2024, 3, 2), {}};
    tre.Corpi = {{u"F1"_s, u"2024-03-01"_s, {}, u"0000-00-00"_s, {}, {}, Amount::fromCents(12200), 2},
                 {u"F2"_s, u"2024-03-01"_s, {}, {}, u"R9"_s, u"2024-03-05"_s, {}, 0},
                 {u"F3"_s, u"2024-03-01"_s, {}, {}, {}, {}, {}, 0}};
    efp::FileServizio uno{u"UFZZZZ"_s, u"IT01_UNO.xml"_s, u"Altra"_s, 78, 1, 0, {}, {}};
    uno.Corpi = {{u"G1"_s, u"non data"_s, u"P5"_s, u"2024-03-09"_s, {}, {}, {}, 0}};
    efp::FileServizio registrato{u"UFABCD"_s, u"IT01_GIA.xml"_s, u"X"_s, 79, 0, 0, {}, {}};
    registrato.Corpi = {{u"H1"_s, u"2024-03-01"_s, {}, {}, {}, {}, {}, 0}};
    efp::Filtri f;
    f.soloDaRegistrare = true;
    f.idGiaRegistrati = {u"IT01_GIA"_s};
    EXPECT_EQ(efp::Riempi(c(), {tre, uno, registrato}, f), 2);
    {
        db::Query q = c().query(u"SELECT * FROM tmpFPApassive ORDER BY NomeFile"_s);
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.text(u"NomeFile"_s), u"IT01_TRE.xml"_s);
        EXPECT_EQ(q.toInt(u"Lotto"_s), 1);  // the second body is registered: the file ends there
        EXPECT_EQ(q.text(u"Mittente"_s), u"Ditta Srl"_s);
        EXPECT_EQ(q.text(u"StatoEsiti"_s), u"2"_s);  // the body's own outcome (file state 5)
        EXPECT_EQ(q.text(u"StatoArchiviazione"_s), u"3"_s);
        EXPECT_TRUE(q.isNull(u"DataProt"_s));
        EXPECT_EQ(q.amount(u"Importo"_s), Amount::fromCents(12200));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.toInt(u"Lotto"_s), 0);
        EXPECT_TRUE(q.isNull(u"DataFat"_s));
        EXPECT_EQ(q.date(u"DataProt"_s), QDate(2024, 3, 9));
        EXPECT_FALSE(q.next());
    }
    // To protocol, one office: the protocolled body is left out, the other office too.
    f = {};
    f.daProtocollare = true;
    f.codiceUfficio = u"UFABCD"_s;
    EXPECT_EQ(efp::Riempi(c(), {tre, uno}, f), 3);
}

INSTANTIATE_TEST_SUITE_P(Tipi, frmFPA_WS, SORVANE_BOTH_KINDS, KindName());

TEST(frmFPA_WS_Pdf, NameFromSenderNumberAndDate) {
    EXPECT_EQ(efp::NomePdf(u"/tmp/pdf"_s, {}, u"Ditta S.r.l. & C"_s, u"F/12"_s, QDate(2025, 3, 5)),
              u"/tmp/pdf/DittaS.r.l.C_F12_05_03_2025.pdf"_s);
    EXPECT_EQ(efp::NomePdf(u"/tmp/pdf/"_s, u"Rossi"_s, u"X"_s, u"7"_s, QDate(2025, 12, 31)),
              u"/tmp/pdf/Rossi_7_31_12_2025.pdf"_s);
}

}  // namespace
