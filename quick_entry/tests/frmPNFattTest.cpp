// The quick-entry window's frame: the toolbar by rights, parameters and year, the
// three modes, "Annulla", "Duplica", the party rules of the header, and a new
// entry typed at the keyboard.

#include "quick_entry/tests/PNFattProva.h"

#include "charts/ucoPdcEP.h"
#include "common/run/Ricerche.h"
#include "common/run/Seams.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoToolbar.h"
#include "parties/ucoCIG.h"
#include "parties/ucoCliFor.h"

#include <QApplication>
#include <QTest>
#include <set>
#include <string>

namespace {

using namespace Qt::StringLiterals;

// Shares its name with the window class, so inside these tests plain frmPNFatt means the fixture,
// and the window's own names, such as Modo, need the leading ::.
class frmPNFatt : public prova::PNFatt {};

TEST_P(frmPNFatt, ToolbarByRightsParametersAndYear) {
    struct Caso {
        const char* nome;
        bool chiuso, fatturaPA, t2000, modifica;
        std::set<std::string> visibili;
    };
    // The expected sets concern visibility alone. In the closed year "Nuovo" goes while "Salva"
    // and "Annulla" stay; without the modify right it is the reverse.
    const Caso casi[] = {
        {"open year, every right",
         false,
         false,
         false,
         true,
         {"Nuovo", "Salva", "Annulla", "Anteprima", "Stampa"}},
        {"closed year with e-invoices",
         true,
         true,
         false,
         true,
         {"FatturaPA", "Salva", "Annulla", "Anteprima", "Stampa"}},
        {"no modify right", false, false, false, false, {"Nuovo", "Anteprima", "Stampa"}},
        {"T2000 on: added, hidden",
         false,
         false,
         true,
         true,
         {"Nuovo", "Salva", "Annulla", "Anteprima", "Stampa"}},
    };
    // Each case writes the year's state and both parameters, the off values included, before it
    // builds its window, so nothing set by one case reaches the next.
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        Globale::Esercizio().Stato = k.chiuso ? u"C"_s : u"A"_s;
        parametro(u"FatturaPA"_s, k.fatturaPA ? u"1"_s : u"0"_s);
        parametro(u"T2000"_s, k.t2000 ? u"1"_s : u"0"_s);
        finestra(claAutorizzazione(true, true, k.modifica, true, true));
        std::set<std::string> visibili;
        // The names tried go beyond the expected sets: "PDF", "Duplica" and "T2000" are in none of
        // them, so one of these showing up fails the comparison. An action's visibility is its own
        // property, so the window needs no show() here.
        for (const char* p :
             {"Nuovo", "FatturaPA", "Salva", "Annulla", "Anteprima", "Stampa", "PDF", "Duplica", "T2000"})
            if (QAction* a = pulsante(p); a && a->isVisible()) visibili.insert(p);
        EXPECT_EQ(visibili, k.visibili);
        // The set above cannot tell a missing button from a hidden one, hence this separate check:
        // with the parameter on the button exists and stays hidden, with it off there is none.
        EXPECT_EQ(pulsante("T2000") != nullptr, k.t2000);
        EXPECT_EQ(f_->modo(), ::frmPNFatt::Modo::Inattivo);
        EXPECT_FALSE(w<QTabWidget>("tabPN")->isTabEnabled(0));
    }
}

// The same button is pressed in three states: idle, inserting with the answer No, inserting with
// the answer Yes. The steps build on each other, so their order matters.
TEST_P(frmPNFatt, AnnullaAsksOnlyWhileSalvaIsEnabled) {
    finestra();
    f_->Toolbar_ButtonClick(u"Annulla"_s);  // idle: "Salva" disabled, nothing asked
    EXPECT_TRUE((*prompt_).shown().empty());

    f_->Toolbar_ButtonClick(u"Nuovo"_s);
    EXPECT_EQ(f_->modo(), ::frmPNFatt::Modo::Inserimento);
    EXPECT_TRUE(pulsante("Salva")->isEnabled());
    EXPECT_FALSE(pulsante("Nuovo")->isEnabled());
    causale("COMP", "10/03/2024");
    w<QLineEdit>("txtDescrizione")->setText(u"Fattura 12"_s);
    (*prompt_).answer(Answer::No);
    f_->Toolbar_ButtonClick(u"Annulla"_s);
    EXPECT_EQ((*prompt_).last(), u"Confermi l'annullamento dell'inserimento?"_s);
    // After No everything stays as it was: the mode, the typed description, and the lock that
    // causal and date got when they were chosen.
    EXPECT_EQ(f_->modo(), ::frmPNFatt::Modo::Inserimento);
    EXPECT_EQ(w<QLineEdit>("txtDescrizione")->text(), u"Fattura 12"_s);
    EXPECT_FALSE(w<ComboColonne>("cmbCausali")->isEnabled());

    (*prompt_).answer(Answer::Yes);
    f_->Toolbar_ButtonClick(u"Annulla"_s);
    EXPECT_EQ(f_->modo(), ::frmPNFatt::Modo::Inattivo);
    EXPECT_TRUE(w<QLineEdit>("txtDescrizione")->text().isEmpty());
    // An index of -1 is Qt's "nothing selected", so the causal is really emptied and not set back
    // to the first one.
    EXPECT_EQ(w<ComboColonne>("cmbCausali")->currentIndex(), -1);

    // A new entry finds causal and date unlocked again.
    f_->Toolbar_ButtonClick(u"Nuovo"_s);
    EXPECT_TRUE(w<ComboColonne>("cmbCausali")->isEnabled());
    EXPECT_TRUE(w<ucoData>("ucoDataReg")->isEnabled());
    // "Salva" on an empty entry lists its errors and saves nothing; the entry stays.
    f_->Toolbar_ButtonClick(u"Salva"_s);
    // Only the start of the message is compared: the missing causal must come first, and the
    // errors after it are left open.
    EXPECT_TRUE((*prompt_).last().startsWith(
        u"Attenzione, la registrazione contiene errori:\r\ncausale non selezionata\r\n"_s));
    EXPECT_EQ(f_->modo(), ::frmPNFatt::Modo::Inserimento);
}

TEST_P(frmPNFatt, DuplicaKeepsCausalDatesAndRowsEmptiesTheParty) {
    finestra();
    f_->Toolbar_ButtonClick(u"Nuovo"_s);
    (*prompt_).answer(Answer::Yes);  // the causal's template
    causale("TPL", "10/03/2024");
    auto* cliFor = w<::ucoCliFor>("ucoCliFor");
    // Cerca fills the party control; the window's handler is then called directly, so the party is
    // in the header before the duplication.
    ASSERT_TRUE(cliFor->Cerca(1));
    f_->ucoCliFor_Change();
    f_->DuplicaRegistrazione();
    // Code 0 is the empty party. The control must also be enabled, or no other party could be
    // chosen for the copy.
    EXPECT_EQ(cliFor->Codice, 0);
    EXPECT_TRUE(cliFor->Enabled());
    EXPECT_EQ(Globale::ValoreColonnaCombo(w<ComboColonne>("cmbCausali"), u"Codice"_s).toString(), u"TPL"_s);
    EXPECT_EQ(w<ucoData>("ucoDataReg")->Text(), u"10/03/2024"_s);
    // An ASSERT, because the next lines read rows 0 and 1. The trailing blank in both descriptions
    // is part of the expected text.
    ASSERT_EQ(f_->documento().ImpAcc.topRowCount(), 2);
    EXPECT_EQ(f_->documento().ImpAcc.topRow(0).value(u"Descrizione"_s).toString(), u"Energia "_s);
    EXPECT_EQ(f_->documento().ImpAcc.topRow(1).value(u"Descrizione"_s).toString(), u"Acqua "_s);
}

// One entry goes through all the steps: the account taken from party 1 must still be there after
// the change to party 2, and the picks at the end start from that state.
TEST_P(frmPNFatt, PartyAccountCigAndBalance) {
    finestra();
    f_->Toolbar_ButtonClick(u"Nuovo"_s);
    causale("COMP", "10/03/2024");
    auto* cliFor = w<::ucoCliFor>("ucoCliFor");
    auto* conto = w<::ucoPdcEP>("ucoPdcCF");

    // The party's account is taken into an empty party account, then kept.
    ASSERT_TRUE(cliFor->Cerca(1));
    f_->ucoCliFor_Change();
    EXPECT_EQ(conto->Partita, 1);
    EXPECT_EQ(conto->Text(), u"20.1.1 - Fornitori"_s);
    // Without the trial-balance service the balance stays empty.
    EXPECT_TRUE(w<QLineEdit>("txtSaldo")->text().isEmpty());

    // A CIG of party 1; another party keeps the account and drops the CIG.
    auto* cig = w<::ucoCIG>("ucoCIG");
    // The CIG is set by hand and tied to party 1 through CliFor. That tie decides what follows:
    // choosing party 1 again asks nothing, choosing party 2 empties the CIG with a warning.
    cig->IdCIG = 7;
    cig->CliFor = 1;
    cig->CIG(u"Z123456789"_s);
    ASSERT_TRUE(cliFor->Cerca(1));
    f_->ucoCliFor_Change();
    EXPECT_TRUE((*prompt_).shown().empty());
    ASSERT_TRUE(cliFor->Cerca(2));
    f_->ucoCliFor_Change();
    EXPECT_EQ((*prompt_).last(), u"Attenzione, occorre reinserire il CIG!"_s);
    EXPECT_EQ(cig->IdCIG, 0);
    // Only an empty party account is filled from the party, so the account that came with party 1
    // outlives the change.
    EXPECT_EQ(conto->Partita, 1);

    // A picked account that is neither a party nor a residue account is refused.
    (*prompt_).clear();
    // Stands in for a pick in the account control. The empty FlagCF and the false FlMovRes make
    // the account neither kind; the prompts were cleared first, so last() cannot return the CIG
    // warning.
    conto->Mastro = 60;
    conto->Conto = 1;
    conto->Partita = 1;
    conto->FlagCF.clear();
    conto->FlMovRes = false;
    f_->ucoPdcCF_AfterClick();
    EXPECT_EQ(
        (*prompt_).last(),
        u"Attenzione, il conto selezionato non è un conto anagrafico o un conto di residuo patrimoniale!"_s);
    EXPECT_EQ(conto->Partita, 0);
    // A residue account asks; No clears it.
    conto->Mastro = 30;
    conto->Conto = 1;
    conto->Partita = 1;
    // FlagCF is still empty from the step before, so this flag alone turns the refusal into a
    // question.
    conto->FlMovRes = true;
    (*prompt_).answer(Answer::No);
    f_->ucoPdcCF_AfterClick();
    EXPECT_EQ((*prompt_).last(), u"Attenzione, il conto selezionato non è un conto anagrafico: confermi?"_s);
    EXPECT_EQ(conto->Partita, 0);
    // The control's own filter admits the same kinds that the check after the pick knows: the two
    // party flags and the residue accounts.
    EXPECT_EQ(conto->SqlWhereAgg, u"(FlagCF = 'C' OR FlagCF = 'F' OR FlMovRes <> 0)"_s);
}

TEST_P(frmPNFatt, NewEntryAtTheKeyboard) {
    finestra();
    f_->show();
    // Focus and key events need a shown, active window, and the isVisible() checks at the end are
    // true only for widgets whose window is shown.
    QApplication::setActiveWindow(f_.get());
    QAction* nuovo = pulsante("Nuovo");
    // The click goes to the widget the toolbar made for the action, so the way from the button to
    // the handler is tested too.
    QTest::mouseClick(f_->findChild<QToolBar*>(u"Toolbar"_s)->widgetForAction(nuovo), Qt::LeftButton);
    ASSERT_EQ(f_->modo(), ::frmPNFatt::Modo::Inserimento);
    auto* cmb = w<ComboColonne>("cmbCausali");
    cmb->setFocus();
    // The first causal in code order is "CASSA"; "COMP" is the next one.
    QTest::keyClick(cmb, Qt::Key_Down);
    QTest::keyClick(cmb, Qt::Key_Down);
    ASSERT_EQ(Globale::ValoreColonnaCombo(cmb, u"Codice"_s).toString(), u"COMP"_s);
    QTest::keyClick(cmb, Qt::Key_Tab);
    auto* data = w<ucoData>("ucoDataReg");
    data->casella()->setFocus();
    // With the whole text selected, the typed date replaces what the box holds instead of being
    // mixed into it.
    data->casella()->selectAll();
    QTest::keyClicks(data->casella(), u"12/03/2024"_s);
    QTest::keyClick(data->casella(), Qt::Key_Tab);
    // Causal and date lock; the order frame is the payment order's, in red.
    EXPECT_FALSE(cmb->isEnabled());
    EXPECT_FALSE(data->isEnabled());
    EXPECT_TRUE(w<QGroupBox>("frmIAMR")->isEnabled());
    EXPECT_EQ(w<QGroupBox>("frmManRev")->title(), u"Mandato"_s);
    // The causal's counterpart went into the empty first counterpart.
    EXPECT_EQ(w<::ucoPdcEP>("ucoPdcEP_0")->Text(), u"5.1.1 - Tesoreria"_s);
    EXPECT_TRUE(w<QCheckBox>("chkRegFat")->isVisible());
    EXPECT_TRUE(w<QCheckBox>("chkSplitPayment")->isVisible());
}

TEST_P(frmPNFatt, CommitmentPickedAtTheKeyboard) {
    c().exec(u"INSERT INTO Impegni (Anno, NumReg, Descrizione, CliFor) VALUES (2024, 7, 'Fornitura', 2)"_s);
    c().exec(
        u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce) "
        u"VALUES (2024, 7, 1, 'U', 1, 2, 3, 0)"_s);
    QVariantMap argomenti;
    // Takes the place of the search window: it keeps the arguments it was called with and returns
    // one fixed commitment row, the one inserted above.
    Seams::pickers().add(Conti::Ricerche, [&](const QVariantMap& a) -> std::optional<QVariantMap> {
        argomenti = a;
        return QVariantMap{{u"NumReg"_s, 7},
                           {u"Progressivo"_s, 1},
                           {u"Tipo"_s, u"U"_s},
                           {u"Titolo"_s, 1},
                           {u"Categoria"_s, 2},
                           {u"Capitolo"_s, 3},
                           {u"CliFor"_s, 2},
                           {u"Descrizione"_s, u"Fornitura"_s},
                           {u"ImpegnatoAccertato"_s, QVariant::fromValue(Amount::fromUnits(1000))},
                           {u"LiquidatoRegistrato"_s, QVariant::fromValue(Amount::fromUnits(300))},
                           {u"PagatoRiscosso"_s, QVariant::fromValue(Amount::fromUnits(200))}};
    });
    finestra();
    f_->show();
    QApplication::setActiveWindow(f_.get());
    pulsante("Nuovo")->trigger();
    causale("COMP", "12/03/2024");
    auto* griglia = w<Grid>("dbgImpAcc");
    w<ucoToolbar>("ucoToolbarImpAcc")->premi(u"Nuovo"_s);
    GridRow r = griglia->activeRow();
    ASSERT_TRUE(r.isValid());
    // The number cell must be the active one and the view must have the focus before F10 is sent,
    // since the key acts on the current cell.
    griglia->setActiveCell(r, u"ImpAcc"_s);
    griglia->view()->setFocus();
    // F10 offers the closed rows too; the number cell takes the pick.
    QTest::keyClick(griglia->view(), Qt::Key_F10);
    EXPECT_TRUE(argomenti.value(u"FlChiuso"_s).toBool());
    EXPECT_EQ(r.value(u"ImpAcc"_s).toInt(), 7);
    // 800 is the 1000 committed less the 200 paid. The 300 settled does not enter; taking it off
    // instead would give 700.
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"DaPagareRiscuotere"_s)), Amount::fromUnits(800));
    // The header shows the commitment's party and description.
    EXPECT_EQ(w<::ucoCliFor>("ucoCliFor")->Codice, 2);
    EXPECT_EQ(w<QLineEdit>("txtDescrizione")->text(), u"Fornitura"_s);
    // A typed number is refused: the cell keeps the picked one.
    EXPECT_NE(r.write(u"ImpAcc"_s, 8, GridWrite::WithEvents), GridWriteResult::Stored);
    EXPECT_EQ(r.value(u"ImpAcc"_s).toInt(), 7);
    // The picker above writes into a local variable of this test, so one that picks nothing takes
    // its place before the variable goes out of scope.
    Seams::pickers().add(Conti::Ricerche, [](const QVariantMap&) { return std::optional<QVariantMap>(); });
}

// Runs each test twice, once on a file database and once on a server one, with the kind in the
// test's name.
INSTANTIATE_TEST_SUITE_P(Kinds, frmPNFatt, ::testing::Values(DbKind::File, DbKind::Server), KindName());

}  // namespace
