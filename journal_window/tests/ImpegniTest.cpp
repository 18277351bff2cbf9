// The commitment and assessment tabs of the journal entry: the proposal of a
// picked row, the row check, the labels of new documents, duplicates and the
// recomputation of the balance.

#include "journal_window/tests/FinanziarioProva.h"

using namespace Qt::StringLiterals;
using namespace prova;

namespace {

class Impegni : public FinanziarioProva {};
class Accertamenti : public FinanziarioProva {};

// The proposal is the smaller of the chapter's open amount and the commitment's residue. Each pass
// therefore depends on the rows stored before it, and the cases cannot be reordered.
TEST_P(Impegni, PickedRowProposesWhatTheChapterStillNeedsWithinItsResidue) {
    capitoli(u"Impegni"_s, {{3, "500.00"}});
    // Loading the chapters does not work out the balance; it stays zero until the first row is
    // stored.
    EXPECT_EQ(doc().SaldoImp, Amount());
    struct Caso {
        int numReg;
        const char* residuo;
        const char* proposto;
        const char* saldo;  // after the row is stored
    };
    // 300 of 500, then 200 of the 400 left on the second row, then nothing.
    const Caso casi[] = {
        {10, "300.00", "300.00", "200.00"}, {11, "400.00", "200.00", "0.00"}, {12, "50.00", "0.00", "0.00"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.numReg);
        ricerca(sceltaImpAcc("U", 3, c.numReg, 1, c.residuo));
        // The number is typed before the picker opens because the search must receive it as an
        // argument; the answer then fills the other cells.
        GridRow r = doc().RigheImp.addRow(0);
        (void)r.write(u"NumReg"_s, u"%1"_s.arg(c.numReg), GridWrite::WithEvents);
        doc().ApriRicercaImpegno(r, u"NumReg"_s);
        EXPECT_EQ(argomenti_.value(u"HelpTipo"_s).toString(), u"ImpegniPN"_s);
        EXPECT_EQ(argomenti_.value(u"NumReg"_s).toInt(), c.numReg);
        EXPECT_EQ(argomenti_.value(u"DataMax"_s).toString(), u"15/03/2024"_s);
        EXPECT_EQ(valore(r, "Liquidato"), importo(c.proposto));
        // Disponibile takes the whole residue and not the proposal: 400 against 200 on the second
        // row.
        EXPECT_EQ(valore(r, "Disponibile"), importo(c.residuo));
        EXPECT_EQ(r.value(u"Progressivo"_s).toInt(), 1);
        EXPECT_EQ(r.value(u"DesCliFor"_s).toString(), u"1 - Rossi Srl"_s);
        EXPECT_EQ(r.value(u"DesPdcF"_s).toString(), u"U 1.1.3"_s);
        // Only the third pass proposes zero. A commitment without an amount asks before it is
        // stored, so the OK has to be queued before updateRow() runs.
        if (importo(c.proposto).isZero()) prompt_->answer(Answer::Ok);  // "Manca l'importo liquidato"
        ASSERT_TRUE(doc().RigheImp.updateRow(r)) << prompt_->last().toStdString();
        EXPECT_EQ(doc().SaldoImp, importo(c.saldo));
    }
    // The stored rows add up to 300 + 200 + 0 on the chapter, and the same total is kept on the
    // party.
    EXPECT_EQ(valore(doc().Impegni.topRow(0), "Ripartito"), importo("500.00"));
    EXPECT_EQ(doc().CliFors.Item(1).Impegni, importo("500.00"));

    // A commitment of a chapter the entry does not move leaves the row as it was.
    ricerca(sceltaImpAcc("U", 9, 20, 1, "100.00"));
    // The search now answers with chapter 9 while the entry moves only chapter 3, so the picker
    // shows a message and writes no cell. The row is added but not stored, which lets the checks
    // below use it again.
    GridRow r = doc().RigheImp.addRow(0);
    doc().ApriRicercaImpegno(r, u"NumReg"_s);
    EXPECT_EQ(prompt_->last(),
              u"L'Impegno selezionato non è congruente con le partite contenute nella registrazione!"_s);
    EXPECT_TRUE(r.value(u"NumReg"_s).isNull());
    EXPECT_TRUE(r.value(u"Liquidato"_s).isNull());
    // The picker does nothing on a row already linked or on a new commitment.
    const int prima = ricerche_;
    doc().ApriRicercaImpegno(doc().RigheImp.topRow(0), u"NumReg"_s);
    (void)r.write(u"FlNuovo"_s, true, GridWrite::WithEvents);
    doc().ApriRicercaImpegno(r, u"NumReg"_s);
    // An unchanged count of searches shows that both calls returned before reaching the picker.
    EXPECT_EQ(ricerche_, prima);
}

// The limit is the amount already saved plus what is still available. With LiquidatoOld 100 and
// Disponibile 40 the row may reach 140, so 150 is refused; with Disponibile 50 the limit is 150
// and the same amount passes, since equality is allowed.
TEST_P(Impegni, LoadedRowMayGrowOnlyByWhatIsStillAvailable) {
    doc().flNuovo = false;
    doc().flModifica = true;
    // A loaded row is a plain list in the order of ColonneRipartizione(). The helper finds the
    // position by column name, so the name must be in that list; columns not set stay null.
    QVariantList v(DocumentoPN::ColonneRipartizione(u"RigheImp"_s).size());
    auto metti = [&](const char* k, const QVariant& x) {
        v[DocumentoPN::ColonneRipartizione(u"RigheImp"_s).indexOf(QString::fromLatin1(k))] = x;
    };
    metti("Tipo", u"U"_s), metti("Titolo", 1), metti("Categoria", 1), metti("Capitolo", 3), metti("Voce", 0);
    metti("NumReg", u"10"_s), metti("Progressivo", 1), metti("CliFor", 1),
        metti("DataReg", QDate(2024, 2, 1));
    metti("Liquidato", QVariant(importo("100.00"))), metti("LiquidatoOld", QVariant(importo("100.00")));
    metti("Disponibile", QVariant(importo("40.00")));
    doc().ImpostaRipartizione(u"RigheImp"_s, {v});
    GridRow r = doc().RigheImp.topRow(0);

    (void)r.write(u"Liquidato"_s, QVariant(importo("150.00")), GridWrite::WithEvents);
    EXPECT_FALSE(doc().RigheImp.updateRow(r));
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, la riga contiene errori:\r\nL'importo liquidato è superiore all'importo residuo "
              u"dell'Impegno\r\n"_s);
    r.setValue(u"Disponibile"_s, QVariant(importo("50.00")));
    EXPECT_TRUE(doc().RigheImp.updateRow(r));

    // No amount is only a warning: OK stores, Cancel does not.
    for (Answer a : {Answer::Cancel, Answer::Ok}) {
        (void)r.write(u"Liquidato"_s, QVariant(Amount()), GridWrite::WithEvents);
        // Cancel comes first because it leaves the row unstored with its zero amount, ready for
        // the OK pass.
        prompt_->answer(a);
        EXPECT_EQ(doc().RigheImp.updateRow(r), a == Answer::Ok);
        EXPECT_EQ(prompt_->last(),
                  u"Attenzione, la riga contiene segnalazioni.\r\nManca l'importo liquidato\r\n"_s);
        EXPECT_EQ(prompt_->shown().back().buttons, Buttons::OkCancel);
    }
    // Out of insert and edit mode nothing is checked.
    doc().flModifica = false;
    (void)r.write(u"Liquidato"_s, QVariant(importo("999.00")), GridWrite::WithEvents);
    // Clearing the earlier messages makes the empty list below prove that 999, far over the limit
    // of 150, was stored without a word.
    prompt_->clear();
    EXPECT_TRUE(doc().RigheImp.updateRow(r));
    EXPECT_TRUE(prompt_->texts().isEmpty());
}

// For an assessment a zero amount blocks the row, while for a commitment it only asks. The four
// messages arrive together, so the check goes on after the first one it finds.
TEST_P(Accertamenti, ZeroAmountIsAnErrorAndMissingFieldsAreListed) {
    GridRow r = aggiungi(doc().RigheAcc, {{u"Registrato"_s, QVariant(Amount())}});
    EXPECT_FALSE(memorizzata());
    EXPECT_EQ(
        prompt_->last(),
        u"Attenzione, la riga contiene errori:\r\nManca il conto della contabilità finanziaria\r\n"
        u"Manca l'anagrafica\r\nLa data dell'Accertamento non è corretta\r\nManca l'importo registrato\r\n"_s);
    // The refused row is still in the grid, so its values can be corrected.
    EXPECT_TRUE(r.isValid());
}

// New documents are checked against the chapter's budget: a commitment over it is
// refused, an assessment over it is asked about.
TEST_P(Impegni, NewDocumentsAgainstTheBudget) {
    // Both sides get a budget of 100 on the same chapter numbers, which shows that expenditure and
    // revenue are measured separately.
    ente_->c().exec(
        u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
        u"VALUES (2024, 'U', 1, 1, 1, 0, ?, 0), (2024, 'E', 1, 1, 1, 0, ?, 0)"_s,
        {QVariant(importo("100.00")), QVariant(importo("100.00"))});
    const QString oltre =
        u"L'importo inserito è superiore al residuo disponibile sul Capitolo (€ 100,00)\r\n"_s;
    // One row shape serves both grids; only the side and the name of the amount column differ.
    // FlNuovo is what makes the row a new document, to be measured against the budget.
    auto nuovo = [&](GridBuffer& b, const char* tipo, const char* colonna, const char* imp) {
        return aggiungi(b, {{u"Tipo"_s, QString::fromLatin1(tipo)},
                            {u"Titolo"_s, 1},
                            {u"Categoria"_s, 1},
                            {u"Capitolo"_s, 1},
                            {u"Voce"_s, 0},
                            {u"CliFor"_s, 1},
                            {u"FlNuovo"_s, true},
                            {QString::fromLatin1(colonna), QVariant(importo(imp))}});
    };
    // 150 exceeds the 100 budgeted and is refused outright. The next row, of exactly 100, is
    // accepted, so the refused one has used up nothing.
    nuovo(doc().RigheImp, "U", "Liquidato", "150.00");
    EXPECT_FALSE(memorizzata());
    EXPECT_EQ(prompt_->last(), u"Attenzione, la riga contiene errori:\r\n"_s + oltre);
    nuovo(doc().RigheImp, "U", "Liquidato", "100.00");
    EXPECT_TRUE(memorizzata()) << prompt_->last().toStdString();

    // The message quotes a residue of 100 on both passes: the row declined with No does not count,
    // and neither does the commitment of 100 stored on the expenditure side.
    for (Answer a : {Answer::No, Answer::Yes}) {
        prompt_->answer(a);
        nuovo(doc().RigheAcc, "E", "Registrato", "150.00");
        EXPECT_EQ(memorizzata(), a == Answer::Yes);
        EXPECT_EQ(prompt_->shown().back().text, oltre + u"Confermi?"_s);
        EXPECT_EQ(prompt_->shown().back().buttons, Buttons::YesNo);
    }
}

// One counter for both tabs; a new row takes the entry's description and date,
// and loses its label when "Nuovo" is cleared.
TEST_P(Impegni, NewCommitmentThenNewAssessmentAreNumberedByOneCounter) {
    // Labels are given as soon as FlNuovo is written; no row is stored in this test.
    GridRow imp = doc().RigheImp.addRow(0);
    (void)imp.write(u"FlNuovo"_s, true, GridWrite::WithEvents);
    GridRow acc = doc().RigheAcc.addRow(0);
    (void)acc.write(u"FlNuovo"_s, true, GridWrite::WithEvents);
    EXPECT_EQ(imp.value(u"NumReg"_s).toString(), u"Imp. (1)"_s);
    EXPECT_EQ(acc.value(u"NumReg"_s).toString(), u"Acc. (2)"_s);
    EXPECT_EQ(acc.value(u"Descrizione"_s).toString(), u"Fattura 12"_s);
    EXPECT_EQ(acc.value(u"DataReg"_s).toDate(), QDate(2024, 3, 15));
    (void)imp.write(u"FlNuovo"_s, false, GridWrite::WithEvents);
    for (const char* k : {"NumReg", "Descrizione", "DataReg", "Progressivo", "Disponibile"})
        EXPECT_TRUE(imp.value(QString::fromLatin1(k)).isNull()) << k;
    (void)imp.write(u"FlNuovo"_s, true, GridWrite::WithEvents);
    // The number 1 given up above is not handed out again: the counter stood at 2 after the
    // assessment, so the same row becomes 3.
    EXPECT_EQ(imp.value(u"NumReg"_s).toString(), u"Imp. (3)"_s);
}

TEST_P(Impegni, SameCommitmentRowTwiceIsReportedAndTheSaveRecheckStops) {
    capitoli(u"Impegni"_s, {{3, "500.00"}});
    doc().flImpegni = true;
    const QVector<std::pair<QString, QVariant>> riga = {{u"DesPdcF"_s, u"U 1.1.3"_s},
                                                        {u"NumReg"_s, u"10"_s},
                                                        {u"Progressivo"_s, 1},
                                                        {u"CliFor"_s, 1},
                                                        {u"DataReg"_s, QDate(2024, 2, 1)},
                                                        {u"Disponibile"_s, QVariant(importo("500.00"))},
                                                        {u"Liquidato"_s, QVariant(importo("100.00"))}};
    aggiungi(doc().RigheImp, riga);
    EXPECT_EQ(doc().SaldoImp, importo("400.00"));
    EXPECT_EQ(doc().RigheImp.topRow(0).value(u"Capitolo"_s).toInt(), 3);  // from the chapter's description
    // The duplicate is reported only after the row is in the grid: the store succeeds and two rows
    // remain. The pass then stops, so the balance keeps 400 instead of dropping to 500 - 200 =
    // 300.
    aggiungi(doc().RigheImp, riga);
    EXPECT_TRUE(memorizzata());
    EXPECT_EQ(prompt_->last(), u"Non è possibile inserire lo stesso Impegno su più righe"_s);
    EXPECT_EQ(doc().RigheImp.topRowCount(), 2);
    EXPECT_EQ(doc().SaldoImp, importo("400.00"));  // not recomputed
    prompt_->clear();
    // The recheck meets the same duplicate, shows the message once and returns Segnalato, the
    // result that tells the save to stop.
    EXPECT_EQ(doc().RicontrollaSchedeFinanziarie(), DocumentoPN::EsitoControllo::Segnalato);
    EXPECT_EQ(prompt_->texts(), QStringList{u"Non è possibile inserire lo stesso Impegno su più righe"_s});
    prompt_->answer(Answer::Yes);
    // Deleting asks for confirmation, hence the Yes queued before it. With one row left the
    // recheck finds nothing, and 500 - 100 gives 400 again.
    ASSERT_TRUE(doc().RigheImp.deleteRows({doc().RigheImp.topRow(1)}));
    EXPECT_EQ(doc().RicontrollaSchedeFinanziarie(), DocumentoPN::EsitoControllo::Nessuno);
    EXPECT_EQ(doc().SaldoImp, importo("400.00"));
}

// A row on a chapter of the other side is reported once per chapter and leaves
// the tab unsettled; so does a row without a party.
TEST_P(Impegni, RowThatCannotCountStopsThePassOverItsChapter) {
    capitoli(u"Impegni"_s, {{3, "100.00"}});
    // The row has the same chapter numbers as the commitment chapter but side E. It must not be
    // counted, so the balance stays at the full 100.
    doc().ImpostaRipartizione(u"RigheImp"_s,
                              {{u"E 1.1.3"_s, u"E"_s, 1, 1, 3, 0, false, u"10"_s, QString(), 1}});
    doc().CalcolaRipartitoImpegni();
    EXPECT_EQ(
        prompt_->texts(),
        QStringList{u"Il capitolo indicato è un'entrata e non puó essere utilizzato per gli impegni!"_s});
    EXPECT_EQ(doc().SaldoImp, importo("100.00"));

    prompt_->clear();
    capitoli(u"Accertamenti"_s, {{3, "80.00"}, {4, "20.00"}});
    // The values end at the row's number, so it has no party. The single row is met once for each
    // of the two chapters, which gives two equal messages, and the balance stays at 80 + 20 = 100.
    doc().ImpostaRipartizione(u"RigheAcc"_s, {{u"E 1.1.3"_s, u"E"_s, 1, 1, 3, 0, false, u"10"_s}});
    doc().CalcolaRipartitoAccertamenti();
    EXPECT_EQ(prompt_->texts(), QStringList(2, u"Anagrafica non inserita su accertamento n. 10"_s));
    EXPECT_EQ(doc().SaldoAcc, importo("100.00"));
}

// A TEST_P suite runs only through its own instantiation, so a new fixture class here needs a line
// of its own.
INSTANTIATE_TEST_SUITE_P(Kinds, Impegni, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, Accertamenti, SORVANE_BOTH_KINDS, KindName());

}  // namespace
