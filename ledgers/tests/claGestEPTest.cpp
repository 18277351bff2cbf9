/*
 * Checks how account balances are worked out from the journal, how budgets compare with what is
 * allocated and registered, and how balance-sheet codes are split, classified and renamed. The
 * database tests share one fixture, which fills a 2025 entity through small insert helpers; they
 * then call claGestEP and read the result from its public fields, from TmpBilVer or from the chart
 * of accounts. Messages are caught by a scripted prompt and by a text-window handler. Global run
 * settings and that handler outlive a test, so they are put back afterwards.
 */
#include "charts/tests/EnteProva.h"
#include "common/db/OsservatoreIstruzioni.h"
#include "common/db/Parametri.h"
#include "common/run/FinestraTesto.h"
#include "common/testing/ScriptedPrompt.h"
#include "ledgers/claGestEP.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Goes through cents: euro(100) is 10000 cents. Negative figures work the same way.
Amount euro(qint64 e) {
    return Amount::fromCents(e * 100);
}

// ---------------------------------------------------------------------------
// The parts of a balance-sheet code.

TEST(ScomponiBilCod, CodesOfBothStatements) {
    UseScriptedPrompt prompt;
    // The parts list holds only those expected to be found; an empty message stands for a code
    // that is accepted.
    struct Caso {
        QString codice;
        QStringList parti;
        QString messaggio;
    };
    // A number after the first part is padded to two digits, so A5 gives 05, while a leading 20 or
    // 16 stays as it is. Upper-case Roman numerals stay whole, as III does, and the R that ends
    // 17bisR is dropped.
    const Caso casi[] = {
        {u"ABIII2Dii"_s, {u"A"_s, u"B"_s, u"III"_s, u"02"_s, u"D"_s, u"ii"_s}, {}},
        {u"20I"_s, {u"20"_s, u"I"_s}, {}},
        {u"A5"_s, {u"A"_s, u"05"_s}, {}},
        {u"16A1"_s, {u"16"_s, u"A"_s, u"01"_s}, {}},
        {u"20IA"_s, {u"20"_s, u"I"_s, u"A"_s}, {}},
        {u"17bisR"_s, {u"17"_s, u"bis"_s}, {}},
        {u""_s, {}, {}},
        // An unknown form keeps the parts found before it.
        {u"A5Z"_s, {u"A"_s, u"05"_s}, u"Attenzione, codice di bilancio non previsto: A5Z"_s},
        // A seventh part ends with the error; the first six stay.
        {u"ABCDEFG"_s,
         {u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s},
         u"Si è verificato un errore: 9 Indice non incluso nell'intervallo"_s},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.codice.toStdString());
        // The prompt is shared by all the cases; without this an accepted code would still see the
        // message of the case before it.
        prompt->clear();
        claGestEP g;
        claGestEP::BilCodParti parti;
        // Filled with a marker so that the call has to blank the parts it does not use: an x left
        // over would fail the comparison.
        parti.fill(u"x"_s);
        EXPECT_EQ(g.ScomponiBilCod(c.codice, parti), c.messaggio.isEmpty());
        // The result always has six places, so the expected list is padded with empty texts up to
        // six.
        QStringList attese = c.parti;
        while (attese.size() < 6) attese << QString();
        EXPECT_EQ(QStringList(parti.begin(), parti.end()), attese);
        EXPECT_EQ(prompt->last(), c.messaggio);
    }
}

// ---------------------------------------------------------------------------
// An entity of 2025 with a chart, journal entries, a budget.

class Contabilita : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // The text window is replaced by a handler that appends to finestra_. It captures the
        // fixture, so TearDown must remove it.
        FinestraTesto::imposta([this](const QString& t, bool) { finestra_ += t; });
    }
    void TearDown() override { FinestraTesto::imposta({}); }
    db::Connection& c() { return ente_->c(); }

    // BilCod is always 'ZZ' and only BilCodBis varies, so a test that finds the parts of its own
    // code in the result proves which column was read.
    void conto(int m, int k, int p, const QString& flag, const QString& bilCodBis, bool cassa = false,
               const QString& descrizione = u"Conto"_s) {
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, BilCod, BilCodBis, "
            u"FlCassa) VALUES (?, ?, ?, ?, ?, 'ZZ', ?, ?)"_s,
            {m, k, p, descrizione, flag, bilCodBis, cassa});
    }
    void testa(int anno, int numReg, const QDate& data, const QString& causale = {}) {
        c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale) VALUES (?, ?, ?, ?)"_s,
                 {anno, numReg, data, causale});
    }
    // Appends a row to an entry. An impMastro other than 0 also ties the row to the commitment
    // account impMastro.1.1; with 0 the three commitment columns stay NULL.
    void riga(int anno, int numReg, int m, int k, int p, const QString& segno, Amount importo,
              const QVariant& cliFor = {}, int impMastro = 0) {
        // The row number is the count of the entry's rows plus one, which stays unique only while
        // rows are added here and none is deleted.
        const int n =
            int(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaRighe WHERE Anno = ? AND NumReg = ?"_s,
                              {anno, numReg})) +
            1;
        c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo, "
            u"CliFor, "
            u"ImpMastro, ImpConto, ImpPartita) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {anno, numReg, n, m, k, p, segno, importo, cliFor, impMastro ? QVariant(impMastro) : QVariant(),
             impMastro ? QVariant(1) : QVariant(), impMastro ? QVariant(1) : QVariant()});
    }
    // The figures of a TmpBilVer row.
    QVariantMap tmp(int m, int k, int p, int cliFor = 0) {
        db::Query q = c().query(
            u"SELECT * FROM TmpBilVer WHERE Mastro = ? AND Conto = ? AND Partita = ? AND CliFor = ?"_s,
            {m, k, p, cliFor});
        QVariantMap r;
        if (!q.next()) return r;
        for (const char* n : {"Apertura", "Dare", "Avere", "Saldo", "DarePrec", "SaldoPrec", "Budget",
                              "BudgetPrec", "Stanziato"})
            r[QString::fromLatin1(n)] = QVariant::fromValue(q.amount(QString::fromLatin1(n)));
        for (int i = 1; i <= 6; ++i) r[u"BilCod%1"_s.arg(i)] = q.text(u"BilCod%1"_s.arg(i));
        return r;
    }
    // A missing key gives a zero Amount, so comparing with zero does not prove that the row
    // exists; pair it with isEmpty() or with a figure that is not zero.
    static Amount a(const QVariantMap& r, const char* n) {
        return r.value(QString::fromLatin1(n)).value<Amount>();
    }

    // The cash account of the done-when example: opened, moved, closed, and
    // moved the year before.
    void cassa() {
        conto(1, 1, 1, u"A"_s, u"CIV1"_s, true);
        testa(2025, 1, QDate(2025, 1, 1), u"BA"_s);
        riga(2025, 1, 1, 1, 1, u"D"_s, euro(100));
        testa(2025, 2, QDate(2025, 3, 10));
        riga(2025, 2, 1, 1, 1, u"D"_s, euro(50));
        riga(2025, 2, 1, 1, 1, u"A"_s, euro(30));
        testa(2025, 3, QDate(2025, 12, 31), u"BC"_s);
        riga(2025, 3, 1, 1, 1, u"A"_s, euro(120));
        testa(2024, 1, QDate(2024, 5, 2));
        riga(2024, 1, 1, 1, 1, u"D"_s, euro(70));
    }

    std::unique_ptr<prova::EnteProva> ente_;
    QString finestra_;
};

using ElaboraSaldi = Contabilita;
using Elabora = Contabilita;
using CodiciBilancio = Contabilita;

TEST_P(ElaboraSaldi, OpeningClosingAndPreviousYear) {
    cassa();
    claGestEP g;
    // The first argument selects the kind of account, 3 being both; the flag after it keeps
    // parties apart. The two empty texts leave the period open at both ends.
    ASSERT_TRUE(g.ElaboraSaldi(3, false, 2025, {}, {}, false, false, false));
    QVariantMap r = tmp(1, 1, 1);
    // The closing entry never counts; the opening is in Apertura and in Dare.
    EXPECT_EQ(a(r, "Apertura"), euro(100));
    // 100 of opening plus 50. Avere holds just the 30, since counting the closing's 120 would
    // bring it to 150 and the balance to zero.
    EXPECT_EQ(a(r, "Dare"), euro(150));
    EXPECT_EQ(a(r, "Avere"), euro(30));
    EXPECT_EQ(a(r, "Saldo"), euro(120));
    EXPECT_EQ(a(r, "DarePrec"), euro(70));
    EXPECT_EQ(a(r, "SaldoPrec"), euro(70));
    // The code in force from 2016, decomposed.
    EXPECT_EQ(r.value(u"BilCod1"_s).toString() + r.value(u"BilCod2"_s).toString() + u'|' +
                  r.value(u"BilCod3"_s).toString() + r.value(u"BilCod4"_s).toString(),
              u"CIV|01"_s);

    // The start date cuts only this year's rows; a text that is no date is no bound.
    ASSERT_TRUE(g.ElaboraSaldi(3, false, 2025, u"01/07/2025"_s, u"31/02/2025"_s, false, false, false));
    // From 1 July only the closing entry is left in 2025, and that does not count, so the year's
    // figures are zero. The row is still there because of the 70 from 2024, which the start date
    // does not touch. 31 February is no date, so the period has no end.
    r = tmp(1, 1, 1);
    EXPECT_EQ(a(r, "Dare"), Amount());
    EXPECT_EQ(a(r, "Apertura"), Amount());
    EXPECT_EQ(a(r, "DarePrec"), euro(70));
    // The end date cuts every year, its own day included.
    ASSERT_TRUE(g.ElaboraSaldi(3, false, 2025, {}, u"10/03/2025"_s, false, false, false));
    // The second entry is dated 10 March itself and its 50 is still included: 100 + 50 = 150.
    r = tmp(1, 1, 1);
    EXPECT_EQ(a(r, "Dare"), euro(150));
    EXPECT_EQ(a(r, "DarePrec"), euro(70));
    // The end date falls one day before the only entry of 2024, so neither year has a movement and
    // the account gets no row.
    ASSERT_TRUE(g.ElaboraSaldi(3, false, 2025, {}, u"01/05/2024"_s, false, false, false));
    EXPECT_TRUE(tmp(1, 1, 1).isEmpty());
    // By kind: costs and revenues leave the cash account out.
    ASSERT_TRUE(g.ElaboraSaldi(1, false, 2025, {}, {}, false, false, false));
    EXPECT_TRUE(tmp(1, 1, 1).isEmpty());
    ASSERT_TRUE(g.ElaboraSaldi(2, false, 2025, {}, {}, false, false, false));
    EXPECT_FALSE(tmp(1, 1, 1).isEmpty());
}

// The file kind reads the journal for the balances through the covering
// "Saldi" indexes, with a date bound too (through the account index every row
// would be looked up one by one): the rows of the two years in the order of the
// grouping, never sorted, and the heads of the two years on their own, once.
TEST_P(ElaboraSaldi, TheFileKindReadsTheJournalThroughTheBalancesIndexes) {
    if (GetParam() != DbKind::File) GTEST_SKIP() << "the file kind's query plan";
    cassa();
    // Gathers statistics for the query planner, so the plan checked below is one chosen with
    // knowledge of the tables' contents.
    c().exec(u"ANALYZE"_s);
    for (const QString& fine : {QString(), u"30/06/2025"_s}) {
        SCOPED_TRACE(fine.toStdString());
        QString sql;
        QVariantList valori;
        // Keeps the text and the values of the statement that fills TmpBilVer from the journal
        // rows; the other statements run meanwhile are ignored. The observer refers to local
        // variables of this loop pass.
        db::osservaIstruzioni([&](db::Connection&, const QString& s, const QVariantList& v) {
            if (s.startsWith(u"INSERT INTO TmpBilVer"_s) && s.contains(u"PrimaNotaRighe"_s)) {
                sql = s;
                valori = v;
            }
        });
        claGestEP g;
        const bool fatto = g.ElaboraSaldi(3, false, 2025, {}, fine, false, false, false);
        // Removed before the first assertion, because a failed ASSERT leaves the function at once
        // and the observer would go on pointing at variables that no longer exist.
        db::osservaIstruzioni({});
        ASSERT_TRUE(fatto);
        ASSERT_FALSE(sql.isEmpty());
        // EXPLAIN QUERY PLAN describes the captured statement without running it, so the insert is
        // not repeated.
        db::Query q = c().query(u"EXPLAIN QUERY PLAN "_s + sql, valori);
        QStringList letture;
        // Picks the plan lines that read T or R. The word boundary keeps out longer names that
        // begin with the same letter, such as TmpBilVer.
        static const QRegularExpression tabella(u"^(SCAN|SEARCH) (T|R)\\b"_s);
        while (q.next())
            if (tabella.match(q.text(u"detail"_s)).hasMatch()) letture << q.text(u"detail"_s);
        ASSERT_FALSE(letture.isEmpty());
        // The first read in the plan must be that of the journal rows, through the index that
        // already delivers them by account.
        EXPECT_TRUE(letture[0].contains(u" R USING COVERING INDEX PrimaNotaRighe_SaldiConto"_s))
            << letture.join(u" | "_s).toStdString();
        EXPECT_TRUE(std::any_of(letture.cbegin(), letture.cend(), [](const QString& l) {
            return l.startsWith(u"SEARCH T USING COVERING INDEX"_s);
        })) << letture.join(u" | "_s).toStdString();
        // SEARCH means that an index narrows the read, SCAN that everything is walked through.
        // COVERING means that the index alone holds the columns needed, with no lookup in the
        // table.
        for (const QString& l : letture) {
            EXPECT_TRUE(l.startsWith(u"SEARCH"_s)) << l.toStdString();
            EXPECT_TRUE(l.contains(u"USING COVERING INDEX"_s) && l.contains(u"Saldi"_s)) << l.toStdString();
        }
        // The rows' pass groups them as they come: the sorts left are those of the
        // small grouped result and of the opening entries' few rows.
        db::Query p = c().query(u"EXPLAIN QUERY PLAN "_s + sql, valori);
        // A temporary B-tree for GROUP BY is a sort made for grouping. A third one would mean that
        // the journal rows no longer arrive in the order of the grouping.
        int ordinamenti = 0;
        while (p.next())
            if (p.text(u"detail"_s).contains(u"TEMP B-TREE FOR GROUP BY"_s)) ++ordinamenti;
        EXPECT_LE(ordinamenti, 2) << letture.join(u" | "_s).toStdString();
    }
}

// Follows one set of rows through the options of the balances: parties kept apart or added up,
// accounts without movements, budgets and allocations.
TEST_P(ElaboraSaldi, PartiesUnmovedBudgetAndAllocations) {
    conto(2, 1, 5, u"P"_s, u"DVII"_s);
    conto(5, 1, 1, u"C"_s, u"B7"_s);
    conto(3, 1, 1, u"P"_s, u"D7"_s);
    // Neither account has movements. Item 0 makes the first a heading, the second is an ordinary
    // account.
    conto(9, 9, 0, u"A"_s, u"A"_s);
    conto(9, 9, 9, u"A"_s, u"A"_s);
    testa(2025, 1, QDate(2025, 2, 1));
    // An empty party and party 0 are one row.
    riga(2025, 1, 2, 1, 5, u"A"_s, euro(10));
    riga(2025, 1, 2, 1, 5, u"A"_s, euro(5), 0);
    riga(2025, 1, 2, 1, 5, u"A"_s, euro(3), 7);
    // A row on account 3.1.1 allocated on the commitment's cost account 5.1.1.
    riga(2025, 1, 3, 1, 1, u"D"_s, euro(200), {}, 5);
    c().exec(
        u"INSERT INTO PrevEC (Anno, Mastro, Conto, Partita, Importo) VALUES (2025, 5, 1, 1, ?), (2024, 5, 1, "
        u"1, ?)"_s,
        {euro(1000), euro(900)});
    c().exec(u"INSERT INTO PrevEcVar (Anno, Mastro, Conto, Partita, Importo) VALUES (2025, 5, 1, 1, ?)"_s,
             {euro(100)});

    claGestEP g;
    ASSERT_TRUE(g.ElaboraSaldi(3, true, 2025, {}, {}, false, false, false));
    // 10 without a party plus 5 on party 0; the 3 of party 7 has its own row.
    EXPECT_EQ(a(tmp(2, 1, 5, 0), "Avere"), euro(15));
    EXPECT_EQ(a(tmp(2, 1, 5, 7), "Avere"), euro(3));
    // Two rows for 2.1.5 and one for 3.1.1. Account 5.1.1 has none, as it is only named as the
    // commitment account and allocations were not asked for.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpBilVer"_s), 3);

    ASSERT_TRUE(g.ElaboraSaldi(3, false, 2025, {}, {}, true, false, true));
    // With parties added up the same account has one row, 15 + 3 = 18.
    EXPECT_EQ(a(tmp(2, 1, 5), "Avere"), euro(18));
    // Unmoved accounts come with zero amounts, a heading never.
    EXPECT_FALSE(tmp(9, 9, 9).isEmpty());
    EXPECT_TRUE(tmp(9, 9, 0).isEmpty());
    const QVariantMap r = tmp(5, 1, 1);
    // 1000 of budget plus the variation of 100. The year before has no variation and stays at 900.
    EXPECT_EQ(a(r, "Budget"), euro(1100));
    EXPECT_EQ(a(r, "BudgetPrec"), euro(900));
    // The 200 is registered on 3.1.1 but counts here, on the cost account of its commitment.
    EXPECT_EQ(a(r, "Stanziato"), euro(200));
    EXPECT_EQ(r.value(u"BilCod1"_s).toString(), u"B"_s);

    // Only the allocation pass makes the commitment account's row.
    c().exec(u"DELETE FROM PrevEC"_s);
    c().exec(u"DELETE FROM PrevEcVar"_s);
    ASSERT_TRUE(g.ElaboraSaldi(3, false, 2025, {}, {}, false, false, true));
    EXPECT_EQ(a(tmp(5, 1, 1), "Stanziato"), euro(200));
    EXPECT_EQ(tmp(5, 1, 1).value(u"BilCod2"_s).toString(), u"07"_s);
}

// First the surplus of a year, then the check for accounts that lack a balance-sheet code.
TEST_P(ElaboraSaldi, SurplusAndMissingCodes) {
    UseScriptedPrompt prompt;
    conto(1, 1, 1, u"A"_s, u"CIV1"_s, true);
    conto(6, 1, 1, u"C"_s, u"B7"_s);
    conto(7, 1, 1, u"R"_s, u"A1"_s);
    testa(2025, 1, QDate(2025, 2, 1));
    riga(2025, 1, 7, 1, 1, u"A"_s, euro(1000));
    riga(2025, 1, 1, 1, 1, u"D"_s, euro(1000));
    riga(2025, 1, 6, 1, 1, u"D"_s, euro(800));
    riga(2025, 1, 1, 1, 1, u"A"_s, euro(800));
    claGestEP g;
    ASSERT_TRUE(g.ElaboraAvanzoDisavanzo(2025, {}, {}));
    // Revenues of 1000 less costs of 800. The cash account, moved by the same amounts, does not
    // enter the result, and a surplus leaves Disavanzo at zero.
    EXPECT_EQ(g.Avanzo, euro(200));
    EXPECT_EQ(g.Disavanzo, Amount());

    // A moved account without a code, on request.
    c().exec(u"UPDATE PianoDeiContiEP SET BilCodBis = '' WHERE Mastro = 6"_s);
    g.FlCtrlBilCod = true;
    // Yes to the question opens the list of the accounts concerned; the elaboration still returns
    // false.
    prompt->answer(Answer::Yes);
    EXPECT_FALSE(g.ElaboraSaldi(3, false, 2025, {}, {}, false, false, false));
    EXPECT_EQ(prompt->last(),
              u"Attenzione, Codifica del bilancio mancante!\r\nVisualizzare le codifiche mancanti?"_s);
    EXPECT_EQ(finestra_, u"Codifica del bilancio mancante:\r\n6.1.1 Conto\r\n"_s);
    // The request is spent.
    EXPECT_FALSE(g.FlCtrlBilCod);
    // The code of 6.1.1 is still missing, yet this run succeeds, since the check is made only when
    // asked for.
    EXPECT_TRUE(g.ElaboraSaldi(3, false, 2025, {}, {}, false, false, false));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ElaboraSaldi, SORVANE_BOTH_KINDS, KindName());

// Unlike ElaboraSaldi, the closing counts here: credits are 30 + 120 = 150, equal to the debits,
// so the balance is zero.
TEST_P(Elabora, AccountBalanceCountsTheClosing) {
    cassa();
    claGestEP g;
    ASSERT_TRUE(g.Elabora(1, 1, 1, 2025, {}, {}, {}, 0));
    EXPECT_EQ(g.Apertura, euro(100));
    EXPECT_EQ(g.Dare, euro(150));
    EXPECT_EQ(g.Avere, euro(150));
    EXPECT_EQ(g.Saldo, Amount());
    // One causal, and a period.
    ASSERT_TRUE(g.Elabora(1, 1, 1, 2025, u"01/02/2025"_s, u"10/03/2025"_s, {}, 0));
    // Only the entry of 10 March falls in the period. The opening of 1 January is outside it, so
    // Apertura is zero too.
    EXPECT_EQ(g.Dare, euro(50));
    EXPECT_EQ(g.Apertura, Amount());
    // No account is passed; the figures are those of the one account flagged as cash. With the
    // causal BA only the opening debit of 100 counts.
    g.ElaboraCassa(2025, {}, {}, u"BA"_s);
    EXPECT_EQ(g.Saldo, euro(100));
}

// Compares the budget of 5.1.1 with what commitments allocate on it and with what is registered on
// it, leaving out the entry being changed so that it is not counted against itself.
TEST_P(Elabora, EconomicBudgetOfAnAccount) {
    conto(5, 1, 1, u"C"_s, u"B7"_s);
    conto(3, 1, 1, u"P"_s, u"D7"_s);
    c().exec(u"INSERT INTO PrevEC (Anno, Mastro, Conto, Partita, Importo) VALUES (2025, 5, 1, 1, ?)"_s,
             {euro(1000)});
    c().exec(u"INSERT INTO PrevEcVar (Anno, Mastro, Conto, Partita, Importo) VALUES (2025, 5, 1, 1, ?)"_s,
             {euro(100)});
    testa(2025, 1, QDate(2025, 2, 1));
    riga(2025, 1, 5, 1, 1, u"D"_s, euro(300));
    riga(2025, 1, 5, 1, 1, u"A"_s, euro(50));
    testa(2025, 2, QDate(2025, 2, 2));
    riga(2025, 2, 3, 1, 1, u"D"_s, euro(200), {}, 5);
    // The entry being changed.
    testa(2025, 3, QDate(2025, 2, 3));
    riga(2025, 3, 5, 1, 1, u"D"_s, euro(40), {}, 5);

    // This parameter turns on the allocated figure; set to 0 further down, it brings Stanziato to
    // zero.
    ASSERT_TRUE(Parametri::ScriviParametro(u"ImpegniCoGe"_s, u"1"_s));
    claGestEP g;
    // The last argument is the entry to leave out. Without entry 3, Registrato is 300 - 50 = 250,
    // and Stanziato is the 200 registered on 3.1.1.
    g.ControllaPreventivoEconomico(u"C"_s, 5, 1, 1, 3);
    EXPECT_EQ(g.Preventivato, euro(1100));
    EXPECT_EQ(g.Stanziato, euro(200));
    EXPECT_EQ(g.Registrato, euro(250));
    // On a revenue account the credit counts up.
    g.ControllaPreventivoEconomico(u"R"_s, 5, 1, 1, 3);
    // The same rows with the sign turned round: 50 - 300 = -250.
    EXPECT_EQ(g.Registrato, euro(-250));
    ASSERT_TRUE(Parametri::ScriviParametro(u"ImpegniCoGe"_s, u"0"_s));
    g.ControllaPreventivoEconomico(u"C"_s, 5, 1, 1, 0);
    EXPECT_EQ(g.Stanziato, Amount());
    // With 0 no entry is left out, so the 40 of entry 3 comes in: 300 - 50 + 40 = 290.
    EXPECT_EQ(g.Registrato, euro(290));
}

INSTANTIATE_TEST_SUITE_P(Kinds, Elabora, SORVANE_BOTH_KINDS, KindName());

// The same code can be a cost in one edition and a revenue in the other: 22 is R in the complete
// one and C in the economic one, 5A the opposite. An empty code counts as a cost in both.
TEST(CodiciBilancioTipo, RevenueCodesByEdition) {
    struct Caso {
        QString codice;
        QString completa, economica;
    };
    for (const Caso& c :
         {Caso{u"22"_s, u"R"_s, u"C"_s}, Caso{u"5A"_s, u"C"_s, u"R"_s}, Caso{u""_s, u"C"_s, u"C"_s},
          Caso{u"17bisR"_s, u"R"_s, u"R"_s}, Caso{u"14"_s, u"C"_s, u"C"_s}}) {
        SCOPED_TRACE(c.codice.toStdString());
        // The edition is not an argument: the function reads it from the global run state, which
        // is put back to false after the loop.
        Globale::Run().FlCoGe = false;
        EXPECT_EQ(claGestEP::TipoRiclassificaBilancio(c.codice), c.completa);
        Globale::Run().FlCoGe = true;
        EXPECT_EQ(claGestEP::TipoRiclassificaBilancio(c.codice), c.economica);
    }
    Globale::Run().FlCoGe = false;
}

// Code 14 belongs to costs but sits on a revenue account. The check must end there, before the
// renaming and before any question.
TEST_P(CodiciBilancio, NatureMismatchStopsBeforeAnyChange) {
    UseScriptedPrompt prompt;
    conto(7, 1, 1, u"R"_s, u"14"_s, false, u"Fitti attivi"_s);
    conto(7, 1, 2, u"R"_s, u"AD"_s);
    conto(6, 1, 1, u"C"_s, u"24"_s);
    claGestEP g;
    EXPECT_FALSE(g.ControllaOneriProventiStraordinari());
    // Only the end is compared, because the list comes after other text. The count below shows
    // that AD on the other revenue account is not a mismatch.
    EXPECT_TRUE(finestra_.endsWith(u"7 1 1 - Fitti attivi - Codifica del Bilancio: 14 (Costi)\r\n"_s))
        << finestra_.toStdString();
    EXPECT_EQ(finestra_.count(u"Codifica del Bilancio:"_s), 1);
    // Left alone, 24 would be renamed to 20I without a question; finding it unchanged proves that
    // the check came first.
    EXPECT_EQ(c().scalar(u"SELECT BilCodBis FROM PianoDeiContiEP WHERE Mastro = 6"_s).toString(), u"24"_s);
    EXPECT_TRUE(prompt->texts().isEmpty());
}

// Two kinds of change: 24 becomes 20I without asking, while revenue code 20 becomes 5 and cost
// code 21 becomes 14 only after a Yes. Both blocks work on the same database, so the second starts
// with the renaming already done.
TEST_P(CodiciBilancio, ExtraordinaryItemsMoveFrom2016) {
    conto(6, 1, 1, u"C"_s, u"24"_s);
    conto(7, 2, 1, u"R"_s, u"20"_s, false, u"Proventi"_s);
    conto(6, 2, 1, u"C"_s, u"21"_s, false, u"Oneri"_s);
    {
        // No: the codes stay, the silent renaming is done, the print waits.
        UseScriptedPrompt prompt;
        prompt->answer(Answer::No);
        claGestEP g;
        EXPECT_FALSE(g.ControllaOneriProventiStraordinari());
        EXPECT_EQ(prompt->last(),
                  u"Attenzione, aggiornare la 'Codifica del Bilancio' sul Piano dei Conti "
                  u"Economico prima di elaborare la stampa!"_s);
        EXPECT_TRUE(finestra_.startsWith(u"Elenco Capitoli del Piano dei Conti Economico da aggiornare:"_s));
        EXPECT_EQ(
            c().scalar(u"SELECT BilCodBis FROM PianoDeiContiEP WHERE Mastro = 6 AND Conto = 1"_s).toString(),
            u"20I"_s);
        EXPECT_EQ(c().scalar(u"SELECT BilCodBis FROM PianoDeiContiEP WHERE Mastro = 7"_s).toString(),
                  u"20"_s);
    }
    {
        UseScriptedPrompt prompt;
        prompt->answer(Answer::Yes);
        // The list of the first run is still in finestra_, and the check below must not find its
        // line there.
        finestra_.clear();
        claGestEP g;
        EXPECT_TRUE(g.ControllaOneriProventiStraordinari());
        EXPECT_EQ(c().scalar(u"SELECT BilCodBis FROM PianoDeiContiEP WHERE Mastro = 7"_s).toString(), u"5"_s);
        EXPECT_EQ(
            c().scalar(u"SELECT BilCodBis FROM PianoDeiContiEP WHERE Mastro = 6 AND Conto = 2"_s).toString(),
            u"14"_s);
        EXPECT_TRUE(
            finestra_.contains(u"7 2 1 - Proventi - Codifica del Bilancio: 20  sostituita con: 5\r\n"_s));
        // Once moved, nothing more is asked.
        EXPECT_TRUE(g.ControllaOneriProventiStraordinari());
        // Only one message was shown over both calls, so the second call found nothing left to
        // move.
        EXPECT_EQ(prompt->shown().size(), 1u);
    }
}

// The suites are aliases of a single fixture, yet each suite name needs its own instantiation to
// run on both database kinds.
INSTANTIATE_TEST_SUITE_P(Kinds, CodiciBilancio, SORVANE_BOTH_KINDS, KindName());

}  // namespace
