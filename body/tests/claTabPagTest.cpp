/*
 * Checks payment terms against a scratch database: how an amount and its VAT split into
 * instalments, which due date a rule yields, and how the list of terms forms its keys. The fixture
 * starts each test with two empty tables, and termine and regola add the rows a case needs. The
 * due-date cases use no database, since they set the month fields on the object directly.
 */
#include "body/claTabPag.h"

#include "common/testing/TestDb.h"

#include <gtest/gtest.h>

namespace {

Amount eur(const char* t) {
    return *Amount::parseC(QString::fromLatin1(t));
}

class TabPag : public ::testing::Test {
  protected:
    void SetUp() override {
        c = db_.connect();
        c->exec(
            QStringLiteral("CREATE TABLE TabPag (Codice TEXT, Descrizione TEXT, FlAvvenuto INTEGER, "
                           "MeseNoEmi INTEGER, MeseEmi INTEGER, GiornoEmi INTEGER)"));
        c->exec(QStringLiteral(
            "CREATE TABLE TabPagSca (Codice TEXT, Riga INTEGER, TipSca INTEGER, TipEff INTEGER, "
            "GiornoFisso INTEGER, Giorni INTEGER, PercRata BIGINT, PercIVA BIGINT)"));
    }
    void termine(const QString& codice, bool avvenuto = false) {
        c->exec(QStringLiteral("INSERT INTO TabPag VALUES (?, 'Prova', ?, 0, 0, NULL)"), {codice, avvenuto});
    }
    // The same percentage goes into PercRata and PercIVA; TipSca 0 and a fixed day of 0 leave a
    // plain count of days.
    void regola(const QString& codice, int riga, int giorni, const char* perc, int tipEff = 3) {
        c->exec(QStringLiteral("INSERT INTO TabPagSca VALUES (?, ?, 0, ?, 0, ?, ?, ?)"),
                {codice, riga, tipEff, giorni, eur(perc), eur(perc)});
    }
    testing_db::ScratchDb db_{DbKind::File};
    // Declared after the database so that it is destroyed first, while the database still exists.
    std::unique_ptr<db::Connection> c;
};

TEST_F(TabPag, ThreeThirdsGiveTheRemainderToTheFirstRule) {
    termine(QStringLiteral("3R"));
    // Written out of order: the rules are taken by their number.
    regola(QStringLiteral("3R"), 3, 90, "33.33");
    regola(QStringLiteral("3R"), 1, 30, "33.33", 1);
    regola(QStringLiteral("3R"), 2, 60, "33.33");
    claTabPag t;
    ASSERT_EQ(t.CalcolaRate(QStringLiteral("3R"), QDate(2024, 1, 15), eur("100.00"), eur("22.00"), c.get()),
              claTabPag::EsitoCalcolo::DaRegole);
    ASSERT_EQ(t.Count(), 3);
    // 33.33% of 100.00 is 33.33 and of 22.00 is 7.33, so a rule yields 40.66. Three make 121.98,
    // and the 0.02 missing from 122.00 goes to rule 1: 40.68.
    EXPECT_EQ(t.Item(1).Importo, eur("40.68"));
    EXPECT_EQ(t.Item(1).TipEff, 1);
    EXPECT_EQ(t.Item(1).Scadenza, QDate(2024, 2, 14));
    EXPECT_EQ(t.Item(2).Importo, eur("40.66"));
    EXPECT_EQ(t.Item(3).Importo, eur("40.66"));
    EXPECT_EQ(t.Item(3).ID(), QStringLiteral("R00003"));
    // A second computation replaces the instalments and goes on with the keys.
    ASSERT_EQ(t.CalcolaRate(QStringLiteral("3R"), QDate(2024, 1, 15), eur("-100.00"), eur("-22.00"), c.get()),
              claTabPag::EsitoCalcolo::DaRegole);
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t.Item(1).ID(), QStringLiteral("R00004"));
    EXPECT_EQ(t.Item(1).Importo, eur("-40.68"));
}

TEST_F(TabPag, FallbacksAndErrors) {
    termine(QStringLiteral("AV"), true);
    termine(QStringLiteral("NR"));
    claTabPag t;
    // An unknown code still gives one instalment for the whole sum, 10 + 2.20, and Codice stays
    // empty because no term was found.
    EXPECT_EQ(t.CalcolaRate(QStringLiteral("XX"), QDate(2024, 3, 1), eur("10"), eur("2.2"), c.get()),
              claTabPag::EsitoCalcolo::RataUnica);
    ASSERT_EQ(t.Count(), 1);
    EXPECT_EQ(t.Item(1).Importo, eur("12.20"));
    EXPECT_TRUE(t.Codice.isEmpty());
    EXPECT_EQ(t.CalcolaRate(QStringLiteral("AV"), QDate(2024, 3, 1), eur("10"), eur("2.2"), c.get()),
              claTabPag::EsitoCalcolo::RataUnica);
    EXPECT_EQ(t.CalcolaRate(QStringLiteral("NR"), QDate(2024, 3, 1), eur("10"), eur("2.2"), c.get()),
              claTabPag::EsitoCalcolo::DaRegole);
    // DaRegole does not promise instalments: a term without rules leaves the list empty, and the
    // instalment of the earlier calls is gone.
    EXPECT_EQ(t.Count(), 0);
    // An unreadable reference date is an error, not a computed result.
    EXPECT_EQ(
        t.CalcolaRate(QStringLiteral("NR"), QStringLiteral("31/02/2024"), eur("10"), eur("2.2"), c.get()),
        claTabPag::EsitoCalcolo::Errore);
    // A lost table is an error too.
    c->exec(QStringLiteral("DROP TABLE TabPagSca"));
    EXPECT_EQ(t.CalcolaRate(QStringLiteral("NR"), QDate(2024, 3, 1), eur("10"), eur("2.2"), c.get()),
              claTabPag::EsitoCalcolo::Errore);
}

TEST(TabPagScadenze, DueDates) {
    // With tipSca 1 the date moves to the end of the month, except when giorni is 0. Thirty days
    // count as a month: 31 January 2024 plus 30 gives 29 February, where counting single days
    // would reach 1 March.
    struct Caso {
        QDate rif;
        int giorni, tipSca, fisso, noEmi, emi, giornoEmi;
        QDate atteso;
    } casi[] = {
        {QDate(2024, 1, 15), 60, 1, 0, 0, 0, 0, QDate(2024, 3, 31)},
        {QDate(2024, 1, 31), 30, 1, 0, 0, 0, 0, QDate(2024, 2, 29)},  // leap February
        {QDate(2025, 1, 31), 30, 1, 0, 0, 0, 0, QDate(2025, 2, 28)},
        {QDate(2024, 1, 15), 45, 1, 0, 0, 0, 0, QDate(2024, 2, 29)},
        {QDate(2024, 1, 15), 0, 1, 0, 0, 0, 0, QDate(2024, 1, 15)},
        {QDate(2024, 8, 20), 0, 0, 0, 8, 9, 10, QDate(2024, 9, 10)},
        {QDate(2024, 12, 31), 0, 0, 0, 12, 1, 10, QDate(2025, 1, 10)},
        {QDate(2024, 8, 20), 0, 0, 0, 8, 9, 0, QDate(2024, 9, 20)},
        {QDate(2024, 8, 31), 0, 0, 0, 8, 9, 0, QDate(2024, 9, 30)},  // a day September lacks
        {QDate(2024, 3, 15), 0, 0, 10, 0, 0, 0, QDate(2024, 4, 10)},
        {QDate(2024, 3, 10), 0, 0, 10, 0, 0, 0, QDate(2024, 3, 10)},
        {QDate(2024, 3, 5), 0, 0, 10, 0, 0, 0, QDate(2024, 3, 10)},
        {QDate(2024, 7, 20), 0, 0, 10, 8, 9, 0, QDate(2024, 8, 10)},
        {QDate(2024, 4, 5), 0, 0, 31, 0, 0, 0, QDate(2024, 4, 30)},  // fixed day the month lacks
        {QDate(2024, 1, 31), 0, 0, 30, 0, 0, 0, QDate(2024, 2, 29)},
    };
    // The excluded month is tested before the fixed day: 20 July with fixed day 10 becomes 10
    // August and stays there, though month 8 is excluded. A fixed day already past moves to the
    // next month, so 15 March gives 10 April.
    for (const Caso& k : casi) {
        claTabPag t;
        t.MeseNoEmi = k.noEmi;
        t.MeseEmi = k.emi;
        t.GiornoEmi = k.giornoEmi;
        EXPECT_EQ(t.Scadenza(k.rif, k.giorni, k.tipSca, k.fisso), k.atteso)
            << k.rif.toString(Qt::ISODate).toStdString() << " +" << k.giorni;
    }
}

TEST_F(TabPag, ListKeys) {
    termine(QStringLiteral("7"));
    termine(QStringLiteral("BON"));
    claTabPags l;
    l.Load(c.get());
    ASSERT_EQ(l.Count(), 2);
    // A numeric code is padded to five digits after the R, while a code with letters follows it
    // unchanged.
    EXPECT_EQ(l.Item(QStringLiteral("R00007")).Codice, QStringLiteral("7"));
    EXPECT_EQ(l.Item(QStringLiteral("RBON")).Codice, QStringLiteral("BON"));
}

}  // namespace
