// The split of a collection row and the choice of a whole flow, on rows held in
// memory under a parent flow.

#include "collections/RigheRiscossione.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Takes whole euros and hands over cents, so eur(30) is an Amount of 3000 cents; a test needing a
// fraction of a euro cannot use it.
Amount eur(qint64 e) {
    return Amount::fromCents(e * 100);
}
QVariant v(qint64 e) {
    return QVariant::fromValue(eur(e));
}

// The order matters: in-memory rows are lists matched to these names by position, so a column
// added or moved here needs the same change in the list that Flusso builds.
const QStringList kColonne = {u"MAV"_s,       u"ID"_s,       u"CliFor"_s,      u"NumReg"_s,
                              u"NumRegRes"_s, u"FlNuovo"_s,  u"Nota"_s,        u"FlContabilizza"_s,
                              u"Incassato"_s, u"Riscosso"_s, u"DaRiscuotere"_s};

// One MAV flow with its rows (each: ID, NumReg, FlNuovo, Nota, amount).
struct Flusso {
    GridBuffer b;
    explicit Flusso(const QVector<QVariantList>& righe) {
        // The band holds a single parent row whose MAV is "A". The child rows carry the same "A",
        // which is what puts them under it.
        GridBand testa = GridBand::inMemory(u"Flussi"_s, {u"MAV"_s}, {{u"A"_s}});
        QVector<QVariantList> r;
        // Follows the order of kColonne: CliFor is 1 in every row, NumRegRes stays null and
        // FlContabilizza starts false. The one amount x[4] fills Incassato, Riscosso and
        // DaRiscuotere alike, so a test that needs them to differ changes one afterwards.
        for (const QVariantList& x : righe)
            r << QVariantList{u"A"_s, x[0], 1, x[1], QVariant(), x[2], x[3], false, x[4], x[4], x[4]};
        GridBand figli = GridBand::inMemory(u"Righe"_s, kColonne, r);
        figli.keyColumns = {u"ID"_s};
        for (const char* k : {"Incassato", "Riscosso", "DaRiscuotere"})
            figli.columns << GridColumn(QString::fromLatin1(k)).importo();
        for (const char* k : {"FlNuovo", "FlContabilizza"})
            figli.columns << GridColumn(QString::fromLatin1(k)).flag();
        for (const char* k : {"ID", "CliFor", "NumReg", "NumRegRes"})
            figli.columns << GridColumn(QString::fromLatin1(k)).intero();
        figli.columns << GridColumn(u"Nota"_s) << GridColumn(u"MAV"_s);
        // An index into the list given to setBands, where testa comes first; children(1) in
        // righe() counts the same way, so reordering the bands breaks both.
        figli.parent = 0;
        figli.parentKeys = figli.childKeys = {u"MAV"_s};
        b.setBands({testa, figli});
        b.load(nullptr);
    }
    GridRow padre() { return b.topRow(0); }
    // Asks the buffer for the children at each call, so a row added by a split shows up in the
    // next call but not in a list taken earlier.
    QVector<GridRow> righe() { return padre().children(1); }
};

TEST(GrigliaRiscossioniDivisione, ASplitOfZeroOrAboveThePaymentChangesNothing) {
    // An absent amount and a zero one are refused quietly, with the error flag left false; 101
    // against a payment of 100 is refused with the flag set.
    for (const auto& [quanto, errato] :
         {std::pair{std::optional<Amount>(), false}, std::pair{std::optional<Amount>(Amount()), false},
          std::pair{std::optional<Amount>(eur(101)), true}}) {
        // Built anew for each case, so a refused split that did leave a trace could not spill into
        // the next one.
        Flusso f({{7, 3, false, QString(), v(100)}});
        bool e = false;
        EXPECT_FALSE(Riscossioni::DividiRiga(f.b, f.righe()[0], 10, quanto, &e));
        EXPECT_EQ(e, errato);
        ASSERT_EQ(f.righe().size(), 1);
        EXPECT_EQ(GridBuffer::amountOf(f.righe()[0].value(u"DaRiscuotere"_s)), eur(100));
        // Goes further than the amount check: the refusal must not even mark the row as edited.
        EXPECT_FALSE(f.righe()[0].hasChanges());
    }
}

TEST(GrigliaRiscossioniDivisione, TheSplitRowKeepsTheRestAndTheNewOneThePart) {
    Flusso f({{7, 3, false, QString(), v(100)}});
    const std::optional<GridRow> nuova = Riscossioni::DividiRiga(f.b, f.righe()[0], 10, eur(30));
    ASSERT_TRUE(nuova);
    const QVector<GridRow> r = f.righe();
    ASSERT_EQ(r.size(), 2);
    // In mode 10 the three amounts move together: 100 split by 30 leaves 70 on the old row and
    // puts 30 on the new one, so each column still adds up to 100.
    for (const char* k : {"Incassato", "Riscosso", "DaRiscuotere"}) {
        EXPECT_EQ(GridBuffer::amountOf(r[0].value(QString::fromLatin1(k))), eur(70)) << k;
        EXPECT_EQ(GridBuffer::amountOf(nuova->value(QString::fromLatin1(k))), eur(30)) << k;
    }
    // The new row needs an ID of its own, since ID is the key column of the band: row 7 gives
    // 1000007. NumReg is copied, so both parts stay on assessment 3.
    EXPECT_EQ(nuova->value(u"ID"_s).toLongLong(), 1000007);
    EXPECT_EQ(nuova->value(u"NumReg"_s).toInt(), 3);

    // The whole payment: the split row is left with nothing.
    Flusso g({{8, 4, false, QString(), v(50)}});
    ASSERT_TRUE(Riscossioni::DividiRiga(g.b, g.righe()[0], 10, eur(50)));
    EXPECT_TRUE(GridBuffer::amountOf(g.righe()[0].value(u"DaRiscuotere"_s)).isZero());
}

TEST(GrigliaRiscossioniDivisione, Mode13TakesThePartFromWhatIsCollected) {
    Flusso f({{7, 3, false, QString(), v(100)}});
    // Makes Riscosso differ from the other two amounts, so the results show which one the part is
    // taken from: 80 - 30 gives 50, while 100 - 30 would give 70.
    f.righe()[0].setValue(u"Riscosso"_s, v(80));
    ASSERT_TRUE(Riscossioni::DividiRiga(f.b, f.righe()[0], 13, eur(30)));
    const GridRow r = f.righe()[0];
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"Riscosso"_s)), eur(50));
    // DaRiscuotere started at 100 and now equals the reduced Riscosso, whereas Incassato keeps the
    // full payment.
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"DaRiscuotere"_s)), eur(50));
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"Incassato"_s)), eur(100));
}

TEST(GrigliaRiscossioniFlusso, TheToggleChoosesOnlyRowsItMay) {
    Flusso f({{1, QVariant(), false, u"Pagatore non trovato"_s, v(10)},         // no assessment, a note
              {2, 5, false, QString(), v(20)},                                  // an assessment
              {3, QVariant(), true, QString(), v(30)},                          // makes its assessment
              {4, 6, false, u"L'importo da riscuotere è inferiore"_s, v(40)},   // a note
              {5, 6, false, u"L'importo da riscuotere è inferiore"_s, v(5)}});  // split from it
    // Stands in for the caller's knowledge of which rows came from a split. Rows 4 and 5 have the
    // same assessment and the same note, so this answer alone lets 5 be chosen and keeps 4 out.
    const auto divisa = [](const GridRow& r) { return r.value(u"ID"_s).toInt() == 5; };
    EXPECT_EQ(Riscossioni::CambiaFlusso(f.b, f.padre(), 1, true, divisa), 3);
    QList<int> scelte;
    for (const GridRow& r : f.righe())
        if (r.value(u"FlContabilizza"_s).toBool()) scelte << r.value(u"ID"_s).toInt();
    EXPECT_EQ(scelte, (QList<int>{2, 3, 5}));
    // Switching off returns 3 as well, for the same three rows, and no row is left chosen.
    EXPECT_EQ(Riscossioni::CambiaFlusso(f.b, f.padre(), 1, false, divisa), 3);
    for (const GridRow& r : f.righe()) EXPECT_FALSE(r.value(u"FlContabilizza"_s).toBool());
}

}  // namespace
