/*
 * Checks how the amount settled on a liquidation is summed from payment and collection order rows
 * and written back to the financial rows of the journal entry. Tests store entries and orders,
 * then build with link() the key that joins a commitment row to an entry. ImportoSaldato and
 * ImportoLiquidato read totals for that key, while AggiornaImportoSaldato spreads the amount
 * carried in the link itself. The sum must therefore be put into the link before the update is
 * called; saldati() then reads the result back.
 */
#include "common/run/RunState.h"
#include "journal/ImportiCollegamento.h"
#include "journal/tests/GiornaleProva.h"

using namespace Qt::StringLiterals;
using prova::euro;
using prova::v;

namespace {

// The helpers write directly to the tables, so a test controls which commitment and which entry
// each row names.
class ImportoSaldato : public prova::GiornaleProva {
  protected:
    // Entry anno/num with one financial row per amount on commitment row annoI/impegno/1.
    void liquidazione(int anno, int num, int annoI, int impegno, const QList<Amount>& importi) {
        testata(num, QDate(anno, 2, 10), anno);
        int r = 0;
        // Rows are numbered from 1 in list order, the order saldati() reads them in. Each starts
        // with 7.00 already settled, so an expected zero proves that the update really overwrote
        // the row.
        for (const Amount& a : importi)
            c().exec(
                u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, ImportoSaldato, AnnoI, Impegno, "
                u"ProgressivoI) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"_s,
                {anno, num, ++r, v(a), v(Amount::fromCents(700)), annoI, impegno});
    }
    // A payment (collection) order of the year with one row on commitment row
    // annoI/impegno/1 that settles entry annoPN/numPN.
    void ordine(const QString& tipo, int num, int annoI, int impegno, int annoPN, int numPN,
                const Amount& importo) {
        // Any tipo other than "M" goes to the collection tables. Payment order 1 and collection
        // order 1 can coexist because they live in different tables.
        const QString testa = tipo == u"M"_s ? u"Mandati"_s : u"Reversali"_s;
        c().exec(u"INSERT INTO "_s + testa + u" (Anno, Serie, NumReg, DataReg) VALUES (2024, 1, ?, ?)"_s,
                 {num, QDate(2024, 3, 1)});
        c().exec(u"INSERT INTO "_s + testa +
                     u"Righe (Anno, Serie, NumReg, Importo, AnnoI, Impegno, ProgressivoI, AnnoPN, NumRegPN) "
                     u"VALUES (2024, 1, ?, ?, ?, ?, 1, ?, ?)"_s,
                 {num, v(importo), annoI, impegno, annoPN, numPN});
    }
    // Passing numRegRes makes the record a residue: it points to the number of the original
    // commitment and sets FlResiduo. Left out, the column is NULL and the flag 0.
    void impegno(int anno, int num, const QDate& data, QVariant numRegRes = {}) {
        c().exec(
            u"INSERT INTO Impegni (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Descrizione, FlChiuso) "
            u"VALUES (?, ?, ?, ?, ?, 'T', 0)"_s,
            {anno, num, numRegRes, numRegRes.isNull() ? 0 : 1, data});
    }
    QList<Amount> saldati(int anno, int num) {
        QList<Amount> s;
        db::Query q = c().query(
            u"SELECT ImportoSaldato FROM PrimaNotaFin WHERE Anno = ? AND NumReg = ? ORDER BY Riga"_s,
            {anno, num});
        while (q.next()) s << q.amount(u"ImportoSaldato"_s);
        return s;
    }
    // ImportoSaldato is not filled in here; a test that needs an amount to spread sets it
    // afterwards.
    static RigaFinCollegata link(int annoI, int impegno, int annoPN, int numPN) {
        RigaFinCollegata l;
        l.AnnoI = annoI;
        l.Impegno = impegno;
        l.ProgressivoI = 1;
        l.AnnoPN = annoPN;
        l.NumRegPN = numPN;
        return l;
    }
};

TEST_P(ImportoSaldato, PaymentAndCollectionRowsOfTheLiquidationAddUp) {
    liquidazione(2024, 5, 2024, 7, {euro(100)});
    ordine(u"M"_s, 1, 2024, 7, 2024, 5, euro(30));
    ordine(u"R"_s, 1, 2024, 7, 2024, 5, euro(20));
    ordine(u"M"_s, 2, 2024, 7, 2024, 6, euro(99));  // another liquidation
    // Payments and collections add up, 30 + 20 = 50. The 99 is on the same commitment but names
    // entry 6, so it stays out.
    EXPECT_EQ(ImportiCollegamento::ImportoSaldato(link(2024, 7, 2024, 5)), euro(50));
    EXPECT_EQ(ImportiCollegamento::ImportoSaldato(link(2024, 7, 2024, 9)), Amount());
    // The liquidated amount comes from the entry's own financial row, not from the orders.
    EXPECT_EQ(ImportiCollegamento::ImportoLiquidato(link(2024, 7, 2024, 5)), euro(100));
}

TEST_P(ImportoSaldato, SettledAmountSpreadsOverTheLinkRows) {
    struct Caso {
        QList<Amount> righe;
        Amount saldato;
        QList<Amount> attesi;
    };
    // Rows are filled in order, each up to its own amount: 100 over 60 and 60 gives 60 and 40.
    // What exceeds the rows is dropped, as with 150 on a single 100, and negative amounts mirror
    // this. A row equal to the settled amount goes before the filling, which would otherwise split
    // 100 over 60 and 100 into 60 and 40.
    const QList<Caso> casi{
        {{euro(100)}, euro(150), {euro(100)}},
        {{euro(-100)}, euro(-150), {euro(-100)}},
        {{euro(100)}, euro(40), {euro(40)}},
        {{euro(60), euro(60)}, euro(100), {euro(60), euro(40)}},
        {{euro(60), euro(60)}, euro(120), {euro(60), euro(60)}},
        // The row of exactly the settled amount takes it, the other none.
        {{euro(60), euro(100)}, euro(100), {Amount(), euro(100)}},
        {{euro(60), euro(60)}, euro(60), {euro(60), Amount()}},
        // Rows the settled amount does not reach hold nothing settled.
        {{euro(100), euro(60), euro(60)}, euro(110), {euro(100), euro(10), Amount()}},
        {{euro(60), euro(60)}, Amount(), {Amount(), Amount()}},
    };
    int num = 0;
    for (const Caso& caso : casi) {
        // The counter serves as both entry and commitment number, so the cases never touch each
        // other's rows and need no cleanup.
        ++num;
        liquidazione(2024, num, 2024, num, caso.righe);
        RigaFinCollegata l = link(2024, num, 2024, num);
        l.ImportoSaldato = caso.saldato;
        ImportiCollegamento::AggiornaImportoSaldato(l);
        EXPECT_EQ(saldati(2024, num), caso.attesi) << "case " << num;
    }
}

TEST_P(ImportoSaldato, WithholdingDocumentNoLongerPaidLosesItsPaymentDate) {
    liquidazione(2024, 5, 2024, 7, {euro(100)});
    c().exec(u"UPDATE PrimaNotaTesta SET FlRitenuta = 1, TotDoc = ?, DataPagRA = ? WHERE NumReg = 5"_s,
             {v(euro(100)), QDate(2024, 3, 1)});
    // No order pays this entry and the link carries no settled amount, so the document of 100 is
    // unpaid and its stored payment date must become NULL.
    ImportiCollegamento::AggiornaImportoSaldato(link(2024, 7, 2024, 5));
    EXPECT_TRUE(c().scalar(u"SELECT DataPagRA FROM PrimaNotaTesta WHERE NumReg = 5"_s).isNull());
}

TEST_P(ImportoSaldato, EntryOfAnotherYearCountsOnlyTheLinksCommitment) {
    // Commitments 5 and 6 of 2023, carried into 2024 as 1 and 2 (5 also into 2025).
    impegno(2023, 5, QDate(2023, 2, 1));
    impegno(2023, 6, QDate(2023, 2, 1));
    // The last argument ties the residue to its original: 1 of 2024 stands for 5 of 2023. The 2025
    // record is also number 1 with the same origin, so the year has to be part of the match.
    impegno(2024, 1, QDate(2023, 2, 1), 5);
    impegno(2024, 2, QDate(2023, 2, 1), 6);
    impegno(2025, 1, QDate(2023, 2, 1), 5);
    // Entry 40 of 2023 liquidated both.
    testata(40, QDate(2023, 3, 1), 2023);
    // The entry's rows keep the 2023 numbers 5 and 6, whereas the orders below name the 2024
    // numbers 1 and 2.
    c().exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoI, Impegno, ProgressivoI) VALUES "
        u"(2023, 40, 1, ?, 2023, 5, 1)"_s,
        {v(euro(100))});
    c().exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoI, Impegno, ProgressivoI) VALUES "
        u"(2023, 40, 2, ?, 2023, 6, 1)"_s,
        {v(euro(50))});
    // This year's orders on the residue records pay that liquidation.
    ordine(u"M"_s, 1, 2024, 1, 2023, 40, euro(30));
    ordine(u"M"_s, 2, 2024, 2, 2023, 40, euro(20));

    // The link joins a commitment of 2024 to an entry of 2023, so its row is found by going from
    // 2024/1 back to 2023/5.
    RigaFinCollegata l = link(2024, 1, 2023, 40);
    // 100 and not 150: the 50 on commitment 6 belongs to another link of the same entry.
    EXPECT_EQ(ImportiCollegamento::ImportoLiquidato(l), euro(100));
    l.ImportoSaldato = ImportiCollegamento::ImportoSaldato(l);
    // Likewise 30 and not 50, since the order of 20 is on residue 2.
    EXPECT_EQ(l.ImportoSaldato, euro(30));
    ImportiCollegamento::AggiornaImportoSaldato(l);
    // The 30 lands on the row of commitment 5; the row of commitment 6 receives nothing, although
    // an order for it exists, because this link does not cover it.
    EXPECT_EQ(saldati(2023, 40), (QList<Amount>{euro(30), Amount()}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ImportoSaldato, SORVANE_BOTH_KINDS, KindName());

}  // namespace
