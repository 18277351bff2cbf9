// The contract statistics: the period revenue and the forecasts of a contract,
// the never-installed contracts with and without the question's Yes, the bad
// periods, and the workbook the table is exported to. Both kinds.

#include "common/excel/LettoreExcel.h"
#include "common/testing/FileDiProva.h"
#include "common/values/TestoEuro.h"
#include "inhouse/billing/claFendriFatt.h"
#include "inhouse/tests/InternaProva.h"

#include <QFile>
#include <QTemporaryDir>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace {

// Runs claFendriFatt on seeded contracts and invoices, then checks three results: the returned
// summary, the rows of TmpStatistica and the exported workbook. The table's column names contain
// the period and the years, so they change with the dates a test passes.
class Statistiche : public InternaKinds {
  protected:
    void SetUp() override {
        InternaKinds::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(dir_.isValid());
        // The export takes its target from this file choice. The folder is new for each test, so
        // finding or missing stat.xlsx there says whether this test exported.
        Seams::setFiles(std::make_unique<testing_file::FileScelto>(dir_.filePath(u"stat.xlsx"_s)));
        prestazione(u"MAN"_s, u"M"_s);
        cliente(1);
        cliente(2);
    }
    void TearDown() override { Seams::setFiles(nullptr); }
    qint64 contrattoInstallato(int cliFor, Amount prezzo, const QDate& firmato, const QDate& installato,
                               const QDate& fine) {
        // The contract is inserted first and its two dates are set afterwards by Id. An invalid
        // installation date is turned into an empty QVariant, stored as NULL, which is how a test
        // asks for a never-installed contract.
        const qint64 id = contratto(cliFor, 1, u"MAN"_s, prezzo, firmato, fine);
        c().exec(u"UPDATE Contratti SET DataContratto = ?, DataInstallazione = ? WHERE Id = ?"_s,
                 {firmato, installato.isValid() ? QVariant(installato) : QVariant(), id});
        return id;
    }
    QVariant cella(const QString& colonna, const QString& ragSoc) {
        // A column name cannot be a bound parameter, so it is joined into the SQL, while the
        // customer's name is bound. One value is read, so a customer should have a single row in
        // the table.
        return c().scalar(u"SELECT "_s + colonna + u" FROM TmpStatistica WHERE RagioneSociale = ?"_s,
                          {ragSoc});
    }
    Amount importo(const QString& colonna, const QString& ragSoc) {
        // The same lookup read as an Amount, so money is compared exactly and not as floating
        // point.
        return c().scalarAmount(u"SELECT "_s + colonna + u" FROM TmpStatistica WHERE RagioneSociale = ?"_s,
                                {ragSoc});
    }
    QTemporaryDir dir_;
};

// Two contracts cover the yearly share and the full price. The revenue is the price times the days
// in force over 365, and a forecast column is filled while the contract still runs in that year.
TEST_P(Statistiche, PeriodRevenueAndForecastsOfAContract) {
    // Installed on 1 April of a 365-day year, ending on 30 June two years later.
    contrattoInstallato(1, euro("1200"), QDate(2024, 11, 1), QDate(2025, 4, 1), QDate(2027, 6, 30));
    // Ending on 31 December of the next year: the full price, nothing after it.
    contrattoInstallato(2, euro("600"), QDate(2023, 1, 1), QDate(), QDate(2026, 12, 31));
    // No leaves out never-installed contracts signed within the period. Customer 2 was signed in
    // 2023, before it, so that contract stays in and the excluded total below is zero.
    prompt_->answer(Answer::No);
    claFendriFatt f(&c());
    const QString esito =
        f.UtilitaFendri(u"StatisticaContratti"_s, QDate(2025, 1, 1), QDate(2025, 12, 31), {}, {}, {});
    // From 1 April to 31 December 2025, both included, are 275 days.
    EXPECT_EQ(cella(u"DeltaInGG"_s, u"Cliente 1"_s).toInt(), 275);
    EXPECT_EQ(cella(u"GiorniContratto"_s, u"Cliente 1"_s).toInt(), 365);
    // 1200 x 275 / 365 = 904.109..., rounded to 904.11.
    EXPECT_EQ(importo(u"RicavoDal01_01_2025Al31_12_2025"_s, u"Cliente 1"_s), euro("904.11"));
    EXPECT_EQ(importo(u"Previsione2026"_s, u"Cliente 1"_s), euro("1200"));
    // The contract ends on 30 June 2027, so 181 days count: 1200 x 181 / 365 = 595.068..., rounded
    // to 595.07.
    EXPECT_EQ(importo(u"Previsione2027"_s, u"Cliente 1"_s), euro("595.07"));
    // A year after the end of the contract is left NULL, not zero.
    EXPECT_TRUE(cella(u"Previsione2028"_s, u"Cliente 1"_s).isNull());
    // The note records the days behind a partial forecast. Customer 2, whose forecast is a full
    // year, has no note.
    EXPECT_EQ(cella(u"Annotazioni"_s, u"Cliente 1"_s).toString(), u"[181 giorni per Previsione2027]"_s);
    EXPECT_EQ(cella(u"DataInstallazione"_s, u"Cliente 1"_s).toString(), u"01/04/2025"_s);
    // Signed before the year and never installed: counted from 1 January.
    EXPECT_EQ(cella(u"DeltaInGG"_s, u"Cliente 2"_s).toInt(), 365);
    EXPECT_EQ(importo(u"RicavoDal01_01_2025Al31_12_2025"_s, u"Cliente 2"_s), euro("600"));
    EXPECT_EQ(importo(u"Previsione2026"_s, u"Cliente 2"_s), euro("600"));
    EXPECT_TRUE(cella(u"Previsione2027"_s, u"Cliente 2"_s).isNull());
    EXPECT_EQ(cella(u"Annotazioni"_s, u"Cliente 2"_s).toString(), QString());

    const QString atteso =
        u"[Statistica Pelmora] - Elaborati Clienti:2 Contratti:2\nEsclusi Mai Installati:"_s +
        Globale::TestoEuro(Amount()) + u"\nEsclusi Installati dopo:"_s + Globale::TestoEuro(Amount());
    EXPECT_EQ(esito, atteso);
    // The summary is shown as a warning after the export's own notice.
    const QStringList t = prompt_->texts();
    // At least two messages are needed, the export's notice and the summary; stopping here also
    // keeps back() off an empty list.
    ASSERT_GE(t.size(), 2);
    EXPECT_EQ(t.back(), atteso);
    EXPECT_TRUE(t.contains(u"Esportazione terminata correttamente (2 righe inserite)"_s))
        << t.join(u'|').toStdString();
    const auto wb = LettoreExcel::Apri(dir_.filePath(u"stat.xlsx"_s));
    ASSERT_TRUE(wb.has_value());
    ASSERT_EQ(wb->fogli().size(), 1);
    EXPECT_EQ(wb->fogli()[0].righe, 3);  // the captions and two contracts
}

TEST_P(Statistiche, NeverInstalledContractsByTheAnswer) {
    // Signed on 1 March, inside the period, and never installed: the case the question's answer
    // decides.
    contrattoInstallato(1, euro("500"), QDate(2025, 3, 1), QDate(), QDate(2025, 12, 31));
    const QDate dal(2025, 1, 1), al(2025, 12, 31);
    prompt_->answer(Answer::No);
    QString esito = claFendriFatt(&c()).StatisticaContratti(dal, al);
    // With No the contract gets no row, but its price of 500 is still reported in the excluded
    // total.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpStatistica"_s), 0);
    EXPECT_TRUE(esito.contains(u"Contratti:0\nEsclusi Mai Installati:"_s + Globale::TestoEuro(euro("500"))))
        << esito.toStdString();

    // With Yes the contract gets a row with 0 days and zero revenue. The same 500 moves from
    // "Esclusi Mai Installati" to "Mai Installati", so the price is reported either way.
    prompt_->answer(Answer::Yes);
    esito = claFendriFatt(&c()).StatisticaContratti(dal, al);
    EXPECT_EQ(cella(u"DeltaInGG"_s, u"Cliente 1"_s).toInt(), 0);
    EXPECT_EQ(importo(u"RicavoDal01_01_2025Al31_12_2025"_s, u"Cliente 1"_s), Amount());
    EXPECT_TRUE(esito.contains(u"Contratti:1\nMai Installati:"_s + Globale::TestoEuro(euro("500"))))
        << esito.toStdString();
}

TEST_P(Statistiche, ABadPeriodBuildsNothing) {
    contrattoInstallato(1, euro("1200"), QDate(2024, 1, 1), QDate(2025, 4, 1), QDate(2027, 6, 30));
    prompt_->answer(Answer::No);
    // A good run first leaves one row in TmpStatistica, the trace the bad periods must not
    // disturb.
    ASSERT_FALSE(claFendriFatt(&c()).StatisticaContratti(QDate(2025, 1, 1), QDate(2025, 12, 31)).isEmpty());
    // The dates are QVariants because they may be absent or text. "31/13/2025" has no such month
    // and gets the same message as a missing date, while two valid dates in reverse order have a
    // message of their own.
    const struct {
        QVariant dal, al;
        QString messaggio;
    } casi[] = {
        {QVariant(), QDate(2025, 12, 31), u"Attenzione, manca il periodo di riferimento"_s},
        {QDate(2025, 1, 1), u"31/13/2025"_s, u"Attenzione, manca il periodo di riferimento"_s},
        {QDate(2025, 12, 31), QDate(2025, 1, 1), u"Periodo non corretto!"_s},
    };
    for (const auto& k : casi) {
        // Drops the earlier messages, so the exact comparison below sees those of this case alone.
        prompt_->clear();
        EXPECT_EQ(claFendriFatt(&c()).UtilitaFendri(u"StatisticaContratti"_s, k.dal, k.al, {}, {}, {}),
                  k.messaggio);
        // Shown once as a warning, no question asked, the table of the last run kept.
        EXPECT_EQ(prompt_->texts(), QStringList{k.messaggio});
        // Still 1: the period is checked before the table is rebuilt.
        EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpStatistica"_s), 1);
    }
    // An unknown statistic name gives an empty text, with no error raised.
    EXPECT_EQ(claFendriFatt(&c()).UtilitaFendri(u"Sconosciuta"_s, {}, {}, {}, {}, {}), QString());
}

// A document of customer 1 with its lines (service code and amount).
void documento(db::Connection& c, int numReg, const QDate& dataReg,
               std::initializer_list<std::pair<const char*, const char*>> righe) {
    // Year, type, register and number identify the document and are repeated on its lines below,
    // so the two inserts must agree on them. The year comes from the registration date.
    db::RecordWriter(c, u"Ricevute"_s)
        .set(u"Anno"_s, dataReg.year())
        .set(u"Tipo"_s, u"F"_s)
        .set(u"IvaReg"_s, 1)
        .set(u"NumReg"_s, numReg)
        .set(u"DataReg"_s, dataReg)
        .set(u"CliFor"_s, 1)
        .insert();
    for (const auto& [codice, importo] : righe)
        db::RecordWriter(c, u"RicevuteRighe"_s)
            .set(u"Anno"_s, dataReg.year())
            .set(u"Tipo"_s, u"F"_s)
            .set(u"IvaReg"_s, 1)
            .set(u"NumReg"_s, numReg)
            .set(u"Codice"_s, QString::fromLatin1(codice))
            .set(u"Descrizione"_s, QString::fromLatin1(codice))
            .set(u"Importo"_s, QVariant::fromValue(euro(importo)))
            .insert();
}

// Three services are handled differently: CONS is spread over ten years, PRE counts whole in its
// month, and MAN enters the totals without getting a row.
TEST_P(Statistiche, InvoiceLinesByMonthAndConservationSpread) {
    prestazione(u"CONS"_s, u"F"_s);
    prestazione(u"PRE"_s, u"P"_s);
    // Dated before the working year, yet it must appear, because part of its ten-year spread falls
    // in 2025.
    documento(c(), 1, QDate(2024, 3, 10), {{"CONS", "100"}});
    documento(c(), 5, QDate(2025, 2, 14), {{"PRE", "50"}, {"MAN", "200"}});
    // A line of a document older than ten years is not read.
    documento(c(), 9, QDate(2015, 12, 31), {{"PRE", "7"}});
    // No period: the working year.
    const QString esito = claFendriFatt(&c()).StatisticaFatture({}, {});
    const QString periodo = u"RicavoDal01_01_2025Al31_12_2025"_s;
    // One row for CONS and one for PRE. The MAN line is read but not exported, and the 2015 line
    // is not read.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TmpStatistica"_s), 2);
    // Rows are found by service here, since both belong to customer 1 and the name would not tell
    // them apart.
    auto riga = [&](const QString& colonna, const char* prest) {
        return c().scalar(u"SELECT "_s + colonna + u" FROM TmpStatistica WHERE Prestazione = ?"_s,
                          {QString::fromLatin1(prest)});
    };
    auto euroDi = [&](const QString& colonna, const char* prest) {
        return c().scalarAmount(u"SELECT "_s + colonna + u" FROM TmpStatistica WHERE Prestazione = ?"_s,
                                {QString::fromLatin1(prest)});
    };
    // Ten years from 1 January 2024 are 3,653 days: 366 of them in 2024, the
    // rest of the amount over the 3,287 days left, 365 of them in 2025.
    EXPECT_EQ(euroDi(periodo, "CONS"), euro("9.9918"));
    EXPECT_EQ(riga(u"GiorniContratto"_s, "CONS").toInt(), 3287);
    EXPECT_EQ(riga(u"DeltaInGG"_s, "CONS").toInt(), 365);
    // The total and the month columns hold the whole 100, under March of the working year although
    // the document is from March 2024. The period column above holds just the share of 2025.
    EXPECT_EQ(euroDi(u"Totale2025"_s, "CONS"), euro("100"));
    EXPECT_EQ(euroDi(u"Marzo2025"_s, "CONS"), euro("100"));
    // The note has one line for each year worked through, 2024 and 2025. Empty parts are skipped,
    // so a closing line break does not add to the count.
    const QStringList note = riga(u"Annotazioni"_s, "CONS").toString().split(u"\r\n"_s, Qt::SkipEmptyParts);
    ASSERT_EQ(note.size(), 2);
    // 100 x 366 / 3653 = 10.0192 with four decimals.
    EXPECT_EQ(note[0], u"Anno=2024 TotGG=3653 TotImpo="_s + Globale::TestoEuro(euro("100")) +
                           u" GG=366 Impo="_s + Globale::TestoEuro(euro("10.0192")));
    // The second year starts from what is left, 100 - 10.0192 = 89.9808, and takes 89.9808 x 365 /
    // 3287 = 9.9918. A change in the rounding of the first step would therefore move the second.
    EXPECT_TRUE(note[1].startsWith(u"Anno=2025 TotGG=3287 TotImpo="_s + Globale::TestoEuro(euro("89.9808"))));
    EXPECT_EQ(riga(u"MacroRagg"_s, "CONS").toString(), u"ConservazioneFattPA"_s);
    EXPECT_EQ(riga(u"TipoRegistro"_s, "CONS").toString(), u"N"_s);

    EXPECT_EQ(euroDi(periodo, "PRE"), euro("50"));
    EXPECT_EQ(euroDi(u"Febbraio2025"_s, "PRE"), euro("50"));
    // A month without an amount stays NULL, not zero.
    EXPECT_TRUE(riga(u"Gennaio2025"_s, "PRE").isNull());
    EXPECT_EQ(riga(u"RagioneSociale"_s, "PRE").toString(), u"Cliente 1"_s);
    EXPECT_EQ(riga(u"NumeroDocumento"_s, "PRE").toInt(), 5);

    // Documents 1 and 5 give three lines. The total of 250 is the 50 exported plus the 200 not
    // exported; the 100 from the earlier year is listed on its own and not added in.
    EXPECT_EQ(esito,
              u"[Statistica Fatture] - Elaborati Clienti:1\n Documenti:2\n RigheDocumento:3"_s
              u"\nImponibile esportato (escluso Man+CS+ConsRGP):"_s +
                  Globale::TestoEuro(euro("50")) + u"\nImponibile non esportato (Man+CS+ConsRGP):"_s +
                  Globale::TestoEuro(euro("200")) + u"\nImponibile Precedente:"_s +
                  Globale::TestoEuro(euro("100")) + u"\n\nTOTALE IMPONIBILE: "_s +
                  Globale::TestoEuro(euro("250")) +
                  u"\n\nATTENZIONE, togliere le Note Credito/Fatture che non sono di competenza!"_s);
}

TEST_P(Statistiche, InvoiceStatisticsStops) {
    // NOPE was not registered with prestazione, so the run stops at this line and names the code.
    documento(c(), 1, QDate(2025, 5, 1), {{"NOPE", "10"}});
    EXPECT_EQ(claFendriFatt(&c()).StatisticaFatture(QDate(2025, 1, 1), QDate(2025, 12, 31)),
              u"Attenzione, elaborazione interrotta: prestazione non trovata [NOPE]!"_s);
    // The stop comes before the export, so no partial workbook is left behind.
    EXPECT_FALSE(QFile::exists(dir_.filePath(u"stat.xlsx"_s)));
    // The unknown service is still in the table, but the reversed period is reported instead, as
    // it is checked first.
    EXPECT_EQ(claFendriFatt(&c()).StatisticaFatture(QDate(2025, 2, 1), QDate(2025, 1, 1)),
              u"Periodo non corretto!"_s);
}

// The last argument names the runs after their database kind in place of an index. GoogleTest
// needs these names to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, Statistiche, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
