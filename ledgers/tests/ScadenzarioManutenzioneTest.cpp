// The due-date register's check and repairs, and the merging of duplicate
// journal rows, on an entity of 2025.

#include "body/claEsercizio.h"
#include "charts/tests/EnteProva.h"
#include "common/run/FinestraTesto.h"
#include "common/testing/ScriptedPrompt.h"
#include "ledgers/claGestEP.h"
#include "ledgers/tests/EuroProva.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs a test once for each database kind it is instantiated with. SetUp builds an entity of 2025,
// and whatever the code under test sends to the text window is appended to finestra, so a test
// that runs the code twice clears finestra in between. Questions and messages go through the
// scripted prompt.
class Manutenzione : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        ente_ = std::make_unique<prova::EnteProva>(GetParam(), 2025);
        // The handler captures the fixture itself, so TearDown has to take it out before the
        // fixture is destroyed.
        FinestraTesto::imposta([this](const QString& t, bool) { finestra += t; });
    }
    void TearDown() override {
        FinestraTesto::imposta({});
        // The fiscal year is global and some tests turn GestEC on; a fresh value keeps that from
        // reaching the next test.
        Globale::Esercizio() = claEsercizio();
    }
    db::Connection& c() { return ente_->c(); }
    // Writes an entry head dated 1 March of its year. An empty causal is stored as NULL, not as an
    // empty text.
    void testa(int anno, int numReg, const QString& causale) {
        c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale) VALUES (?, ?, ?, ?)"_s,
                 {anno, numReg, QDate(anno, 3, 1), causale.isEmpty() ? QVariant() : QVariant(causale)});
    }
    // By default the row falls on account 40.1.1, party 7, without a financial movement. Passing
    // {} as the party binds an invalid QVariant and so stores NULL.
    void riga(int anno, int numReg, int r, const QString& segno, Amount importo, QVariant cliFor = 7,
              QVariant flMovFin = 0, int mastro = 40) {
        c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, Segno, "
            u"Importo, "
            u"FlMovFin, FlVarRes) VALUES (?, ?, ?, ?, 1, 1, ?, ?, ?, ?, 0)"_s,
            {anno, numReg, r, mastro, cliFor, segno, importo, flMovFin});
    }
    // The due date is 1 April, while heads are dated 1 March, so a row written here can be told
    // from one rebuilt at the entry's date.
    void scadenza(int numReg, Amount importo, const QString& segno, int partita = 1, bool chiuso = false) {
        c().exec(
            u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, DataSca, Importo, Segno, FlChiuso, "
            u"CodChiuso) VALUES (2025, ?, 7, ?, ?, ?, ?, ?, 0)"_s,
            {numReg, partita, QDate(2025, 4, 1), importo, segno, chiuso});
    }
    UseScriptedPrompt prompt;
    QString finestra;

  private:
    std::unique_ptr<prova::EnteProva> ente_;
};

// Adds nothing to the fixture: gtest names a suite after its class, so each maintenance routine
// gets a suite of its own over the same setup.
class ControllaScadenzario : public Manutenzione {};

TEST_P(ControllaScadenzario, ComparesRoundedDueDatesAndRebuildsOnRequest) {
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (7, 'Rossi Srl')"_s);
    testa(2025, 10, u"FA"_s);  // due dates of 100.004 for 100.00: they match
    riga(2025, 10, 1, u"A"_s, E(100));
    scadenza(10, E(60), u"A"_s);
    scadenza(10, E(40), u"A"_s);
    // Amounts are stored in ten-thousandths, so 400000 is 40.00 and 400040 is 40.004. With the
    // 60.00 beside it the entry's due dates come to 100.004, a difference that disappears once
    // rounded to cents.
    c().exec(u"UPDATE PrimaNotaScad SET Importo = 400040 WHERE NumReg = 10 AND Importo = 400000"_s);
    testa(2025, 15, u"FA"_s);  // no due date at all
    riga(2025, 15, 1, u"A"_s, E(250));
    // The entries become 21 to 25. Each has a row of 5.00 and no due date, so it would be reported
    // if its causal, or the lack of one, did not leave it out.
    int n = 20;
    for (const char* causale : {"RT", "SO", "BA", "BC", ""}) {  // never compared
        testa(2025, ++n, QString::fromLatin1(causale));
        riga(2025, n, 1, u"A"_s, E(5));
    }
    // Check only (No to the repair).
    Globale::Esercizio().GestEC = true;
    // Answers are used up in the order they are queued; the second is the one for the repair.
    prompt->answer(Answer::Yes).answer(Answer::No);
    claGestEP().ControllaScadenzario();
    // Equality with the whole text also proves that entries 10 and 21 to 25 are not reported.
    EXPECT_EQ(finestra, u"La registrazione nr. 15 ha uno sbilancio tra Righe e Scadenzario"_s);
    // Repair: the due dates from the payment terms (none: one for the total), item
    // the year, code 0.
    finestra.clear();
    prompt->answer(Answer::Yes).answer(Answer::Yes);
    claGestEP().ControllaScadenzario();
    EXPECT_EQ(finestra, u"Aggiornato Scadenzario relativo alla registrazione nr. 15"_s);
    db::Query q =
        c().query(u"SELECT Partita, CodChiuso, Importo, Segno FROM PrimaNotaScad WHERE NumReg = 15"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.integer(u"Partita"_s), 2025);
    EXPECT_EQ(q.integer(u"CodChiuso"_s), 0);
    EXPECT_EQ(q.amount(u"Importo"_s), E(250));
    EXPECT_EQ(q.text(u"Segno"_s), u"A"_s);
    EXPECT_FALSE(q.next());
    // Nothing left to report.
    finestra.clear();
    // Starts the script afresh, so that the last message checked below comes from this run.
    prompt->clear();
    prompt->answer(Answer::Yes).answer(Answer::No);
    claGestEP().ControllaScadenzario();
    EXPECT_TRUE(finestra.isEmpty());
    EXPECT_EQ(prompt->last(), u"Controllo eseguito correttamente!"_s);
}

// Rows are compared with due dates by entry and party, not by entry alone; entries with several
// parties show which groups are reported and what a repair writes for them.
TEST_P(ControllaScadenzario, PassesOverTheGroupAfterAReportedOneAndRebuildsAtTheEntrysDate) {
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (7, 'Rossi Srl'), (8, 'Bianchi'), (9, 'Verdi')"_s);
    // Entry 40: three parties without due dates; the second group is passed over.
    testa(2025, 40, u"FA"_s);
    // The party number doubles as the row number and sets the amount: 70, 80 and 90 for parties 7,
    // 8 and 9, so each rebuilt due date can be traced to its party.
    for (int cf : {7, 8, 9}) riga(2025, 40, cf, u"A"_s, E(10 * cf), cf);
    // Entry 41: a matching group, then one without due dates.
    testa(2025, 41, u"FA"_s);
    riga(2025, 41, 1, u"A"_s, E(10), 7);
    scadenza(41, E(10), u"A"_s);
    riga(2025, 41, 2, u"A"_s, E(20), 8);
    // Moves entry 41 away from the date shared by the other heads, so that a due date of 20 May
    // can only have come from this entry's head.
    c().exec(u"UPDATE PrimaNotaTesta SET DataReg = ? WHERE NumReg = 41"_s, {QDate(2025, 5, 20)});
    Globale::Esercizio().GestEC = true;
    prompt->answer(Answer::Yes).answer(Answer::No);
    claGestEP().ControllaScadenzario();
    const QString sbilancio = u" ha uno sbilancio tra Righe e Scadenzario"_s;
    // The message names the entry but not the party, so entry 40 appears twice, for parties 7 and
    // 9. Lines are separated by a line break, with none after the last.
    EXPECT_EQ(finestra, u"La registrazione nr. 40"_s + sbilancio + u"\r\nLa registrazione nr. 40"_s +
                            sbilancio + u"\r\nLa registrazione nr. 41"_s + sbilancio);
    finestra.clear();
    prompt->answer(Answer::Yes).answer(Answer::Yes);
    claGestEP().ControllaScadenzario();
    EXPECT_EQ(finestra,
              u"Aggiornato Scadenzario relativo alla registrazione nr. 40\r\n"
              u"Aggiornato Scadenzario relativo alla registrazione nr. 40\r\n"
              u"Aggiornato Scadenzario relativo alla registrazione nr. 41"_s);
    // Rebuilt: parties 7 and 9 of entry 40 (8 was passed over) and party 8 of 41, due
    // on the entry's own date.
    db::Query q = c().query(
        u"SELECT NumReg, CliFor, DataSca, Importo FROM PrimaNotaScad WHERE NumReg IN (40, 41) AND CliFor <> "
        u"7 "
        u"OR NumReg = 40 ORDER BY NumReg, CliFor"_s);
    // AND binds tighter than OR in the query above: it returns every due date of entry 40, but for
    // entry 41 leaves out party 7, whose due date was there before the repair.
    std::vector<std::tuple<qint64, qint64, QDate, Amount>> scadenze;
    while (q.next())
        scadenze.emplace_back(q.integer(0), q.integer(1), q.date(u"DataSca"_s), q.amount(u"Importo"_s));
    const std::vector<std::tuple<qint64, qint64, QDate, Amount>> attese{{40, 7, QDate(2025, 3, 1), E(70)},
                                                                        {40, 9, QDate(2025, 3, 1), E(90)},
                                                                        {41, 8, QDate(2025, 5, 20), E(20)}};
    EXPECT_EQ(scadenze, attese);
}

// The balance is taken over all the open items of a party. Party 7 has a debit of 100 on item 1
// and a credit of 100 on item 2: neither item is zero alone, but together they are.
TEST_P(ControllaScadenzario, AggiornaClosesZeroBalanceParties) {
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (7, 'Rossi Srl'), (8, 'Bianchi')"_s);
    testa(2025, 1, u"FA"_s);
    scadenza(1, E(100), u"D"_s, 1);
    scadenza(1, E(100), u"A"_s, 2);
    // Two open debits of another party never close.
    c().exec(
        u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, Importo, Segno, FlChiuso) VALUES "
        u"(2025, 1, 8, 1, ?, 'D', 0), (2025, 1, 8, 2, ?, 'D', 0)"_s,
        {E(100), E(100)});
    // The second answer decides on the closing: No only lists the parties at zero, and the count
    // below shows that no row was changed.
    prompt->answer(Answer::No).answer(Answer::No);
    claGestEP().AggiornaScadenzario();
    EXPECT_EQ(finestra, u"Saldo a 0 sull'anagrafica 7 - Rossi Srl"_s);
    EXPECT_EQ(c().scalar(u"SELECT COUNT(*) FROM PrimaNotaScad WHERE FlChiuso <> 0"_s).toInt(), 0);
    finestra.clear();
    prompt->answer(Answer::No).answer(Answer::Yes);
    claGestEP().AggiornaScadenzario();
    EXPECT_EQ(finestra, u"Chiuse partite aperte sull'anagrafica 7 - Rossi Srl"_s);
    // Both rows are closed although they belong to different items, while party 8, with a debit
    // balance of 200, keeps its two rows open.
    EXPECT_EQ(c().scalar(u"SELECT COUNT(*) FROM PrimaNotaScad WHERE FlChiuso <> 0 AND CliFor = 7"_s).toInt(),
              2);
    EXPECT_EQ(c().scalar(u"SELECT COUNT(*) FROM PrimaNotaScad WHERE FlChiuso <> 0 AND CliFor = 8"_s).toInt(),
              0);
}

class ElaboraPrimaNotaRighe : public Manutenzione {};

// Rows of one entry merge when account, party, side, FlMovFin and CodSep all agree. Here only rows
// 2 and 3 do, 30 + 70 = 100; rows 4 to 7 each differ from them in one part of the key.
TEST_P(ElaboraPrimaNotaRighe, MergesOneKeyOnceAndKeepsTheRestApart) {
    testa(2025, 1, u"FA"_s);
    riga(2025, 1, 1, u"D"_s, E(100), {}, 0, 10);
    riga(2025, 1, 2, u"A"_s, E(30));
    riga(2025, 1, 3, u"A"_s, E(70));
    riga(2025, 1, 4, u"D"_s, E(30));         // the other side stays apart
    riga(2025, 1, 5, u"A"_s, E(30), 7, 1);   // another FlMovFin stays apart
    riga(2025, 1, 6, u"A"_s, E(30), {}, 0);  // no party: apart
    // Only row 2 carries a note, so the merged row shows whose note survives.
    c().exec(u"UPDATE PrimaNotaRighe SET Note = 'prima' WHERE Riga = 2"_s);
    riga(2025, 1, 7, u"A"_s, E(1), 7, 0);
    c().exec(u"UPDATE PrimaNotaRighe SET CodSep = 2 WHERE Riga = 7"_s);  // another activity: apart
    // The year before has a pair that would merge by the same key; its two rows must still be
    // there afterwards, since only the current year is worked on.
    testa(2024, 1, u"FA"_s);
    riga(2024, 1, 1, u"A"_s, E(30));
    riga(2024, 1, 2, u"A"_s, E(70));

    claGestEP().ElaboraPrimaNotaRighe();
    EXPECT_EQ(prompt->last(), u"Aggiornamento terminato correttamente!"_s);
    db::Query q = c().query(
        u"SELECT Riga, Importo, Note FROM PrimaNotaRighe WHERE Anno = 2025 AND Mastro = 40 AND "
        u"Segno = 'A' AND CliFor = 7 AND FlMovFin = 0 AND CodSep IS NULL"_s);
    ASSERT_TRUE(q.next());
    // Rows 2 and 3 are gone and the highest row left is 7, so the merged row takes 8 instead of
    // filling a gap.
    EXPECT_EQ(q.integer(u"Riga"_s), 8);  // after the highest row the entry keeps
    EXPECT_EQ(q.amount(u"Importo"_s), E(100));
    EXPECT_EQ(q.text(u"Note"_s), u"prima"_s);  // the group's lowest row
    EXPECT_FALSE(q.next());
    // Seven rows, less the two merged, plus the new one.
    EXPECT_EQ(c().scalar(u"SELECT COUNT(*) FROM PrimaNotaRighe WHERE Anno = 2025"_s).toInt(), 6);
    EXPECT_EQ(c().scalar(u"SELECT COUNT(*) FROM PrimaNotaRighe WHERE Anno = 2024"_s).toInt(), 2);
    // A second run changes nothing.
    claGestEP().ElaboraPrimaNotaRighe();
    EXPECT_EQ(c().scalar(u"SELECT COUNT(*) FROM PrimaNotaRighe WHERE Anno = 2025"_s).toInt(), 6);
    EXPECT_EQ(c().scalar(u"SELECT MAX(Riga) FROM PrimaNotaRighe WHERE Anno = 2025"_s).toInt(), 8);

    // A year without rows.
    Globale::Run().AnnoCorrente = 2026;
    claGestEP().ElaboraPrimaNotaRighe();
    EXPECT_EQ(prompt->last(), u"Non ci sono scritture da elaborare!"_s);
}

// A parameterised suite runs only if it is instantiated, so a new fixture above needs a line of
// its own here.
INSTANTIATE_TEST_SUITE_P(Kinds, ControllaScadenzario, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, ElaboraPrimaNotaRighe, SORVANE_BOTH_KINDS, KindName());

}  // namespace
