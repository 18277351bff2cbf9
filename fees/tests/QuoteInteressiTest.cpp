// The interest on late fees: the first-in, first-out matching of payments to
// dues per customer and open item, the legal-rate formula and its rounding,
// the unpaid option, the filters (the year selects open items, whose items of
// every year are matched), the work table, and the print's selection.

#include "common/report/LavoroStampa.h"
#include "fees/InteressiQuote.h"
#include "fees/tests/QuoteProva.h"

using namespace Qt::StringLiterals;
using prova::cent;
using prova::euro;

namespace {

// Each test gets a fresh fixture on its own 2024 entity database, writes the open-item rows
// straight into PrimaNotaScad and reads the outcome back from the work table.
class QuoteInteressi : public prova::QuoteProva {
  protected:
    // `segno` is "D" for a due and "A" for a payment. `anno` is stored apart from `data`, so a
    // test chooses the year an item belongs to independently of its due date. The counter gives
    // each row its own NumReg, and it runs on when a test empties the table.
    void voce(int cliFor, int partita, int anno, const QDate& data, Amount importo, const char* segno) {
        c().exec(
            u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, DataSca, Importo, Segno) "
            u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
            {anno, ++numReg_, cliFor, partita, data, QVariant::fromValue(importo),
             QString::fromLatin1(segno)});
    }
    // The work table's rows as "CliFor Partita DataSca DataPag Importo Giorni Interessi".
    QStringList tabella() {
        QStringList out;
        // The order by Progressivo makes the list comparable with a fixed expectation, since
        // without it the database could return the rows in any order.
        db::Query q = c().query(
            u"SELECT CliFor, Partita, DataSca, DataPag, Importo, Giorni, Interessi FROM TmpQuoteInteressi "
            u"ORDER BY Progressivo"_s);
        // Dates are printed without the year, so dues of 31/01/2024 and 31/01/2025 look alike here
        // and only the days and the interest tell them apart.
        while (q.next())
            out << u"%1 %2 %3 %4 %5 %6 %7"_s.arg(q.toInt(u"CliFor"_s))
                       .arg(q.toInt(u"Partita"_s))
                       .arg(q.date(u"DataSca"_s).toString(u"dd/MM"_s),
                            q.date(u"DataPag"_s).toString(u"dd/MM"_s),
                            q.amount(u"Importo"_s).format(2, false))
                       .arg(q.toInt(u"Giorni"_s))
                       .arg(q.amount(u"Interessi"_s).format(2, false));
        return out;
    }
    int numReg_ = 0;
};

// Raw amounts count ten-thousandths: 365000 is 36.50, and 1 × 36.50 × 5 / 36500 is exactly 0.005,
// the tie that must go up to a cent. One raw unit less must give zero.
TEST(InteresseLegale, DaysTimesAmountTimesRateOver36500RoundedHalfAwayFromZero) {
    EXPECT_EQ(InteresseLegale(30, euro(100), euro(5)), cent(41));                   // 0.4109
    EXPECT_EQ(InteresseLegale(1, Amount::fromRaw(365000), euro(5)), cent(1));       // 0.005 exactly
    EXPECT_EQ(InteresseLegale(1, Amount::fromRaw(364999), euro(5)), cent(0));       // just below
    EXPECT_EQ(InteresseLegale(365, euro(1000), Amount::fromRaw(25000)), euro(25));  // 2.5 % a year
    // The formula does not cut negative days to zero: -5 × 100 × 5 / 36500 is -0.068, rounded to
    // -0.07. Leaving out early payments is therefore the matching's task, covered by the case paid
    // before the due date.
    EXPECT_EQ(InteresseLegale(-5, euro(100), euro(5)), -cent(7));                   // negative days
}

TEST_P(QuoteInteressi, PaymentsMatchDuesFirstInFirstOut) {
    const QDate d3101(2025, 1, 31), d3006(2025, 6, 30);
    // Amounts are whole euros, and `atteso` holds rows in the format of tabella(), empty where no
    // interest is due. In the case of one payment over two dues, the second half falls on its own
    // due date, so its zero days leave no row. In the last case the 50 euros beyond the due are
    // matched to nothing.
    struct Caso {
        const char* nome;
        std::vector<std::pair<QDate, qint64>> dovuti, pagati;
        bool daPagare;
        QStringList atteso;
    } casi[] = {
        {"paid late in full",
         {{d3101, 100}},
         {{QDate(2025, 3, 2), 100}},
         false,
         {u"1 2025 31/01 02/03 100,00 30 0,41"_s}},
        {"two payments",
         {{d3101, 100}},
         {{QDate(2025, 2, 10), 40}, {QDate(2025, 2, 20), 60}},
         false,
         {u"1 2025 31/01 10/02 40,00 10 0,05"_s, u"1 2025 31/01 20/02 60,00 20 0,16"_s}},
        {"one payment over two dues",
         {{d3101, 50}, {d3006, 50}},
         {{d3006, 100}},
         false,
         {u"1 2025 31/01 30/06 50,00 150 1,03"_s}},
        {"paid before the due date", {{d3101, 100}}, {{QDate(2025, 1, 20), 100}}, false, {}},
        {"unpaid, the option off", {{d3101, 100}}, {}, false, {}},
        {"unpaid, the option on", {{d3101, 100}}, {}, true, {u"1 2025 31/01 31/12 100,00 334 4,58"_s}},
        {"partly paid, the rest to the reference date",
         {{d3101, 100}},
         {{QDate(2025, 3, 2), 40}},
         true,
         {u"1 2025 31/01 02/03 40,00 30 0,16"_s, u"1 2025 31/01 31/12 60,00 334 2,75"_s}},
        {"payments beyond the dues",
         {{d3101, 50}},
         {{QDate(2025, 3, 2), 100}},
         false,
         {u"1 2025 31/01 02/03 50,00 30 0,21"_s}},
    };
    soggetto(1, u"Socio Uno"_s, false, {}, true);
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // All cases share customer 1 and open item 2025, so items left from the previous case
        // would be matched together with the new ones.
        c().exec(u"DELETE FROM PrimaNotaScad"_s);
        for (const auto& [data, importo] : k.dovuti) voce(1, 2025, 2025, data, euro(importo), "D");
        for (const auto& [data, importo] : k.pagati) voce(1, 2025, 2025, data, euro(importo), "A");
        FiltriInteressi f;
        f.DaPagare = k.daPagare;
        // The reference date is set in every case, which shows that the date alone charges nothing
        // on an unpaid due; DaPagare must be on as well. With it, 31/01 to 31/12 is 334 days, and
        // 100 euros at 5 % give 4.58.
        f.DataRiferimento = QDate(2025, 12, 31);
        InteressiQuote calcolo;
        calcolo.CaricaPartite(f, euro(5));
        // The loop never empties TmpQuoteInteressi, so this equality also requires each load to
        // replace the rows of the one before.
        EXPECT_EQ(tabella(), k.atteso);
        // The open item is listed even when it bears no interest; the size is asserted because the
        // next line indexes it.
        ASSERT_EQ(calcolo.Partite().size(), 1u);
        EXPECT_EQ(calcolo.Partite()[0].Interessi.size(), size_t(k.atteso.size()));
    }
}

TEST_P(QuoteInteressi, TheFiltersSelectOpenItemsAndTheirItemsOfEveryYear) {
    soggetto(1, u"Socio Uno"_s, false, {}, true, false, false, u"A"_s);
    soggetto(2, u"Socio Due"_s, false, {}, true, false, false, u"B"_s);
    // Customer 1, open item 7: a due of 2024 and one of 2025, one payment of 2025.
    voce(1, 7, 2024, QDate(2024, 1, 31), euro(100), "D");
    voce(1, 7, 2025, QDate(2025, 1, 31), euro(100), "D");
    // One payment settles both dues, the oldest first: 396 days from 31/01/2024, across the leap
    // day, give 5.42, and 30 days from 31/01/2025 give 0.41.
    voce(1, 7, 2025, QDate(2025, 3, 2), euro(200), "A");
    voce(2, 8, 2025, QDate(2025, 1, 31), euro(100), "D");
    voce(2, 8, 2025, QDate(2025, 3, 2), euro(100), "A");
    // A payment alone gives no open item of its own.
    voce(2, 9, 2025, QDate(2025, 3, 2), euro(100), "A");

    FiltriInteressi f;
    f.Anno = u"2025"_s;
    f.Categoria = u"A"_s;
    InteressiQuote calcolo;
    calcolo.CaricaPartite(f, euro(5));
    ASSERT_EQ(calcolo.Partite().size(), 1u);
    // This refers into the results held by `calcolo`, so it must be read before the next
    // CaricaPartite replaces them.
    const PartitaInteressi& p = calcolo.Partite()[0];
    EXPECT_EQ(p.RagSoc, u"Socio Uno"_s);
    EXPECT_EQ(p.Dare.size(), 2u);  // the due of 2024 too
    EXPECT_EQ(p.Dovuti(), euro(200));
    EXPECT_EQ(p.Pagati(), euro(200));
    EXPECT_EQ(tabella(),
              (QStringList{u"1 7 31/01 02/03 100,00 396 5,42"_s, u"1 7 31/01 02/03 100,00 30 0,41"_s}));

    // Resetting the filters drops the year and category, so the open item number alone must find
    // customer 2. Using the same object again also checks that results do not pile up between
    // loads.
    f = {};
    f.Partita = u"8"_s;
    calcolo.CaricaPartite(f, euro(5));
    ASSERT_EQ(calcolo.Partite().size(), 1u);
    EXPECT_EQ(calcolo.Partite()[0].CliFor, 2);
    f = {};
    calcolo.CaricaPartite(f, euro(5));
    // With no filter, open items 7 and 8 remain; item 9 has only a payment and is not counted.
    EXPECT_EQ(calcolo.Partite().size(), 2u);
    // The four bands: one parent per open item, its dues, payments and interest below.
    const std::vector<GridBand> bande = calcolo.Bande();
    ASSERT_EQ(bande.size(), 4u);
    // The last band hangs directly from band 0, the open item, and not from the band before it.
    EXPECT_EQ(bande[3].parent, 0);
}

TEST(QuoteInteressiStampa, TheSelectionTheHeadingAndTheMissingReferenceDate) {
    FiltriInteressi f;
    f.CliFor = 7;
    // The text is compared to the character, including the double space after the constant
    // condition that lets every filter be appended with its own AND.
    EXPECT_EQ(InteressiQuote::FormulaSelezione(f), u" 1 = 1  AND {PrimaNotaScad.CliFor}= 7"_s);
    f.Partita = u"2025"_s;
    f.Anno = u"2025"_s;
    EXPECT_EQ(
        InteressiQuote::FormulaSelezione(f),
        u" 1 = 1  AND {PrimaNotaScad.CliFor}= 7 AND {PrimaNotaScad.Partita}= 2025 AND {PrimaNotaScad.Anno}= 2025"_s);
    FiltriInteressi g;
    g.Categoria = u"A\"B"_s;
    // A quote inside a text value is doubled, so A"B stays one string literal in the formula.
    EXPECT_EQ(InteressiQuote::FormulaSelezione(g), u" 1 = 1  AND {CliFor.Categoria}= \"A\"\"B\""_s);
    const LavoroStampa l = InteressiQuote::Lavoro(f, Amount::fromRaw(25000));
    EXPECT_EQ(l.layout, u"QuoteInteressi"_s);
    EXPECT_EQ(l.formule.at(u"HeadInteresse"_s), u"\"TASSO DI INTERESSE LEGALE:  2,50%\""_s);
    // There is one entry for each filter set in `f`: customer, open item and year.
    ASSERT_EQ(l.filtri.size(), 3u);
    EXPECT_EQ(l.filtri[0].campo, u"PrimaNotaScad.CliFor"_s);
    EXPECT_EQ(l.filtri[0].valore, QVariant(7));

    FiltriInteressi h;
    h.DaPagare = true;
    // Controlla returns the message to show, and an empty string when the filters are acceptable.
    EXPECT_EQ(InteressiQuote::Controlla(h), u"Attenzione: è necessario inserire la Data di Riferimento"_s);
    h.DataRiferimento = QDate(2025, 12, 31);
    EXPECT_TRUE(InteressiQuote::Controlla(h).isEmpty());
}

// The database tests run once for each kind, with the kind's name as suffix; the plain TEST ones
// take no fixture and run once.
INSTANTIATE_TEST_SUITE_P(Tipi, QuoteInteressi, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
