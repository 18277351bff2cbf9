// Bulk corrections of movements on the entity of 2024: a party replaced on every
// table (with the opening/closing rule and the year limit), an account replaced
// on one party's rows or on every row, the refused inputs, a run stopped
// half-way.

#include "common/testing/ControlloTransazioni.h"
#include "common/testing/StampaValori.h"
#include "elaborations/ModificaMovimenti.h"
#include "elaborations/tests/BilancioProva.h"

#include <ostream>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Seeds one supplier across commitments, orders and journal entries, then has ModificaMovimenti
// move those rows to another party or account. Each test fills the public fields of an object,
// queues the confirmation when the inputs are good enough to reach it, and calls one of three
// methods. Results are checked in three places: the last message, the newest line of the log, and
// the rows counted by party or read by account. The same seeded rows serve the tests, so the
// expected counts depend on exactly what SetUp and the base fixture insert.
class ModificaMovimentiTest : public prova::BilancioProva {
  protected:
    void SetUp() override {
        prova::BilancioProva::SetUp();
        // A skip in the base SetUp leaves only that method. Without this check the inserts below
        // would run with no database behind c().
        if (IsSkipped()) return;
        // Supplier 12 on commitments of two years, a payment order, the supplier
        // entry 4 (header, row, financial link) and an opening entry with a due date.
        c().exec(u"INSERT INTO Impegni (Anno, NumReg, CliFor) VALUES (2024, 1, 12)"_s);
        c().exec(u"INSERT INTO Impegni (Anno, NumReg, CliFor) VALUES (2023, 1, 12)"_s);
        c().exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, CliFor) VALUES (2024, 1, 1, 12)"_s);
        c().exec(u"UPDATE PrimaNotaTesta SET CliFor = 12 WHERE NumReg = 4"_s);
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, CliFor, Mastro, Conto, Partita) "
            u"VALUES (2024, 4, 1, 12, 2, 1, 1)"_s);
        // Entry 5 is posted as BA, which brings it under the opening and closing rule. Its first
        // row puts 250 on account 2 for supplier 12, so it would match both the party and the
        // account searches if the kind of entry were ignored.
        scrittura(2024, 5, {{2, u"D"_s, 250, 12}, {6, u"A"_s, 250, 0}}, u"BA"_s);
        c().exec(u"UPDATE PrimaNotaTesta SET CliFor = 12 WHERE NumReg = 5"_s);
        c().exec(u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor) VALUES (2024, 5, 12)"_s);
    }
    QString log() {
        // Newest first, so the value is the line written by the latest run even when a test runs
        // several.
        return c().scalar(u"SELECT Descrizione FROM Log WHERE Tipo = 6 ORDER BY Id DESC"_s).toString();
    }
    // Where party 12 and 13 stand: "table:count12/count13" per table.
    QStringList anagrafiche() {
        QStringList l;
        // A row that changes party moves from the left count to the right one, so the sum for a
        // table stays the same unless a row is lost or duplicated. Before a run the commitments
        // read "Impegni:2/0".
        for (const QString& t : {u"Impegni"_s, u"Mandati"_s, u"PrimaNotaFin"_s, u"PrimaNotaRighe"_s,
                                 u"PrimaNotaScad"_s, u"PrimaNotaTesta"_s})
            l << t + u":"_s +
                     QString::number(
                         c().scalarInt(u"SELECT COUNT(*) FROM "_s + t + u" WHERE CliFor = 12"_s)) +
                     u"/"_s +
                     QString::number(c().scalarInt(u"SELECT COUNT(*) FROM "_s + t + u" WHERE CliFor = 13"_s));
        return l;
    }
    ModificaMovimenti partita(int da, int a) {
        ModificaMovimenti m;
        m.CliForDa = da, m.CliForA = a;
        // These texts only appear in the log line; the rows are chosen by the two codes above.
        m.TestoDa = u"Fornitore 12"_s, m.TestoA = u"Fornitore 13"_s;
        return m;
    }
};

TEST_P(ModificaMovimentiTest, PartyReplacedEverywhereButOpeningRowsThenNothingLeft) {
    UsaControlloTransazioni controllo;
    const QStringList prima = anagrafiche();
    // Refused inputs change nothing.
    struct Caso {
        int da, a;
        QString testo;
    };
    for (const Caso& k : {Caso{0, 13, u"Attenzione: Occorre specificare l'Anagrafica da modificare!"_s},
                          Caso{12, 0, u"Attenzione: Occorre specificare l'Anagrafica corretta!"_s},
                          Caso{12, 12, u"Attenzione: Le due anagrafiche non possono essere uguali!"_s}}) {
        // No answer is queued for these three cases: the inputs are checked before the
        // confirmation is asked.
        EXPECT_FALSE(partita(k.da, k.a).ModificaAnagraficaMovimenti());
        EXPECT_EQ(prompt_->last(), k.testo);
    }
    // Stopped after the third table: nothing changed.
    {
        ModificaMovimenti m = partita(12, 13);
        // The hook gets the number of tables handled so far. Stopping at 3 of the 6 counted by
        // anagrafiche() leaves some already updated in the open transaction, which the comparison
        // below must find undone.
        m.dopoTabella = [](int n) {
            if (n == 3) throw std::runtime_error("arresto");
        };
        prompt_->answer(Answer::Yes);
        EXPECT_FALSE(m.ModificaAnagraficaMovimenti());
    }
    EXPECT_EQ(anagrafiche(), prima);

    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(partita(12, 13).ModificaAnagraficaMovimenti())
        << prompt_->texts().join(u" | "_s).toStdString();
    // Both years' commitments, the order, entry 4 whole and the opening entry's due
    // date; the opening entry's header and row keep supplier 12.
    EXPECT_EQ(prompt_->last(), u"Modifica Anagrafica completata correttamente (7 record aggiornati)"_s);
    EXPECT_EQ(log(), u"Modificato 7 records dall'anagrafica <Fornitore 12> all'anagrafica <Fornitore 13>"_s);
    // The seven are 2 commitments, 1 order, 1 financial link, 1 row and 1 header of entry 4, and 1
    // due date. The rows read 1/2 although only one moved, because another row was already on
    // party 13.
    EXPECT_EQ(anagrafiche(),
              (QStringList{u"Impegni:0/2"_s, u"Mandati:0/1"_s, u"PrimaNotaFin:0/1"_s, u"PrimaNotaRighe:1/2"_s,
                           u"PrimaNotaScad:0/1"_s, u"PrimaNotaTesta:1/1"_s}));
    EXPECT_EQ(c().scalarInt(u"SELECT CliFor FROM PrimaNotaRighe WHERE NumReg = 5 AND Riga = 1"_s), 12);

    prompt_->answer(Answer::Yes);
    // Finding nothing is not a failure: the call returns true, says so, and still writes a log
    // line with 0 records.
    EXPECT_TRUE(partita(12, 13).ModificaAnagraficaMovimenti());
    EXPECT_EQ(prompt_->last(), u"Nessun movimento trovato!"_s);
    EXPECT_EQ(log(), u"Modificato 0 records dall'anagrafica <Fornitore 12> all'anagrafica <Fornitore 13>"_s);
}

TEST_P(ModificaMovimentiTest, YearLimitAndOpeningEntriesOnRequest) {
    ModificaMovimenti m = partita(12, 13);
    m.SoloEsercizio = true;
    m.AperturaChiusura = true;
    prompt_->answer(Answer::Yes);
    ASSERT_TRUE(m.ModificaAnagraficaMovimenti());
    // Against the seven of the unrestricted run, the 2023 commitment drops out while the header
    // and the row of opening entry 5 come in: 7 - 1 + 2 = 8.
    EXPECT_EQ(prompt_->last(), u"Modifica Anagrafica completata correttamente (8 record aggiornati)"_s);
    EXPECT_EQ(anagrafiche(),
              (QStringList{u"Impegni:1/1"_s, u"Mandati:0/1"_s, u"PrimaNotaFin:0/1"_s, u"PrimaNotaRighe:0/3"_s,
                           u"PrimaNotaScad:0/1"_s, u"PrimaNotaTesta:0/2"_s}));
    EXPECT_EQ(c().scalarInt(u"SELECT CliFor FROM Impegni WHERE Anno = 2023"_s), 12);
}

TEST_P(ModificaMovimentiTest, PartyAccountReplacedOnOpenEntriesOnly) {
    UsaControlloTransazioni controllo;
    conto(7, u"P"_s, u"Fornitori diversi"_s, u"F"_s);
    // A cost centre row on the same entry and account as the one to be corrected, there to show
    // that the correction does not reach this table.
    c().exec(
        u"INSERT INTO PrimaNotaCdC (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo) "
        u"VALUES (2024, 4, 1, 2, 1, 1, 'A', 0)"_s);
    // Supplier 14's rows on the account lie in an adjustment and in a printed entry only.
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (14, 'Fornitore 14')"_s);
    scrittura(2024, 6, {{3, u"D"_s, 20, 0}, {2, u"A"_s, 20, 14}}, u"RT"_s);
    scrittura(2024, 7, {{3, u"D"_s, 30, 0}, {2, u"A"_s, 30, 14}});
    c().exec(u"UPDATE PrimaNotaTesta SET FlStampa = 1 WHERE NumReg = 7"_s);
    auto modo5 = [&](int cliFor, std::optional<SostituzioniPN::Conto> da,
                     std::optional<SostituzioniPN::Conto> a, bool rettifica = false) {
        ModificaMovimenti m;
        m.CliFor = cliFor;
        m.ContoErrato = da, m.ContoCorretto = a;
        m.TestoCliFor = u"Fornitore"_s, m.TestoErrato = u"2.1.1"_s, m.TestoCorretto = u"7.1.1"_s;
        m.Rettifica = rettifica;
        // The confirmation is queued only for calls that will reach it, with all three inputs
        // given and two different accounts. An answer queued for a refused call would stay and be
        // taken by the next one. Comparing Mastro is enough for the accounts used here.
        if (cliFor && da && a && !(da->Mastro == a->Mastro)) prompt_->answer(Answer::Yes);
        return m.ModificaContoAnagraficoMovimenti();
    };
    const SostituzioniPN::Conto due{2, 1, 1}, sette{7, 1, 1};
    // Missing inputs are gathered into one message, one line each, and not reported one at a time.
    EXPECT_FALSE(modo5(0, std::nullopt, std::nullopt));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione:\r\nAnagrafica da modificare non selezionata.\r\nConto Patrimoniale da "
              u"Modificare non selezionato.\r\nConto Patrimoniale Corretto non selezionato.\r\n"_s);
    EXPECT_FALSE(modo5(12, due, due));
    EXPECT_EQ(prompt_->last(), u"Attenzione:\r\nConti patrimoniali identici.\r\n"_s);

    ASSERT_TRUE(modo5(12, due, sette));
    // The count covers journal rows only: the financial link of entry 4 changes as well but is not
    // added. Entry 5 also has a row of supplier 12 on account 2, and a count of 1 shows that it
    // was left alone.
    EXPECT_EQ(prompt_->last(), u"Modifica completata correttamente (1 record aggiornati)"_s);
    EXPECT_EQ(log(),
              u"Modificato 1 records dal conto <2.1.1> al conto <7.1.1> sull'anagrafica <Fornitore>"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT Mastro FROM PrimaNotaRighe WHERE NumReg = 4 AND CliFor = 12"_s), 7);
    EXPECT_EQ(c().scalarInt(u"SELECT Mastro FROM PrimaNotaFin WHERE NumReg = 4"_s), 7);
    EXPECT_EQ(c().scalarInt(u"SELECT Mastro FROM PrimaNotaCdC WHERE NumReg = 4"_s),
              2);  // cost centres keep theirs
    // Only the adjustment and the printed entry: nothing, unless adjustments are asked for.
    ASSERT_TRUE(modo5(14, due, sette));
    EXPECT_EQ(prompt_->last(), u"Nessun movimento trovato!"_s);
    // Asking for adjustments opens entry 6 but not entry 7: a printed entry stays closed whatever
    // is asked, so the count is 1 and not 2.
    ASSERT_TRUE(modo5(14, due, sette, true));
    EXPECT_EQ(prompt_->last(), u"Modifica completata correttamente (1 record aggiornati)"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT Mastro FROM PrimaNotaRighe WHERE NumReg = 6 AND Riga = 2"_s), 7);
    EXPECT_EQ(c().scalarInt(u"SELECT Mastro FROM PrimaNotaRighe WHERE NumReg = 7 AND Riga = 2"_s), 2);
}

TEST_P(ModificaMovimentiTest, AccountReplacedOnEveryRowOnlyBetweenAlikeAccounts) {
    c().exec(u"UPDATE PianoDeiContiEP SET FlCassa = 1 WHERE Mastro = 1"_s);
    conto(8, u"A"_s, u"Banca"_s);
    // No party is set, which is what sets this correction apart from the previous one. The flag
    // says whether the call is expected to get as far as the confirmation.
    auto modo18 = [&](SostituzioniPN::Conto da, SostituzioniPN::Conto a, bool chiedi) {
        ModificaMovimenti m;
        m.ContoErrato = da, m.ContoCorretto = a;
        m.TestoErrato = u"1.1.1"_s, m.TestoCorretto = u"x"_s;
        if (chiedi) prompt_->answer(Answer::Yes);
        return m.ModificaContoMovimenti();
    };
    // Account 1 has just been marked as cash and account 8 has not, so the two differ and the call
    // is refused. Setting the same flag on 8 is the only change before the second attempt
    // succeeds.
    EXPECT_FALSE(modo18({1, 1, 1}, {8, 1, 1}, false));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione:\r\ni conti selezionati non hanno le stesse caratteristiche.\r\n"_s);
    c().exec(u"UPDATE PianoDeiContiEP SET FlCassa = 1 WHERE Mastro = 8"_s);
    ASSERT_TRUE(modo18({1, 1, 1}, {8, 1, 1}, true));
    // The cash rows of entries 1, 2 and 4, whatever their party.
    EXPECT_EQ(prompt_->last(), u"Modifica completata correttamente (3 record aggiornati)"_s);
    EXPECT_EQ(log(), u"Modificato 3 records dal conto <1.1.1> al conto <x>"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrimaNotaRighe WHERE Mastro = 1"_s), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ModificaMovimentiTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
