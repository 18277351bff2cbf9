// Year-end accruals on the commitments and assessments of 2024: the rows a
// computation keeps, the "RT" entries a posting writes under stable numbers, a
// failed save, runs stopped half-way and run again, the amount capped at what is
// still open.

#include "body/claEsercizio.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/StampaValori.h"
#include "elaborations/CostiRicavi.h"
#include "elaborations/tests/BilancioProva.h"

#include <ostream>
#include <stdexcept>

using namespace Qt::StringLiterals;
using prova::eur;

namespace {

// The entries of the fixture are numbered 1 to 4: new ones follow.
class CostiRicaviTest : public prova::BilancioProva {
  protected:
    // Adds to the base data one expense and one revenue chapter, each linked to an economic
    // account. The computation takes the cost or revenue side of an accrual from that link; the
    // other side is left for the user.
    void SetUp() override {
        prova::BilancioProva::SetUp();
        // A skip in the base SetUp returns only from that function. Going on would call c() with
        // no entity created.
        if (IsSkipped()) return;
        // The settings are global and the cost centre test switches one on, so they are put back
        // to their defaults before each test.
        Globale::Esercizio() = claEsercizio();
        // Expense chapter linked to the costs, revenue chapter to the revenues.
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Mastro, "
            u"Conto, "
            u"Partita) VALUES ('U', 1, 1, 1, 1, 'Spese', 3, 1, 1)"_s);
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Mastro, "
            u"Conto, "
            u"Partita) VALUES ('E', 1, 1, 1, 1, 'Entrate', 4, 1, 1)"_s);
    }

    // A commitment (or assessment) of 2024 with one row per (amount, settled, competence year).
    struct R {
        // The first is the full amount of the row, the second what is already settled; the accrual
        // is the difference, so {1000, 400} gives 600.
        qint64 aperto, chiuso;
        // 0 means no competence year and is stored as NULL.
        int annoComp = 0;
    };
    // Writes the header and rows of a document of 2024 into the tables for commitments or for
    // assessments. The rows point to the chapters added by SetUp, which is how they reach account
    // 3 or 4. A residuo of 1 marks a document that the computation leaves out.
    void documento(bool impegno, int numReg, std::initializer_list<R> righe, int residuo = 0) {
        const QString t = impegno ? u"Impegni"_s : u"Accertamenti"_s;
        c().exec(u"INSERT INTO "_s + t +
                     u" (Anno, NumReg, FlResiduo, DataReg, Descrizione) VALUES (2024, ?, ?, ?, ?)"_s,
                 {numReg, residuo, QDate(2024, 3, 1), QStringLiteral("Documento %1").arg(numReg)});
        // Rows are numbered from 1 within the document.
        int p = 0;
        for (const R& r : righe)
            c().exec(
                u"INSERT INTO "_s + t + (impegno ? u"Righe"_s : u"Righe"_s) +
                    u" (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, AnnoComp, "_s +
                    (impegno ? u"Impegnato, Liquidato"_s : u"Accertato, Registrato"_s) +
                    u") VALUES (2024, ?, ?, ?, 1, 1, 1, 1, ?, ?, ?)"_s,
                {numReg, ++p, impegno ? u"U"_s : u"E"_s, r.annoComp ? QVariant(r.annoComp) : QVariant(),
                 QVariant::fromValue(eur(r.aperto)), QVariant::fromValue(eur(r.chiuso))});
    }
    // The accrual rows: "numreg importo D:mastro A:mastro tick numregpn".
    QStringList accantonamenti(const QString& codIA = u"I"_s) {
        // Ordering by Id after the document number puts a split row after the one it was split
        // from. A NULL competence year shows as 0, but a NULL entry number is spelled "null", so a
        // row never posted cannot be mistaken for one with a number. "1/0 600 D3 A0 - null" is
        // document 1, no year, 600, debit account 3, credit account missing, not ticked, not
        // posted.
        db::Query q = c().query(
            u"SELECT NumReg, AnnoComp, Importo, MastroD, MastroA, FlContabilizza, NumRegPN FROM "
            u"ImpAccCostiRicavi "
            u"WHERE Anno = 2024 AND CodIA = ? ORDER BY NumReg, Id"_s,
            {codIA});
        QStringList l;
        while (q.next())
            l << QStringLiteral("%1/%2 %3 D%4 A%5 %6 %7")
                     .arg(q.toInt(u"NumReg"_s))
                     .arg(q.toInt(u"AnnoComp"_s))
                     .arg(q.amount(u"Importo"_s).toString())
                     .arg(q.toInt(u"MastroD"_s))
                     .arg(q.toInt(u"MastroA"_s))
                     .arg(q.flag(u"FlContabilizza"_s) ? u"x"_s : u"-"_s)
                     .arg(q.isNull(u"NumRegPN"_s) ? u"null"_s : QString::number(q.toInt(u"NumRegPN"_s)));
        return l;
    }
    // The user's completion in the grid: the other side's account and the tick.
    void completa(int numReg, int mastro, bool spunta = true, const QString& lato = u"MastroA"_s) {
        // Writes straight into the table, past the rows held in Origini, so a posting that follows
        // shows that the amounts and ticks are read from the database. It changes all rows of the
        // document number, including splits. The column name in lato is joined into the SQL
        // because a placeholder can only stand for a value.
        c().exec(u"UPDATE ImpAccCostiRicavi SET "_s + lato +
                     u" = ?, ContoD = 1, PartitaD = 1, ContoA = 1, "_s +
                     u"PartitaA = 1, FlContabilizza = ? WHERE Anno = 2024 AND NumReg = ?"_s,
                 {mastro, spunta ? 1 : 0, numReg});
    }
    bool calcola(CostiRicavi& x) { return x.CalcolaCostiRicavi(); }
    // Queues the Yes before the run that asks for it. A test of the refusal must call
    // ElaboraCostiRicavi itself.
    bool elabora(CostiRicavi& x) {
        prompt_->answer(Answer::Yes);
        return x.ElaboraCostiRicavi();
    }
    // All prompts so far, printed when an assertion fails.
    QString spiega() { return prompt_->texts().join(u" | "_s); }
};

// Follows one accrual through computation, posting, posting again and removal of its entry.
TEST_P(CostiRicaviTest, CommitmentAccruesItsOpenAmountAndKeepsItsEntryNumber) {
    UsaControlloTransazioni controllo;
    documento(true, 1, {{1000, 400}});
    documento(true, 2, {{300, 300}});     // fully liquidated: no source row
    documento(true, 3, {{500, 100}}, 1);  // a residue: left out
    // Leaves a gap after the fixture's entries 1 to 4. The accrual then gets 10, one above the
    // highest number in use, and not 5.
    scrittura(2024, 9, {{3, u"D"_s, 10, 0}, {1, u"A"_s, 10, 0}});
    CostiRicavi x;
    ASSERT_TRUE(calcola(x)) << spiega().toStdString();
    // Only document 1 yields a row: 1000 - 400 = 600. The debit account comes from the chapter,
    // the credit account is still 0.
    EXPECT_EQ(accantonamenti(), (QStringList{u"1/0 600 D3 A0 - null"_s}));
    ASSERT_EQ(x.Origini.size(), 1u);
    EXPECT_EQ(x.Origini[0].DaLiquidare, eur(600));
    ASSERT_EQ(x.Origini[0].Righe.size(), 1u);

    completa(1, 6);
    ASSERT_TRUE(elabora(x)) << spiega().toStdString();
    EXPECT_EQ(prompt_->last(), u"Prima Nota aggiornata correttamente"_s);
    EXPECT_EQ(accantonamenti(), (QStringList{u"1/0 600 D3 A6 x 10"_s}));
    // The debit row comes first, then the credit row for the same amount. The entry is dated the
    // last day of the year and takes the document's description.
    EXPECT_EQ(righe(u"RT"_s, 2024), (QStringList{u"10 1 3 D 600 0"_s, u"10 2 6 A 600 0"_s}));
    EXPECT_EQ(c().scalar(u"SELECT DataReg FROM PrimaNotaTesta WHERE NumReg = 10"_s).toDate(),
              QDate(2024, 12, 31));
    EXPECT_EQ(descrizioni(u"RT"_s, 2024), QStringList{u"Documento 1"_s});

    // Posting again rewrites the entry under the same number.
    ASSERT_TRUE(elabora(x)) << spiega().toStdString();
    EXPECT_EQ(accantonamenti(), (QStringList{u"1/0 600 D3 A6 x 10"_s}));
    EXPECT_EQ(conta(u"RT"_s, 2024), 1);

    // Unticked: the entry goes, the row stays without a number.
    completa(1, 6, false);
    // Posting also removes: a row that has an entry but is no longer ticked loses both the entry
    // and the number.
    ASSERT_TRUE(elabora(x)) << spiega().toStdString();
    EXPECT_EQ(accantonamenti(), (QStringList{u"1/0 600 D3 A6 - null"_s}));
    EXPECT_EQ(conta(u"RT"_s, 2024), 0);
}

// Computing again must not overwrite what the user typed, and a row whose source is settled must
// not be posted.
TEST_P(CostiRicaviTest, RecomputationKeepsEditsAndSplitsAndMakesRowsStale) {
    documento(true, 1, {{1000, 400}, {200, 0, 2025}});  // two source rows: the second has a competence year
    documento(true, 2, {{100, 0}});
    CostiRicavi x;
    ASSERT_TRUE(calcola(x));
    EXPECT_EQ(accantonamenti(), (QStringList{u"1/0 600 D3 A0 - null"_s, u"1/2025 200 D3 A0 - null"_s,
                                             u"2/0 100 D3 A0 - null"_s}));
    // The user lowers an amount, ticks, and splits the competence row in two.
    c().exec(
        u"UPDATE ImpAccCostiRicavi SET Importo = ?, MastroA = 6, ContoA = 1, PartitaA = 1 WHERE NumReg = 1 AND AnnoComp IS NULL"_s,
        {QVariant::fromValue(eur(550))});
    // The competence row goes from 200 to 150, and the row inserted next takes the other 50. The
    // two share document, chapter and year, which ties them to one source row.
    c().exec(
        u"UPDATE ImpAccCostiRicavi SET Importo = ?, MastroA = 6, ContoA = 1, PartitaA = 1, FlContabilizza = 1 WHERE AnnoComp = 2025"_s,
        {QVariant::fromValue(eur(150))});
    c().exec(
        u"INSERT INTO ImpAccCostiRicavi (Anno, NumReg, CodIA, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"AnnoComp, "
        u"Importo, MastroD, ContoD, PartitaD, MastroA, ContoA, PartitaA, FlContabilizza) "
        u"VALUES (2024, 1, 'I', 'U', 1, 1, 1, 1, 2025, ?, 3, 1, 1, 6, 1, 1, 1)"_s,
        {QVariant::fromValue(eur(50))});
    // Nothing is open on document 2 any more, so its accrual has lost its source.
    c().exec(u"UPDATE ImpegniRighe SET Liquidato = Impegnato WHERE NumReg = 2"_s);  // liquidated since
    ASSERT_TRUE(calcola(x));
    // The typed 550 stays although 600 is open, and both parts of the split stay. The row of
    // document 2 is set to 0 but not yet deleted; the posting does that.
    EXPECT_EQ(accantonamenti(), (QStringList{u"1/0 550 D3 A6 - null"_s, u"1/2025 150 D3 A6 x null"_s,
                                             u"1/2025 50 D3 A6 x null"_s, u"2/0 0 D3 A0 - null"_s}));
    // Two source rows are left, both of document 1: the one without a year and the one of 2025,
    // which holds the two splits.
    ASSERT_EQ(x.Origini.size(), 2u);
    EXPECT_EQ(x.Origini[1].Righe.size(), 2u);
    // Each ticked split gives its own entry; the stale row is deleted.
    ASSERT_TRUE(elabora(x)) << spiega().toStdString();
    // The unticked 550 gets no entry but stays in the table. The two ticked rows take 5 and 6, the
    // first numbers after the fixture's entries.
    EXPECT_EQ(accantonamenti(),
              (QStringList{u"1/0 550 D3 A6 - null"_s, u"1/2025 150 D3 A6 x 5"_s, u"1/2025 50 D3 A6 x 6"_s}));
    EXPECT_EQ(conta(u"RT"_s, 2024), 2);
}

// On assessments the chapter's account goes on the credit side, so it is the debit account that
// the user has to complete.
TEST_P(CostiRicaviTest, AssessmentAccruesOnTheCreditSideAndStateFilterMakesOthersStale) {
    documento(false, 1, {{500, 200}});
    documento(false, 2, {{80, 0}});
    c().exec(u"UPDATE Accertamenti SET Stato = 'P' WHERE NumReg = 2"_s);
    CostiRicavi x;
    x.CodIA = u"A"_s;
    ASSERT_TRUE(calcola(x));
    // 500 - 200 = 300 for document 1 and the whole 80 for document 2.
    EXPECT_EQ(accantonamenti(u"A"_s), (QStringList{u"1/0 300 D0 A4 - null"_s, u"2/0 80 D0 A4 - null"_s}));
    EXPECT_TRUE(accantonamenti(u"I"_s).isEmpty());
    x.Stato = u"P"_s;
    ASSERT_TRUE(calcola(x));
    // Document 1 falls outside the filter, so its row is treated as one without a source and drops
    // to 0, though 300 is still open.
    EXPECT_EQ(accantonamenti(u"A"_s), (QStringList{u"1/0 0 D0 A4 - null"_s, u"2/0 80 D0 A4 - null"_s}));
    completa(2, 1, true, u"MastroD"_s);
    ASSERT_TRUE(elabora(x)) << spiega().toStdString();
    // The posting has deleted the zero row of document 1.
    EXPECT_EQ(accantonamenti(u"A"_s), (QStringList{u"2/0 80 D1 A4 x 5"_s}));
    EXPECT_EQ(righe(u"RT"_s, 2024), (QStringList{u"5 1 1 D 80 0"_s, u"5 2 4 A 80 0"_s}));
}

TEST_P(CostiRicaviTest, NothingToPostAndDeclinedChangeNothing) {
    CostiRicavi x;
    // The table is empty, so the run ends with its message and posts nothing.
    EXPECT_FALSE(elabora(x));
    EXPECT_EQ(prompt_->last(), u"Nessun movimento da elaborare!"_s);
    documento(true, 1, {{1000, 400}});
    ASSERT_TRUE(calcola(x));
    completa(1, 6);
    prompt_->answer(Answer::No);
    EXPECT_FALSE(x.ElaboraCostiRicavi());
    EXPECT_EQ(conta(u"RT"_s, 2024), 0);
}

// Five rows already posted are posted again with the third one made invalid; the rows handled
// before the failure must not keep their changes.
TEST_P(CostiRicaviTest, FailedSaveOnTheThirdRowLeavesTableAndJournalAsBefore) {
    UsaControlloTransazioni controllo;
    for (int n = 1; n <= 5; ++n) documento(true, n, {{100 * n, 0}});
    CostiRicavi x;
    ASSERT_TRUE(calcola(x));
    for (int n = 1; n <= 5; ++n) completa(n, 6);
    ASSERT_TRUE(elabora(x)) << spiega().toStdString();
    const QStringList prima = accantonamenti(), scritture = righe(u"RT"_s, 2024);
    // Five entries of two rows each.
    ASSERT_EQ(scritture.size(), 10);
    // The third row's credit account is one the journal does not know.
    completa(3, 7);
    prompt_->clear();
    // Account 7 is not in the fixture's chart, so the save of the third row is refused.
    EXPECT_FALSE(elabora(x));
    EXPECT_TRUE(prompt_->last().startsWith(u"Aggiornamento Prima Nota interrotto\r\n"_s))
        << spiega().toStdString();
    // The wrong account was written by the test, outside the run's transaction, so the rollback
    // does not take it back. It is restored by hand before the comparison.
    completa(3, 6);
    EXPECT_EQ(accantonamenti(), prima);
    EXPECT_EQ(righe(u"RT"_s, 2024), scritture);
}

// Stops a computation, a first posting and a re-posting at their second row, and checks that the
// numbers end up as if nothing had been stopped.
TEST_P(CostiRicaviTest, RunsStoppedHalfWayThenRunAgainMatchOneCleanRun) {
    for (int n = 1; n <= 4; ++n) documento(true, n, {{100 * n, 0}});
    // Throws at the second row, when one row has already been handled and there is work to undo.
    auto arresto = [](int k) {
        if (k == 2) throw std::runtime_error("arresto");
    };
    {
        CostiRicavi x;
        x.dopoRiga = arresto;
        EXPECT_FALSE(calcola(x));
        // The first row, already computed when the stop came, is rolled back with the rest.
        EXPECT_TRUE(accantonamenti().isEmpty());
    }
    CostiRicavi x;
    ASSERT_TRUE(calcola(x));
    const QStringList calcolate = accantonamenti();
    ASSERT_EQ(calcolate.size(), 4);
    for (int n = 1; n <= 4; ++n) completa(n, 6);
    {
        // This object has computed nothing: a posting needs only the rows in the table.
        CostiRicavi y;
        y.dopoRiga = arresto;
        EXPECT_FALSE(elabora(y));
        EXPECT_EQ(conta(u"RT"_s, 2024), 0);
    }
    ASSERT_TRUE(elabora(x)) << spiega().toStdString();
    // The numbers start at 5, so the stopped posting used none up.
    EXPECT_EQ(accantonamenti(), (QStringList{u"1/0 100 D3 A6 x 5"_s, u"2/0 200 D3 A6 x 6"_s,
                                             u"3/0 300 D3 A6 x 7"_s, u"4/0 400 D3 A6 x 8"_s}));
    // A stop in a re-posting leaves the numbers; the next run keeps them too.
    {
        CostiRicavi y;
        y.dopoRiga = arresto;
        EXPECT_FALSE(elabora(y));
    }
    // Neither computing again nor posting again changes the accounts, the ticks or the numbers.
    ASSERT_TRUE(calcola(x));
    ASSERT_TRUE(elabora(x));
    EXPECT_EQ(accantonamenti(), (QStringList{u"1/0 100 D3 A6 x 5"_s, u"2/0 200 D3 A6 x 6"_s,
                                             u"3/0 300 D3 A6 x 7"_s, u"4/0 400 D3 A6 x 8"_s}));
    // Four entries and not eight: the later runs rewrite the ones already there.
    EXPECT_EQ(conta(u"RT"_s, 2024), 4);
}

TEST_P(CostiRicaviTest, TypedAmountAboveWhatIsStillOpenPostsOnlyTheOpenAmount) {
    documento(true, 1, {{1000, 400}});
    CostiRicavi x;
    ASSERT_TRUE(calcola(x));
    completa(1, 6);
    // More is settled after the computation: 1000 - 700 leaves 300 open, while the accrual row
    // still says 600.
    c().exec(u"UPDATE ImpegniRighe SET Liquidato = ? WHERE NumReg = 1"_s, {QVariant::fromValue(eur(700))});
    ASSERT_TRUE(elabora(x)) << spiega().toStdString();
    // The posting succeeds and the message names the document and both amounts, so the reduction
    // does not pass unnoticed.
    EXPECT_EQ(prompt_->last(),
              u"Prima Nota aggiornata correttamente\r\nImpegno nr. 1: importo ridotto da 600,00 a 300,00 "
              u"(ancora da liquidare)"_s);
    EXPECT_EQ(accantonamenti(), (QStringList{u"1/0 600 D3 A6 x 5"_s}));  // the typed amount kept
    EXPECT_EQ(righe(u"RT"_s, 2024), (QStringList{u"5 1 3 D 300 0"_s, u"5 2 6 A 300 0"_s}));
}

// Goes through the checks on a single row as the user edits, splits, posts and deletes it.
TEST_P(CostiRicaviTest, GridRowRulesRefuseIncompleteTicksAndPartyAccounts) {
    documento(true, 1, {{1000, 400}});
    CostiRicavi x;
    ASSERT_TRUE(calcola(x));
    ASSERT_EQ(x.Origini.size(), 1u);
    // A copy: changes to it reach the table only through SalvaRiga.
    RigaCostoRicavo r = x.Origini[0].Righe.at(0);
    // Ticked without a credit account: refused, nothing stored; unticked it may stay incomplete.
    r.FlContabilizza = true;
    EXPECT_FALSE(x.SalvaRiga(r));
    EXPECT_EQ(prompt_->last(), u"Attenzione, informazioni mancanti per la contabilizzazione!"_s);
    EXPECT_EQ(accantonamenti(), (QStringList{u"1/0 600 D3 A0 - null"_s}));
    r.FlContabilizza = false;
    r.Importo = eur(500);
    EXPECT_TRUE(x.SalvaRiga(r));
    EXPECT_EQ(accantonamenti(), (QStringList{u"1/0 500 D3 A0 - null"_s}));
    // The suppliers' account requires a party: refused as credit account.
    prompt_->clear();
    // The false picks the credit side. Account 2.1.1 is the fixture's suppliers' account, flagged
    // F, so it is refused and the row keeps its old value.
    EXPECT_FALSE(x.ImpostaConto(r, false, 2, 1, 1));
    EXPECT_EQ(prompt_->last(), u"Non è possibile inserire un conto che prevede l'abbinamento anagrafico"_s);
    EXPECT_EQ(r.PartitaA, 0);
    ASSERT_TRUE(x.ImpostaConto(r, false, 6, 1, 1));
    r.FlContabilizza = true;
    ASSERT_TRUE(x.SalvaRiga(r)) << spiega().toStdString();
    // A split row raising the ticked total above the open amount: stored, with the warning.
    RigaCostoRicavo s = x.NuovaRiga(x.Origini[0]);
    // A new row starts with the debit account of its source; only the credit side is left to fill
    // in.
    EXPECT_EQ(s.MastroD, 3);
    ASSERT_TRUE(x.ImpostaConto(s, false, 6, 1, 1));
    s.Importo = eur(200);
    s.FlContabilizza = true;
    prompt_->clear();
    // 500 + 200 = 700 is above the 600 open. This only warns and still stores the row, unlike a
    // missing account, which refuses it.
    EXPECT_TRUE(x.SalvaRiga(s));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, l'importo da registrare è maggiore dell'importo da liquidare!"_s);
    EXPECT_EQ(CostiRicavi::DaRegistrare(x.Origini[0]), eur(700));
    // A posted row cannot be deleted; once unticked and posted again it can.
    ASSERT_TRUE(elabora(x)) << spiega().toStdString();
    // The rows in Origini are up to date after a posting, entry number included. This one is a
    // copy and keeps its number whatever later runs do.
    RigaCostoRicavo posted = x.Origini[0].Righe.at(1);
    EXPECT_NE(posted.NumRegPN, 0);
    EXPECT_FALSE(x.EliminaRiga(posted));
    EXPECT_EQ(prompt_->last(), u"Attenzione, non è possibile eliminare una riga contabilizzata!"_s);
    // Unticking alone is not enough: the next posting has to remove the entry and clear the number
    // before the row may go.
    posted.FlContabilizza = false;
    ASSERT_TRUE(x.SalvaRiga(posted));
    ASSERT_TRUE(elabora(x));
    // Reads the row again from Origini, where the number is now cleared; the copy above still
    // carries the old one.
    EXPECT_TRUE(x.EliminaRiga(x.Origini[0].Righe.at(1)));
    EXPECT_EQ(accantonamenti(), (QStringList{u"1/0 500 D3 A6 x 5"_s}));
}

// Cost centres depend on a general setting and on a flag of the economic account, here account 3
// on the debit side.
TEST_P(CostiRicaviTest, CostCentresFollowTheEconomicAccountUpToTheEntry) {
    Globale::Esercizio().GestCdC = true;
    c().exec(u"INSERT INTO TabCdC (CdC1, CdC2, CdC3, Descrizione) VALUES (1, 2, 3, 'Centro')"_s);
    documento(true, 1, {{1000, 400}});
    CostiRicavi x;
    ASSERT_TRUE(calcola(x));
    RigaCostoRicavo r = x.Origini[0].Righe.at(0);
    ASSERT_TRUE(x.ImpostaConto(r, false, 6, 1, 1));
    // The cost account takes no cost centres: the one typed goes.
    r.CodCdC1 = 1, r.CodCdC2 = 2, r.CodCdC3 = 3;
    // False says the centre was not accepted, and the fields typed are emptied on the row passed
    // in.
    EXPECT_FALSE(x.ApplicaCentroCosto(r));
    EXPECT_FALSE(r.CodCdC3.has_value());
    // Once it takes them, a ticked row needs one.
    c().exec(u"UPDATE PianoDeiContiEP SET FlMovCdC = 1 WHERE Mastro = 3"_s);
    r.FlContabilizza = true;
    // The accounts are complete, but the row still carries no centre since the call above cleared
    // it.
    EXPECT_FALSE(x.SalvaRiga(r));
    EXPECT_EQ(prompt_->last(), u"Attenzione, informazioni mancanti per la contabilizzazione!"_s);
    r.CodCdC1 = 1, r.CodCdC2 = 2, r.CodCdC3 = 3;
    ASSERT_TRUE(x.SalvaRiga(r)) << spiega().toStdString();
    ASSERT_TRUE(elabora(x)) << spiega().toStdString();
    // Only the cost row of the entry gets a cost centre line, for the full 600; the equity row on
    // the other side gets none.
    db::Query q = c().query(u"SELECT Mastro, Segno, Importo, CodCdC3 FROM PrimaNotaCdC WHERE Anno = 2024"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.toInt(u"Mastro"_s), 3);
    EXPECT_EQ(q.text(u"Segno"_s), u"D"_s);
    EXPECT_EQ(q.amount(u"Importo"_s), eur(600));
    EXPECT_EQ(q.toInt(u"CodCdC3"_s), 3);
    EXPECT_FALSE(q.next());
}

INSTANTIATE_TEST_SUITE_P(Kinds, CostiRicaviTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
