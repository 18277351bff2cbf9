/*
 * Each test stores entry headers and due-date rows with the base fixture's helpers, runs one item
 * of one party through PartiteAperte::ElaboraPartita, and reads the closing flag and code back
 * from PrimaNotaScad. The call goes through elabora, which leaves the returned text in msg, and
 * the result comes back through stato. Between them the cases cover closing, reopening, the
 * payment date written on a withholding header, a refusal, and narrowing by year. The suite runs
 * once for each kind of database.
 */
#include "journal/PartiteAperte.h"
#include "journal/tests/GiornaleProva.h"

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

class ElaboraPartita : public prova::GiornaleProva {
  protected:
    // (FlChiuso, CodChiuso) of every row of the item, in entry order.
    QList<QPair<bool, int>> stato(int cliFor, int partita) {
        QList<QPair<bool, int>> s;
        db::Query q = c().query(
            u"SELECT FlChiuso, CodChiuso FROM PrimaNotaScad WHERE CliFor = ? AND Partita = ? "
            u"ORDER BY NumReg, Riga"_s,
            {cliFor, partita});
        while (q.next()) s.append({q.flag(u"FlChiuso"_s), q.toInt(u"CodChiuso"_s)});
        return s;
    }
    // With anno and codice left at 0 the item is processed across years and codes; the last test
    // passes 2024 to show the difference.
    PartiteAperte::EsitoPartita elabora(int cliFor, int partita, int anno = 0, int codice = 0) {
        return PartiteAperte::ElaboraPartita(cliFor, partita, anno, codice, msg);
    }
    QString msg;
};

TEST_P(ElaboraPartita, BalancedItemClosesWithTheNextCodeAndOnlyOnce) {
    testata(1, QDate(2024, 3, 1));
    testata(2, QDate(2024, 3, 5));
    scadenza(1, 10, 7, u"D"_s, euro(100));
    scadenza(2, 10, 7, u"A"_s, euro(100));
    // Another party's codes do not count.
    scadenza(1, 11, 1, u"D"_s, euro(5), true, 9);
    ASSERT_EQ(elabora(10, 7), PartiteAperte::EsitoPartita::Elaborata) << msg.toStdString();
    // 100 in debit against 100 in credit leaves nothing open, so both rows close together. Party
    // 10 has no code yet and starts at 1, although party 11 already carries 9.
    const QList<QPair<bool, int>> chiusa{{true, 1}, {true, 1}};
    EXPECT_EQ(stato(10, 7), chiusa);

    // Balanced and closed: nothing changes, no new code.
    ASSERT_EQ(elabora(10, 7), PartiteAperte::EsitoPartita::Elaborata);
    EXPECT_EQ(stato(10, 7), chiusa);
    // Code 1 is the highest in use. Had the second run closed the item again with a new code, this
    // would be 3.
    EXPECT_EQ(PartiteAperte::NewCodChiuso(10), 2);

    // Unbalanced and open: nothing changes.
    scadenza(1, 10, 8, u"D"_s, euro(100));
    ASSERT_EQ(elabora(10, 8), PartiteAperte::EsitoPartita::Elaborata);
    EXPECT_EQ(stato(10, 8), (QList<QPair<bool, int>>{{false, 0}}));
}

TEST_P(ElaboraPartita, ClosedItemThatLostARowReopens) {
    for (int n = 1; n <= 3; ++n) testata(n, QDate(2024, 3, n));
    // 100 against 70 + 30 balances under code 4. Deleting the 30 leaves 30 uncovered, so the two
    // remaining rows must lose both flag and code.
    scadenza(1, 10, 7, u"D"_s, euro(100), true, 4);
    scadenza(2, 10, 7, u"A"_s, euro(70), true, 4);
    scadenza(3, 10, 7, u"A"_s, euro(30), true, 4);
    c().exec(u"DELETE FROM PrimaNotaScad WHERE NumReg = 3"_s);
    ASSERT_EQ(elabora(10, 7), PartiteAperte::EsitoPartita::Elaborata) << msg.toStdString();
    EXPECT_EQ(stato(10, 7), (QList<QPair<bool, int>>{{false, 0}, {false, 0}}));
}

TEST_P(ElaboraPartita, WithholdingEntryTakesThePaymentDate) {
    // The invoice (withholding tax, credit) and its payment (debit).
    testata(1, QDate(2024, 2, 1), 2024, QDate(2024, 1, 30));
    c().exec(u"UPDATE PrimaNotaTesta SET FlRitenuta = 1 WHERE NumReg = 1"_s);
    testata(2, QDate(2024, 3, 15));
    scadenza(1, 10, 7, u"A"_s, euro(100));
    scadenza(2, 10, 7, u"D"_s, euro(100));
    ASSERT_EQ(elabora(10, 7), PartiteAperte::EsitoPartita::Elaborata) << msg.toStdString();
    db::Query q = c().query(u"SELECT DataPagRA FROM PrimaNotaTesta WHERE NumReg = 1"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.date(u"DataPagRA"_s), QDate(2024, 3, 15));
    // Closed again after the restart: every row carries the last code.
    const QList<QPair<bool, int>> s = stato(10, 7);
    ASSERT_EQ(s.size(), 2);
    EXPECT_TRUE(s[0].first && s[1].first);
    // The two codes are compared with each other, not with a fixed number, because the item is
    // closed more than once in this run.
    EXPECT_EQ(s[0].second, s[1].second);
}

TEST_P(ElaboraPartita, WithoutAPaymentDateTheRowClosesWithoutOne) {
    // The payment (dated document) is followed by a row of another document:
    // no payment date is left; the item still closes and the date stays empty.
    testata(1, QDate(2024, 3, 1), 2024, QDate(2024, 2, 1));
    testata(2, QDate(2024, 3, 10), 2024, QDate(2024, 2, 20));
    c().exec(u"UPDATE PrimaNotaTesta SET FlRitenuta = 1 WHERE NumReg = 2"_s);
    scadenza(1, 10, 7, u"D"_s, euro(100));
    scadenza(2, 10, 7, u"A"_s, euro(100));
    ASSERT_EQ(elabora(10, 7), PartiteAperte::EsitoPartita::Elaborata) << msg.toStdString();
    EXPECT_EQ(stato(10, 7), (QList<QPair<bool, int>>{{true, 1}, {true, 1}}));
    EXPECT_TRUE(c().scalar(u"SELECT DataPagRA FROM PrimaNotaTesta WHERE NumReg = 2"_s).isNull());
}

TEST_P(ElaboraPartita, PaidOverWithholdingRefusesTheReopening) {
    testata(1, QDate(2024, 2, 1));
    c().exec(u"UPDATE PrimaNotaTesta SET FlRitenuta = 1, DataVerRA = ? WHERE NumReg = 1"_s,
             {QDate(2024, 4, 16)});
    // A single credit of 100 cannot balance, so a closed item would have to reopen. The date in
    // DataVerRA is what turns that into a refusal, and the row keeps flag and code 2.
    scadenza(1, 10, 7, u"A"_s, euro(100), true, 2);
    ASSERT_EQ(elabora(10, 7), PartiteAperte::EsitoPartita::Rifiutata);
    EXPECT_EQ(
        msg,
        u"Attenzione, la partita fa riferimento ad una Ritenuta d'Acconto già versata! (-2147121503)\r\n"_s);
    EXPECT_EQ(stato(10, 7), (QList<QPair<bool, int>>{{true, 2}}));
}

TEST_P(ElaboraPartita, YearAndCodeNarrowTheItemAndMaxPartita) {
    // Both headers are number 1: entry numbers repeat from year to year, so the year is part of
    // the key.
    testata(1, QDate(2023, 12, 1), 2023);
    testata(1, QDate(2024, 1, 5));
    scadenza(1, 10, 7, u"D"_s, euro(100), false, 0, 2023);
    scadenza(1, 10, 7, u"A"_s, euro(100), false, 0, 2024);
    scadenza(1, 10, 3, u"A"_s, euro(1), false, 0, 2024);
    // Within 2024 alone the item does not balance.
    ASSERT_EQ(elabora(10, 7, 2024), PartiteAperte::EsitoPartita::Elaborata);
    // stato does not filter by year, so it returns the 2023 debit and the 2024 credit even after a
    // run limited to 2024.
    EXPECT_EQ(stato(10, 7), (QList<QPair<bool, int>>{{false, 0}, {false, 0}}));
    ASSERT_EQ(elabora(10, 7), PartiteAperte::EsitoPartita::Elaborata);
    EXPECT_EQ(stato(10, 7), (QList<QPair<bool, int>>{{true, 1}, {true, 1}}));

    EXPECT_EQ(PartiteAperte::MaxPartita(10, 0), 7);
    EXPECT_EQ(PartiteAperte::MaxPartita(10, 2023), 7);
    // A party with no rows has 0 as its highest item, while its next closing code already starts
    // at 1.
    EXPECT_EQ(PartiteAperte::MaxPartita(99, 0), 0);
    EXPECT_EQ(PartiteAperte::NewCodChiuso(99), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElaboraPartita, SORVANE_BOTH_KINDS, KindName());

}  // namespace
