// The instalments of the generation list: the split of a total, the questions,
// the rows of tmpRate and the check of a debtor's instalments; and the list from
// a workbook, with its headings, row checks and country rule; on either kind.
#include "common/testing/Biff8Prova.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/StampaValori.h"
#include "common/values/Dates.h"
#include "pagopa/tests/ListaGenerazioneProva.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Drives the instalment split and the workbook import of one generation list against tables of the
// test database, with a scripted prompt in place of the user. Both fixtures take the list from
// their shared base, feed it (rows of tmpPD, or a workbook written to a temporary folder), call
// one operation and then read back its result, the prompt's messages, the list's flags and the
// rows it left. Answers have to be queued before the call that asks for them, in the order of the
// questions.
QStringList testi(const QVector<Amount>& v) {
    QStringList out;
    for (const Amount& a : v) out << a.toPlain();
    return out;
}

TEST(Rate, TheLastInstalmentTakesTheDifference) {
    struct Caso {
        Amount totale;
        int n;
        QStringList attese;
    };
    // The share is rounded to the cent and given to the instalments but the last, which takes what
    // is left, so the sum stays exact. 100 in 6 gives 16.67 five times, 83.35 together, and 16.65
    // remains; 100 in 3 leaves 33.34 after 66.66. The last instalment may thus be above or below
    // the others.
    const QVector<Caso> casi = {
        {Amount::fromUnits(100), 3, {u"33.33"_s, u"33.33"_s, u"33.34"_s}},
        {Amount::fromUnits(100), 6, {u"16.67"_s, u"16.67"_s, u"16.67"_s, u"16.67"_s, u"16.67"_s, u"16.65"_s}},
        {Amount::fromCents(10), 3, {u"0.03"_s, u"0.03"_s, u"0.04"_s}},
        {Amount::fromCents(5), 2, {u"0.03"_s, u"0.02"_s}},  // 0.025 half away from zero
        {Amount::fromUnits(90), 2, {u"45.00"_s, u"45.00"_s}},
    };
    for (const Caso& c : casi) EXPECT_EQ(testi(PagoPA::Rate(c.totale, c.n)), c.attese) << c.n;
}

// The starting list is one debtor with two rows, 60 and 40; the tests split their sum of 100, not
// the single rows.
class RateizzaPosizioni : public prova::ListaGenerazioneProva {
  protected:
    void SetUp() override {
        ListaGenerazioneProva::SetUp();
        // A skip raised in the base's SetUp returns from that method alone, so this one has to
        // stop by itself before it uses the list.
        if (IsSkipped()) return;
        // riga inserts straight into tmpPD, so the table has to exist first.
        ASSERT_TRUE(lista().CreaTmpPD());
        riga(1, u"12345678903"_s, u"Rossi"_s, Amount::fromUnits(60), u"R1"_s);
        riga(2, u"12345678903"_s, u"Rossi"_s, Amount::fromUnits(40), u"R2"_s);
    }
    void riga(int id, const QString& cf, const QString& nome, const Amount& importo, const QString& rif) {
        // The amount goes in as Amount's raw integer, not as decimal text. Year, causal, province
        // and flErr are fixed, so the rows differ by id, fiscal code, name, amount and reference.
        c().exec(
            u"INSERT INTO tmpPD (ID, Anno, CodiceRiferimento, Importo, Causale, CodiceFiscale, "
            u"Denominazione, "
            u"Provincia, CliFor, flErr) VALUES (?, 2025, ?, ?, 'Quota', ?, ?, 'RM', 1, 0)"_s,
            {id, rif, qint64(importo.raw()), cf, nome});
    }
    // An instalment becomes one line of text, so a test compares whole rows at once. An empty
    // reference leaves two blanks before the name, as in "[ - Rata 1]  Rossi".
    QStringList rate() {
        QStringList out;
        auto q = c().query(
            u"SELECT DataScadenza, Importo, Causale, CodiceRiferimento, Denominazione FROM tmpRate"_s);
        while (q.next())
            out << Date::format(q.date(0)) + u" "_s + q.amount(1).toPlain() + u" ["_s + q.text(2) + u"] "_s +
                       q.text(3) + u" "_s + q.text(4);
        return out;
    }
    UseScriptedPrompt prompt_;
};

TEST_P(RateizzaPosizioni, ADebtorsTotalInInstalmentsAtAnInterval) {
    // The answers follow the questions: go on, number of instalments, first due date, days between
    // dues, causal. An empty causal is accepted and leaves just the suffix " - Rata n".
    prompt_->answer(Answer::Yes).type(u"3"_s).type(u"31/01/2026"_s).type(u"30"_s).type(u""_s);
    ASSERT_EQ(lista().RateizzaPosizioni(), PagoPA::EsitoRateizza::Costruito);
    // The interval counts days, not months: 31/01/2026 plus 30 is 02/03/2026, as February has 28
    // days, and 30 more give 01/04/2026. The debtor's rows hold two references, R1 and R2, and the
    // instalments here carry none.
    EXPECT_EQ(rate(),
              (QStringList{u"31/01/2026 33.33 [ - Rata 1]  Rossi"_s, u"02/03/2026 33.33 [ - Rata 2]  Rossi"_s,
                           u"01/04/2026 33.34 [ - Rata 3]  Rossi"_s}));
    EXPECT_TRUE(lista().flRateizzazione);
    EXPECT_FALSE(lista().flErrRate);
    // One debtor row with its total, related to its instalments by fiscal code.
    auto q = c().query(lista().SqlDebitori());
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.text(u"CodiceFiscale"_s), u"12345678903"_s);
    EXPECT_EQ(q.amount(u"Totale"_s), Amount::fromUnits(100));
    EXPECT_FALSE(q.next());
}

TEST_P(RateizzaPosizioni, TheQuestionsAndTheirAnswers) {
    // A causal, today as first date asked again, a refused interval asked again.
    prompt_->answer(Answer::Yes)
        .type(u"2"_s)
        .type(u"32/01/2026"_s)
        .type(u"02/06/2025"_s)
        .type(u"03/06/2025"_s)
        .type(u"-30"_s)
        .type(u"0"_s)
        .type(u"10"_s)
        .type(u"Quota 2025"_s);
    // Two dates are refused before 03/06/2025 is taken, yet the message about the future comes
    // once; the refused intervals, -30 and 0, give one message each. The queued answers must match
    // the repeats, or a later one would land on the wrong question.
    ASSERT_EQ(lista().RateizzaPosizioni(), PagoPA::EsitoRateizza::Costruito);
    EXPECT_EQ(prompt_->texts().filter(u"La data deve essere nel futuro!"_s).size(), 1);
    EXPECT_EQ(prompt_->texts().filter(u"Attenzione, l'intervallo deve essere maggiore di zero!"_s).size(), 2);
    EXPECT_EQ(rate(), (QStringList{u"03/06/2025 50.00 [Quota 2025 - Rata 1]  Rossi"_s,
                                   u"13/06/2025 50.00 [Quota 2025 - Rata 2]  Rossi"_s}));

    // No, one instalment, an empty date or a cancelled box end without building.
    const QVector<std::function<void(ScriptedPrompt&)>> fine = {
        [](ScriptedPrompt& p) { p.answer(Answer::No); },
        [](ScriptedPrompt& p) { p.answer(Answer::Yes).type(u"1"_s); },
        [](ScriptedPrompt& p) { p.answer(Answer::Yes).type(u"3"_s).type(u""_s); },
        [](ScriptedPrompt& p) {
            // std::nullopt is the cancelled box, unlike the empty text of the case above; here it
            // falls on the interval, after a good date.
            p.answer(Answer::Yes).type(u"3"_s).type(u"01/07/2025"_s).type(std::nullopt);
        },
    };
    for (const auto& risposte : fine) {
        // The runs share one list, and the successful one above left this flag true. It is lowered
        // before each run so that the check afterwards shows that an abandoned dialogue does not
        // raise it.
        lista().flRateizzazione = false;
        prompt_->clear();
        risposte(*prompt_);
        EXPECT_EQ(lista().RateizzaPosizioni(), PagoPA::EsitoRateizza::Annullato);
        EXPECT_FALSE(lista().flRateizzazione);
    }
}

TEST_P(RateizzaPosizioni, ExternalReferencesMustBeOne) {
    // A second debtor with another reference. Rossi's two rows agree on X1 after the update, so
    // the clash is with Verdi's X9, between debtors and not within one.
    riga(3, u"98765432103"_s, u"Verdi"_s, Amount::fromUnits(10), u"X9"_s);
    lista().flRiferimentiEsterni = true;
    c().exec(u"UPDATE tmpPD SET CodiceRiferimento = 'X1' WHERE ID <= 2"_s);
    prompt_->answer(Answer::Yes).type(u"2"_s).type(u"01/07/2025"_s).type(u"30"_s).type(u"Q"_s);
    // The stop comes after rows were written: Rossi's two instalments of 50 stay in tmpRate and
    // Verdi has none. The result Interrotto and the flag left false tell the caller that the split
    // did not succeed, not an empty table.
    EXPECT_EQ(lista().RateizzaPosizioni(), PagoPA::EsitoRateizza::Interrotto);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, gli accertamenti da rateizzare contengono riferimenti esterni non univoci che "
              u"potrebbero "
              u"generare inconsistenze in fase di rendicontazione."_s);
    EXPECT_FALSE(lista().flRateizzazione);
    EXPECT_EQ(rate(), (QStringList{u"01/07/2025 50.00 [Q - Rata 1] X1 Rossi"_s,
                                   u"31/07/2025 50.00 [Q - Rata 2] X1 Rossi"_s}));
}

TEST_P(RateizzaPosizioni, AnEditedInstalmentIsCheckedAgainstTheTotal) {
    const Amount totale = Amount::fromUnits(100);
    // Dates and amounts are text, with a decimal comma. Three times 33,33 makes 99,99 against a
    // total of 100, hence the message; 33,34 in the last row closes the cent.
    QVector<PagoPA::RataGriglia> r = {
        {u"01/07/2025"_s, u"33,33"_s}, {u"31/07/2025"_s, u"33,33"_s}, {u"30/08/2025"_s, u"33,33"_s}};
    PagoPA::EsitoRate e = lista().ControllaRate(r, totale);
    EXPECT_EQ(e.segnalazioni,
              u"Il totale calcolato (€ 99,99) non corrisponde alla somma degli importi esigibili!\r\n"_s);
    EXPECT_TRUE(lista().flErrRate);
    r[2].Importo = u"33,34"_s;
    // A good check also lowers flErrRate, so the flag tells of the latest check and not of an
    // earlier error.
    EXPECT_FALSE(lista().ControllaRate(r, totale).errore());
    EXPECT_FALSE(lista().flErrRate);
    // The amounts still add up to 100, so both messages come from the dates, in row order: the
    // check goes on after the first error. 01/06/2025 is the day before the 02/06/2025 that the
    // date question refuses as not in the future.
    r[0].DataScadenza = u"01/06/2025"_s;
    r[1].DataScadenza = u"xx"_s;
    EXPECT_EQ(lista().ControllaRate(r, totale).segnalazioni,
              u"La data scadenza è nel passato!\r\nLa data scadenza non è inserita correttamente!\r\n"_s);
    EXPECT_FALSE(lista().Generabile());
}

// --- the list from a workbook ----------------------------------------------------

const QVariantList kIntestazioni = {
    u"TIPODEBITORE"_s, u"CodiceFiscale"_s,     u"Denominazione"_s, u"Indirizzo"_s, u"CAP"_s,
    u"Localita"_s,     u"Provincia"_s,         u"Nazione"_s,       u"Telefono"_s,  u"Email"_s,
    u"PEC"_s,          u"CodiceRiferimento"_s, u"DataScadenza"_s,  u"IMPORTO"_s,   u"causale"_s};

// The cells follow the order of kIntestazioni, and the tests change one by its index: 2 is the
// name, 11 the reference, 14 the causal. The blanks round the name and the number inside the
// address are there for the import to trim and to split.
QVariantList rigaPosizione(const QString& tipo, const QString& cf, const QVariant& importo,
                           const QString& provincia = u"RM"_s, const QString& nazione = {}) {
    return {tipo,
            cf,
            u"  Rossi Mario  "_s,
            u"Via Verdi n. 12"_s,
            u"00100"_s,
            u"Roma"_s,
            provincia,
            nazione,
            u"06"_s,
            u"m@r.it"_s,
            QVariant(),
            u"RIF1"_s,
            QDate(2025, 9, 30),
            importo,
            u"Quota"_s};
}

class ImportaXLS : public prova::ListaGenerazioneProva {
  protected:
    // Takes a new number at each call, so several imports in one test do not share a file. The
    // QFile closes when the method returns, which puts the bytes on disk before the caller imports
    // them; the temporary folder goes with the fixture.
    QString scrivi(const QVector<QVariantList>& righe) {
        const QString p = dir_.filePath(u"posizioni%1.xls"_s.arg(++n_));
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Biff8::foglio(u"Foglio1"_s, righe));
        return p;
    }
    QTemporaryDir dir_;
    int n_ = 0;
    UseScriptedPrompt prompt_;
};

TEST_P(ImportaXLS, RowsOfTheFirstSheetIntoTheList) {
    lista().SoloPagoPA = true;
    const QString lunga(60, u'x');
    // This row has an amount typed as text, a name of 60 characters and a reference of 40. It is
    // accepted and cut, to 50 and 35, not refused.
    QVariantList tagliata = rigaPosizione(u"PI"_s, u"12345678903"_s, u"12,50"_s);
    tagliata[2] = lunga;
    tagliata[11] = QString(40, u'R');
    const QString file = scrivi({kIntestazioni,
                                 rigaPosizione(u" cf "_s, u"D'AMCO80A01H501X"_s, 100.0),
                                 {},
                                 rigaPosizione(u"PI"_s, u"01234567897"_s, 20.5, u"EE"_s, u"Francia"_s),
                                 rigaPosizione(u"PI"_s, u"98765432103"_s, 30.0, u"EE"_s, u"Atlantide"_s),
                                 rigaPosizione(u"CF"_s, u"11111111115"_s, 40.0, u"MI"_s, u"Germania"_s),
                                 tagliata});
    ASSERT_EQ(lista().ImportaXLS(file), 5) << prompt_->last().toStdString();
    // 100 + 20.50 + 30 + 40 + 12.50 is 203.00: the row with the unknown country counts in the
    // total although its flErr is set. The empty sheet row is passed over and takes no ID.
    EXPECT_EQ(lista().TotaleGenera, Amount::fromCents(20300));
    auto q = c().query(
        u"SELECT ID, CodiceFiscale, Denominazione, Indirizzo, NumeroCivico, Provincia, Nazione, "
        u"NazioneISO, flErr, DataScadenza, Importo, CodiceRiferimento, Accertamento, Anno FROM tmpPD "
        u"ORDER BY ID"_s);
    QStringList righe;
    while (q.next())
        righe << QStringList{q.text(0),
                             q.text(1),
                             q.text(2).left(12),
                             q.text(3),
                             q.text(4),
                             q.text(5),
                             q.text(6),
                             q.text(7),
                             q.flag(u"flErr"_s) ? u"E"_s : u"-"_s,
                             Date::format(q.date(9)),
                             q.amount(10).toPlain(),
                             q.text(11).left(6) + u":"_s + QString::number(q.text(11).size()),
                             q.text(12),
                             q.text(13)}
                     .join(u"|"_s);
    // The country cell matters where the province is EE: Francia gets the code FR, while Atlantide
    // is not found and raises flErr. Germania beside MI becomes ITALIA without an error.
    EXPECT_EQ(
        righe,
        (QStringList{
            u"1|D'AMCO80A01H501X|Rossi Mario|Via Verdi|12|RM|ITALIA||-|30/09/2025|100.00|RIF1:4||2025"_s,
            u"2|01234567897|Rossi Mario|Via Verdi|12|EE|Francia|FR|-|30/09/2025|20.50|RIF1:4||2025"_s,
            u"3|98765432103|Rossi Mario|Via Verdi|12|EE|Atlantide||E|30/09/2025|30.00|RIF1:4||2025"_s,
            u"4|11111111115|Rossi Mario|Via Verdi|12|MI|ITALIA||-|30/09/2025|40.00|RIF1:4||2025"_s,
            u"5|12345678903|xxxxxxxxxxxx|Via Verdi|12|RM|ITALIA||-|30/09/2025|12.50|RRRRRR:35||2025"_s}));
    // The lines above show the first 12 characters of the name, so its stored length is checked
    // apart.
    EXPECT_EQ(c().scalar(u"SELECT Denominazione FROM tmpPD WHERE ID = 5"_s).toString().size(), 50);
}

TEST_P(ImportaXLS, TheFirstRefusedRowEndsTheImport) {
    QVariantList senzaNome = rigaPosizione(u"CF"_s, u"12345678903"_s, 10.0);
    senzaNome[2] = QVariant();
    QVariantList senzaCausale = rigaPosizione(u"CF"_s, u"12345678903"_s, 10.0);
    senzaCausale[14] = u"  "_s;
    const QVariantList buona = rigaPosizione(u"CF"_s, u"12345678903"_s, 10.0);
    const QString intestazione =
        u"Attenzione, l'intestazione delle celle sulla prima riga non corrisponde al tracciato predefinito!"_s;
    struct Caso {
        const char* nome;
        QVector<QVariantList> righe;
        QString messaggio;
        // Rows in the list after the refusal: the good ones before the refused row stay written.
        int scritte;
    };
    // The number in a message is the sheet's row, counting headings and empty rows: in the third
    // case three rows come before PF, which is thus on row 4. A zero and a text that is no number
    // give the same message.
    const QVector<Caso> casi = {
        {"data in row 1", {buona, buona}, intestazione, 0},
        {"empty workbook", {}, intestazione, 0},
        {"PF after an empty row",
         {kIntestazioni, buona, {}, rigaPosizione(u"PF"_s, u"12345678903"_s, 10.0)},
         u"Riga 4: Tipo debitore non corretto!"_s,
         1},
        {"no name", {kIntestazioni, senzaNome}, u"Riga 2: Denominazione non inserita!"_s, 0},
        {"no fiscal code",
         {kIntestazioni, buona, rigaPosizione(u"CF"_s, {}, 10.0)},
         u"Riga 3: Codice fiscale non inserito!"_s,
         1},
        {"zero amount",
         {kIntestazioni, rigaPosizione(u"CF"_s, u"12345678903"_s, 0.0)},
         u"Riga 2: Importo non inserito!"_s,
         0},
        {"text amount",
         {kIntestazioni, rigaPosizione(u"CF"_s, u"12345678903"_s, u"dieci"_s)},
         u"Riga 2: Importo non inserito!"_s,
         0},
        {"no causal", {kIntestazioni, senzaCausale}, u"Riga 2: Causale non valida!"_s, 0},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // The cases run on one list. The case after one that leaves a row expects 0, which holds
        // because an import does not keep the rows of the one before.
        EXPECT_EQ(lista().ImportaXLS(scrivi(caso.righe)), -1);
        EXPECT_EQ(prompt_->last(), caso.messaggio);
        EXPECT_EQ(lista().Righe(), caso.scritte);
    }
    // Not a workbook: the reader's own words.
    const QString falso = dir_.filePath(u"falso.xls"_s);
    QFile f(falso);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("non una cartella");
    // f stays in scope, so it is closed by hand; its bytes could otherwise still be in the buffer
    // when the import opens the file.
    f.close();
    EXPECT_EQ(lista().ImportaXLS(falso), -1);
    EXPECT_TRUE(prompt_->last().startsWith(u"Si è verificato un errore: "_s));
}

TEST_P(ImportaXLS, AfterInstalmentsASheetGivesAPlainList) {
    // The flags are set as a faulty instalment plan leaves them, to show that importing a sheet
    // drops that state and the list can be generated again.
    lista().flRateizzazione = true;
    lista().flErrRate = true;
    testing_file::FileScelto scelto(scrivi({kIntestazioni, rigaPosizione(u"CF"_s, u"12345678903"_s, 10.0)}));
    // The seam takes ownership of the chooser, so it gets a copy of scelto. The null set below
    // takes the chooser out again, as the seam outlives this test.
    Seams::setFiles(std::unique_ptr<FileChooser>(new testing_file::FileScelto(scelto)));
    int righe = 0;
    EXPECT_TRUE(lista().ImportaPosizioniXLS(&righe));
    Seams::setFiles(nullptr);
    EXPECT_EQ(righe, 1);
    EXPECT_FALSE(lista().flRateizzazione);
    EXPECT_TRUE(lista().Generabile());
}

// Both kinds of database run the same tests, and the kind becomes part of the test's name.
INSTANTIATE_TEST_SUITE_P(Tipi, RateizzaPosizioni, ::testing::Values(DbKind::File, DbKind::Server),
                         ::testing::PrintToStringParamName());
INSTANTIATE_TEST_SUITE_P(Tipi, ImportaXLS, ::testing::Values(DbKind::File, DbKind::Server),
                         ::testing::PrintToStringParamName());

}  // namespace
