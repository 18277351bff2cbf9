// The parent bands of the collections grid over a work table of the MAV modes:
// mode 9 counts a payment spread over several assessment rows once, mode 10
// every row; the flows newest first, their rows below them.

#include "collections/BandeRiscossioni.h"
#include "collections/tests/RiscossioniProva.h"
#include "common/db/TabelleLavoro.h"
#include "common/grid/GridBuffer.h"

using namespace Qt::StringLiterals;

namespace {

// Fills the work table with known MAV rows, loads it into a grid buffer under the bands of a mode
// and checks the flow totals; a plain test then checks the columns without a database. tabellaMAV
// has to run before riga, which inserts the rows that flussi loads and renders as text, one string
// per flow. TotaliFlusso is checked against a table changed after the load.
class GrigliaRiscossioniBande : public prova::RiscossioniProva {
  protected:
    // TmpAccRiscMAV as the MAV readings make it.
    void tabellaMAV() { db::creaTabellaLavoro(c(), u"TmpAccRiscMAV"_s); }
    // ProgQP identifies the payment, NumReg and Progressivo the assessment row, so one payment
    // spread over two rows shares its progQP. The amount is in whole euros: 100 reads back as
    // 100.00.
    void riga(const QString& mav, int progQP, int numReg, int progressivo, qint64 incassato, QDate vers) {
        c().exec(
            u"INSERT INTO TmpAccRiscMAV (ID, CliFor, Anno, NumReg, Progressivo, MAV, ProgQP, Incassato, "
            u"DataVers) "
            u"VALUES (?, 1, 2024, ?, ?, ?, ?, ?, ?)"_s,
            {++id_, numReg, progressivo, mav, progQP, QVariant::fromValue(prova::eur(incassato)), vers});
    }
    // A string holds the flow's MAV, payment count, total and number of rows below it, as in "A 2
    // 130.00 3". The test does not sort, so the order checked is the one the bands give.
    QStringList flussi(int modo) {
        GridBuffer b;
        b.setBands(Riscossioni::BandeGriglia(modo, {}));
        b.load(&c());
        QStringList r;
        for (GridRow p : b.topRows())
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(p.value(u"MAV"_s).toString())
                     .arg(p.value(u"TotMAV"_s).toInt())
                     .arg(GridBuffer::amountOf(p.value(u"TotIncassato"_s)).toPlain())
                     .arg(p.children(1).size());
        return r;
    }
    int id_ = 0;
};

TEST_P(GrigliaRiscossioniBande, MavFlowsCountEachPaymentOnceInMode9) {
    tabellaMAV();
    // Payment 7 of MAV "A" is spread over two rows of one assessment.
    riga(u"A"_s, 7, 3, 1, 100, QDate(2024, 5, 1));
    // Same payment, same amount: mode 9 counts 100 + 30 = 130.00 over 2 payments, mode 10 100 +
    // 100 + 30 = 230.00 over 3 rows.
    riga(u"A"_s, 7, 3, 2, 100, QDate(2024, 5, 1));
    riga(u"A"_s, 8, 4, 1, 30, QDate(2024, 5, 2));
    riga(u"B"_s, 9, 5, 1, 20, QDate(2024, 6, 1));
    EXPECT_EQ(flussi(9), (QStringList{u"B 1 20.00 1"_s, u"A 2 130.00 3"_s}));
    EXPECT_EQ(flussi(10), (QStringList{u"B 1 20.00 1"_s, u"A 3 230.00 3"_s}));
}

TEST_P(GrigliaRiscossioniBande, AFlowsTotalsAreReadAgain) {
    tabellaMAV();
    riga(u"A"_s, 7, 3, 1, 100, QDate(2024, 5, 1));
    GridBuffer b;
    b.setBands(Riscossioni::BandeGriglia(10, {}));
    b.load(&c());
    GridRow p = b.topRow(0);
    c().exec(u"UPDATE TmpAccRiscMAV SET Incassato = ?"_s, {QVariant::fromValue(prova::eur(60))});
    // The row was loaded at 100.00 and still holds that; 60.00 can only come from a new read of
    // the table.
    const QVariantMap t = Riscossioni::TotaliFlusso(c(), 10, p);
    // Either spelling of the key is accepted, so the check does not depend on the case in which
    // the column name comes back.
    EXPECT_EQ(GridBuffer::amountOf(t.value(u"totincassato"_s, t.value(u"TotIncassato"_s))), prova::eur(60));
    EXPECT_EQ(t.value(u"totmav"_s, t.value(u"TotMAV"_s)).toInt(), 1);
}

TEST(GrigliaRiscossioniColonne, ColumnsFollowTheModeAndTheYear) {
    using Riscossioni::BandeGriglia;
    // Looks in the last band, the one of the detail rows, and gives a default column when the key
    // is missing. The list must not be empty, because back() needs an element.
    const auto colonna = [](const QVector<GridBand>& b, const QString& k) {
        for (const GridColumn& c : b.back().columns)
            if (c.key == k) return c;
        return GridColumn();
    };
    const QVector<GridBand> otto = BandeGriglia(8, {});
    ASSERT_EQ(otto.size(), 1);
    EXPECT_EQ(otto[0].keyColumns, (QStringList{u"CliFor"_s, u"Anno"_s, u"NumReg"_s, u"Progressivo"_s}));
    EXPECT_EQ(otto[0].lines, 2);
    // TmpAccRisc has no source amount, date or note: not shown.
    for (const char* k : {"FlNuovo", "DataVers", "Nota", "IUV"})
        EXPECT_TRUE(colonna(otto, QString::fromLatin1(k)).hidden) << k;
    EXPECT_TRUE(colonna(otto, u"CodCdR"_s).hidden);
    EXPECT_FALSE(colonna(BandeGriglia(8, {true, false, false, false}), u"CodCdR"_s).hidden);
    EXPECT_EQ(colonna(otto, u"DescrizioneR"_s).width, 60);
    EXPECT_EQ(colonna(BandeGriglia(12, {}), u"DescrizioneR"_s).width, 38);
    EXPECT_TRUE(colonna(BandeGriglia(12, {}), u"Riscosso"_s).locked);
    EXPECT_FALSE(colonna(BandeGriglia(12, {}), u"DataVers"_s).locked);
    const QVector<GridBand> abbuoni = BandeGriglia(14, {}, true);
    EXPECT_EQ(colonna(abbuoni, u"Riscosso"_s).caption, u"Abbuono"_s);
    EXPECT_EQ(colonna(abbuoni, u"DataVers"_s).caption, u"Data Abbuono"_s);
    EXPECT_EQ(abbuoni[0].columns.back().caption, u"Contabilizza l'incasso"_s);
    EXPECT_EQ(BandeGriglia(11, {}).front().columns.size(), 5);
    // Mode 15 has no bands here; its list belongs to ucoConfigurazioneImportazioni.
    EXPECT_TRUE(BandeGriglia(15, {}).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, GrigliaRiscossioniBande, SORVANE_BOTH_KINDS, KindName());

}  // namespace
