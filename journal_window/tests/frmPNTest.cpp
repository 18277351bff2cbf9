// The journal entry window's frame: the toolbar by rights, edition and year, the
// modes and their steps, the rows confirmation and the reset.

#include "journal_window/tests/FinestraPNProva.h"

#include <QFrame>
#include <QTabBar>
#include <set>
#include <string>

namespace {

using namespace Qt::StringLiterals;
using prova::FinestraPN;

// Inside this namespace the fixture hides the window class of the same name, which is why the
// tests write ::frmPN for the window.
class frmPN : public FinestraPN {};

// The buttons looked at in each case. Reinserisci, SchedaFPA and OrdPag are expected in none of
// them, so their presence here proves that they stay hidden.
const char* const kTutti[] = {"Trova", "Nuovo",     "FatturaPA",   "Modifica", "Conferma",
                              "Salva", "Elimina",   "Reinserisci", "Annulla",  "Stampa",
                              "Excel", "SchedaFPA", "OrdPag"};

// Compares the whole set of visible buttons, so a button too many fails just like a missing one.
TEST_P(frmPN, ToolbarByRightsEditionAndYear) {
    struct Caso {
        const char* nome;
        bool coge, fatturaPA, chiuso, modifica;
        std::set<std::string> visibili;
    };
    // The e-invoice button needs the economic-only edition too: the first case has the service
    // enabled and does not show it. A closed year loses Nuovo, Modifica and Elimina. Without the
    // modify right Modifica, Conferma, Salva and Annulla go, while Nuovo and Elimina stay.
    const Caso casi[] = {
        {"full edition",
         false,
         true,
         false,
         true,
         {"Trova", "Nuovo", "Modifica", "Conferma", "Salva", "Elimina", "Annulla", "Stampa", "Excel"}},
        {"closed year",
         false,
         false,
         true,
         true,
         {"Trova", "Conferma", "Salva", "Annulla", "Stampa", "Excel"}},
        {"no modify right", false, false, false, false, {"Trova", "Nuovo", "Elimina", "Stampa", "Excel"}},
        {"economic-only with e-invoices",
         true,
         true,
         false,
         true,
         {"Trova", "Nuovo", "FatturaPA", "Modifica", "Conferma", "Salva", "Elimina", "Annulla", "Stampa",
          "Excel"}},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.nome);
        // The global state and the permission row are set before the window is opened, because the
        // toolbar is expected to reflect them from the start.
        Globale::Run().FlCoGe = k.coge;
        Globale::Esercizio().Stato = k.chiuso ? u"C"_s : u"A"_s;
        // Deleted in each case, so that a row inserted by an earlier one neither lingers nor is
        // doubled.
        c().exec(u"DELETE FROM Abilitazioni WHERE Parametro = 'FatturaPA'"_s);
        if (k.fatturaPA)
            c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('FatturaPA', '1')"_s);
        // Just the third right varies between the cases; the others stay granted, so a missing
        // button is due to the edition, the year or that right.
        finestra(claAutorizzazione(true, true, k.modifica, true, true));
        std::set<std::string> visibili;
        for (const char* p : kTutti)
            if (pulsante(p)->isVisible()) visibili.insert(p);
        EXPECT_EQ(visibili, k.visibili);
        EXPECT_EQ(pulsante("FatturaPA")->text().trimmed(), u"E-Fatture"_s);
        // The economic-only edition has no commitment, assessment or cash tab.
        for (int t : {5, 6, 7}) EXPECT_EQ(schede()->isTabVisible(t), !k.coge);
    }
    // Without due dates the economic-only edition's tab 4 is the payments' one.
    Globale::Esercizio().GestEC = false;
    // FlCoGe is still true from the last case of the loop, which is why the payments' title is
    // expected here.
    finestra();
    EXPECT_EQ(schede()->tabText(4), u"Pagamento"_s);
    Globale::Run().FlCoGe = false;
    finestra();
    EXPECT_EQ(schede()->tabText(4), u"Scadenzario"_s);
    // A year with neither due dates nor payments: the tab's tip says where they
    // are switched on; a year that keeps either has no tip.
    EXPECT_EQ(schede()->tabToolTip(4), ::frmPN::kScadenzarioSpento);
    EXPECT_TRUE(schede()->tabToolTip(4).contains(u"\"Movimenta Scadenzario\""_s));
    // Turns on one switch at a time and puts it back, so each is shown to be enough on its own to
    // remove the tip.
    for (bool* interruttore : {&Globale::Esercizio().GestEC, &Globale::Esercizio().GestPag}) {
        *interruttore = true;
        finestra();
        EXPECT_TRUE(schede()->tabToolTip(4).isEmpty());
        *interruttore = false;
    }
}

// Walks one entry through the modes Browse, Testata, Righe and Ripartizione, then back to Righe
// and out. Each step relies on the mode left by the one before, so the order of the blocks
// matters.
TEST_P(frmPN, StepsOfAnEdit) {
    ::frmPN& f = finestra();
    EXPECT_EQ(f.modo(), ::frmPN::Modo::Browse);
    EXPECT_FALSE(w<QWidget>("frmGenerale")->isEnabled());

    f.Toolbar_ButtonClick(u"Nuovo"_s);
    EXPECT_EQ(f.modo(), ::frmPN::Modo::Testata);
    EXPECT_EQ(f.Sezione(), u"Generale"_s);
    EXPECT_EQ(schede()->currentIndex(), 1);
    EXPECT_FALSE(schede()->isTabEnabled(0));
    EXPECT_TRUE(pulsante("Conferma")->isEnabled());
    for (const char* k : {"Trova", "Nuovo", "Salva", "Stampa"}) EXPECT_FALSE(pulsante(k)->isEnabled()) << k;

    // The header needs a registration date before it can be confirmed; the ASSERT below stops the
    // test if the step is refused, as the rest would be meaningless.
    w<ucoData>("txtDataReg")->Text(u"10/03/2024"_s);
    f.Toolbar_ButtonClick(u"Conferma"_s);
    ASSERT_EQ(f.modo(), ::frmPN::Modo::Righe);
    EXPECT_EQ(schede()->currentIndex(), 2);
    EXPECT_FALSE(w<QWidget>("frmGenerale")->isEnabled());
    EXPECT_TRUE(w<QWidget>("frmDettaglio")->isEnabled());

    // The comparison with zero is exact.
    f.documento().SaldoPN = Amount::fromRaw(1);
    f.Toolbar_ButtonClick(u"Conferma"_s);
    // The raw unit is smaller than a cent, so the message shows 0,00 and the step is still
    // refused: the check is made on the amount, not on its rounded text.
    EXPECT_EQ(prompt_->last(), u"Attenzione, la Prima Nota non quadra per € 0,00"_s);
    EXPECT_EQ(f.modo(), ::frmPN::Modo::Righe);
    // Cleared so that the VAT balance is the one left out of line. -150 cents are then shown as
    // -1,50.
    f.documento().SaldoPN = Amount();
    f.documento().SaldoIVA = Amount::fromCents(-150);
    f.Toolbar_ButtonClick(u"Conferma"_s);
    EXPECT_EQ(prompt_->last(), u"Attenzione, l'IVA non quadra per € -1,50"_s);
    f.documento().SaldoIVA = Amount();

    // Nothing to allocate: the save is next, the Dettagli tab stays.
    f.Toolbar_ButtonClick(u"Conferma"_s);
    EXPECT_EQ(f.modo(), ::frmPN::Modo::Ripartizione);
    EXPECT_TRUE(pulsante("Salva")->isEnabled());
    EXPECT_FALSE(pulsante("Conferma")->isEnabled());
    EXPECT_EQ(schede()->currentIndex(), 2);
    // With nothing to allocate none of the tabs 3 to 7 is opened, though the mode has moved on.
    for (int t = 3; t <= 7; ++t) EXPECT_FALSE(schede()->isTabEnabled(t)) << t;
    // With the button disabled, "Conferma" does nothing.
    f.Toolbar_ButtonClick(u"Conferma"_s);
    EXPECT_EQ(f.modo(), ::frmPN::Modo::Ripartizione);

    // Back to the rows without a question (none is scripted), then the question.
    prompt_->clear();
    // The prompt was emptied just before, so an empty list afterwards proves that this first step
    // back asked nothing.
    f.Toolbar_ButtonClick(u"Annulla"_s);
    EXPECT_EQ(f.modo(), ::frmPN::Modo::Righe);
    EXPECT_TRUE(prompt_->shown().empty());
    prompt_->answer(Answer::No);
    f.Toolbar_ButtonClick(u"Annulla"_s);
    EXPECT_EQ(prompt_->last(), u"Vuoi annullare le modifiche apportate alla registrazione in corso?"_s);
    EXPECT_EQ(f.modo(), ::frmPN::Modo::Righe);

    // Closing in a step asks the same; No keeps the window.
    f.show();
    // The answer is queued before close(), which asks while it runs. close() returns false when
    // the window refuses the close event.
    prompt_->answer(Answer::No);
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(f.isVisible());
    prompt_->answer(Answer::Yes);
    EXPECT_TRUE(f.close());
}

// Which allocation tabs open depends on the rows: a supplier's row asks for due dates, an expense
// row for commitments. The lights are then checked against balances set by hand.
TEST_P(frmPN, AllocationTabsAndTheirLights) {
    ::frmPN& f = finestra();
    f.Toolbar_ButtonClick(u"Nuovo"_s);
    w<ucoData>("txtDataReg")->Text(u"10/03/2024"_s);
    f.Toolbar_ButtonClick(u"Conferma"_s);
    // An expense paid to a supplier, in a year with due dates: tabs 4 and 5.
    Globale::Esercizio().GestEC = true;
    // The rows below refer to these accounts: 60/1/1 is a cost that moves the budget, 20/1/1 a
    // supplier's account.
    c().exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin) VALUES "
        u"(60, 1, 1, 'Costo', 'C', '', 1), (20, 1, 1, 'Fornitore', 'P', 'F', 0)"_s);
    // Builds a journal row by column name. Account, party and type vary; the amount is 100 each
    // time, so a D row and an A row cancel out and the entry balances.
    auto riga = [](int mastro, const char* segno, int cliFor, const char* tipo) {
        const QStringList& k = DocumentoPN::ColonneRighe();
        QVariantList v(k.size());
        v[k.indexOf(u"Mastro"_s)] = mastro;
        v[k.indexOf(u"Conto"_s)] = v[k.indexOf(u"Partita"_s)] = 1;
        v[k.indexOf(u"Segno"_s)] = QString::fromLatin1(segno);
        v[k.indexOf(u"Importo"_s)] = QVariant(Amount::fromUnits(100));
        v[k.indexOf(u"CliFor"_s)] = cliFor;
        v[k.indexOf(u"FlagCF"_s)] = cliFor ? u"F"_s : QString();
        v[k.indexOf(u"Tipo"_s)] = QString::fromLatin1(tipo);
        for (const char* n : {"Titolo", "Categoria", "Capitolo"}) v[k.indexOf(QString::fromLatin1(n))] = 1;
        return v;
    };
    f.documento().ImpostaRighe({riga(60, "D", 0, "U"), riga(20, "A", 1, "")});
    f.Toolbar_ButtonClick(u"Conferma"_s);
    EXPECT_TRUE(f.documento().flScadenze && f.documento().flImpegni);
    // Of the two tabs needed, 4 and 5, the window goes to the first. Tab 3 stays closed because no
    // row asks for cost centres.
    EXPECT_EQ(schede()->currentIndex(), 4);
    EXPECT_TRUE(schede()->isTabEnabled(5));
    EXPECT_FALSE(schede()->isTabEnabled(3));

    f.documento().SaldoEC = Amount();
    f.documento().SaldoImp = Amount::fromUnits(5);
    // The balances are assigned directly, so the lights have to be refreshed by hand: 0 on tab 4
    // gives green, 5 on tab 5 gives red.
    f.ImpostaSemafori();
    QTabBar* barra = schede()->tabBar();
    EXPECT_EQ(barra->tabData(2).toString(), u"SemVerde"_s);
    EXPECT_EQ(barra->tabData(4).toString(), u"SemVerde"_s);
    EXPECT_EQ(barra->tabData(5).toString(), u"SemRosso"_s);
    EXPECT_FALSE(barra->tabData(3).isValid());  // no cost centres: left as it was
}

// Dirties a field, a box, a balance and a light, cancels, and checks that each is back to its
// initial state while the number typed for the search is kept.
TEST_P(frmPN, ResetKeepsTheSearchAndRunsTheBoxes) {
    ::frmPN& f = finestra();
    w<QLineEdit>("txtNReg")->setText(u"5"_s);
    f.Toolbar_ButtonClick(u"Nuovo"_s);
    // Ticked by click so that the box's handler runs and enables its frame. After the reset the
    // frame must be disabled again, which shows that clearing the box ran the handler as well.
    w<QCheckBox>("chkRitenuta")->click();
    EXPECT_TRUE(w<QWidget>("frmRA")->isEnabled());
    w<QLineEdit>("txtDescrizione")->setText(u"Affitto"_s);
    f.documento().SaldoPN = Amount::fromUnits(1);
    f.ImpostaSemafori();

    prompt_->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Annulla"_s);
    EXPECT_EQ(f.modo(), ::frmPN::Modo::Browse);
    EXPECT_FALSE(w<QCheckBox>("chkRitenuta")->isChecked());
    EXPECT_FALSE(w<QWidget>("frmRA")->isEnabled());
    // The totals frame is checked where it exists; a window without it still passes.
    if (QWidget* tot = f.findChild<QWidget*>(u"frmTotRA"_s)) {
        EXPECT_FALSE(tot->isEnabled());
    }
    EXPECT_TRUE(w<QLineEdit>("txtDescrizione")->text().isEmpty());
    EXPECT_FALSE(f.flDescrizioneDigitata());
    EXPECT_EQ(w<QLineEdit>("txtNReg")->text(), u"5"_s);
    EXPECT_FALSE(schede()->tabBar()->tabData(2).isValid());
}

TEST_P(frmPN, BalancesTheEntryDoesNotKeepStayEmpty) {
    ::frmPN& f = finestra();
    DocumentoPN& d = f.documento();
    // The three balances are given amounts other than 0, so an empty box can come from the rules
    // alone and not from a zero.
    d.SaldoPN = Amount::fromUnits(3);
    d.SaldoRA = Amount::fromUnits(2);
    d.SaldoIVA = Amount::fromUnits(1);
    struct Caso {
        bool iva;
        const char* gestIVA;
        bool ra, saldoIVA;
    } const casi[] = {{false, "S", false, true}, {true, "S", true, true}, {true, "N", true, false}};
    // The withholding balance appears for VAT entries, whatever GestIVA says. The VAT balance is
    // blank in one case alone: a VAT entry with GestIVA at N. The entry's balance is shown in each
    // case.
    for (const Caso& k : casi) {
        SCOPED_TRACE(std::string(k.iva ? "VAT entry" : "no VAT") + " GestIVA " + k.gestIVA);
        d.FlIVA = k.iva;
        Globale::Ente().GestIVA = QString::fromLatin1(k.gestIVA);
        // Leftover text, so that an empty box afterwards must have been emptied by MostraSaldi.
        w<QLineEdit>("txtSaldoRA")->setText(u"x"_s);
        f.MostraSaldi();
        EXPECT_EQ(w<QLineEdit>("txtSaldoRA")->text().isEmpty(), !k.ra);
        EXPECT_EQ(w<QLineEdit>("txtSaldoIVA")->text().isEmpty(), !k.saldoIVA);
        EXPECT_FALSE(w<QLineEdit>("txtSaldoPN")->text().isEmpty());
    }
    // The body's settings are global, so the value is put back for the tests that follow.
    Globale::Ente().GestIVA = u"S"_s;
}

INSTANTIATE_TEST_SUITE_P(Kinds, frmPN, ::testing::Values(DbKind::File), KindName());

}  // namespace
