// The interest window at the keyboard: the filters typed, "Calcola" with its
// missing reference date, the four bands, "Annulla", the buttons by the rights
// of the menu item, and the print "QuoteInteressi" against its expected text.

#include "body/claEnte.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestoStampa.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/EseguiStampa.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "fees_window/frmQuoteInteressi.h"
#include "fees_window/tests/FinestraQuoteProva.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTreeView>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// Feeds the interest window a small set of open items and checks what it computes, which buttons
// it shows and what is printed. SetUp puts 5 into the shared Ente().Interessi and writes the items
// of two parties, one paid late in two parts and one paid early. The tests then open the window
// with apri() and work through its toolbar, except that the print is started directly. TearDown
// closes the window and clears the shared value.
class QuoteInteressiFinestra : public prova::FinestraQuoteProva {
  protected:
    void SetUp() override {
        FinestraQuoteProva::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked for here
        // before the database is touched.
        if (IsSkipped()) return;
        Globale::Ente().Interessi = euro(5);
        soggetto(7, u"Studio Bianchi"_s, false, {}, true);
        soggetto(8, u"Studio Verdi"_s, false, {}, true);
        // Party 7 owes 100 on 31 January and pays 40 on 10 February and 60 on 20 February, 10 and
        // 20 days late. Nothing is left to pay (100 - 40 - 60 = 0), yet two interest entries are
        // expected.
        voce(7, 2025, 2025, QDate(2025, 1, 31), euro(100), "D");
        voce(7, 2025, 2025, QDate(2025, 2, 10), euro(40), "A");
        voce(7, 2025, 2025, QDate(2025, 2, 20), euro(60), "A");
        // Party 8 pays the whole 100 eleven days before it is due, so its item must appear in the
        // result with no interest.
        voce(8, 2025, 2025, QDate(2025, 1, 31), euro(100), "D");
        voce(8, 2025, 2025, QDate(2025, 1, 20), euro(100), "A");  // paid before the due date
    }
    void TearDown() override {
        f_.reset();
        // The value lives in a shared object that outlasts the test, so it is set back to zero by
        // hand.
        Globale::Ente().Interessi = Amount();
        FinestraQuoteProva::TearDown();
    }
    // Writes one open item: "D" is the amount due, "A" a payment against it. numReg_ is raised
    // before each insert, so rows with the same party, item and year still differ in NumReg. The
    // arguments start with the item and then the year, while the columns start with the year.
    void voce(int cliFor, int partita, int anno, const QDate& data, Amount importo, const char* segno) {
        c().exec(
            u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, DataSca, Importo, Segno) "
            u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
            {anno, ++numReg_, cliFor, partita, data, QVariant::fromValue(importo),
             QString::fromLatin1(segno)});
    }
    frmQuoteInteressi& apri() {
        f_ = std::make_unique<frmQuoteInteressi>();
        f_->resize(1000, 600);
        f_->show();
        f_->activateWindow();
        utente::attendi();
        return *f_;
    }
    bool visibile(const QString& chiave) {
        auto* barra = f_->findChild<QToolBar*>(u"Toolbar"_s);
        return Globale::Pulsante(barra, chiave)->isVisible();
    }
    std::unique_ptr<frmQuoteInteressi> f_;
    int numReg_ = 0;
};

TEST_P(QuoteInteressiFinestra, ComputedFromTheKeyboardShownInFourBands) {
    UseScriptedPrompt prompt;
    apri();
    auto* anno = f_->findChild<QLineEdit*>(u"txtAnno"_s);
    utente::clicca(anno);
    // The x is dropped, leaving the digits 2 0 2 5 5, and the fifth digit finds no room: 2025
    // stays.
    utente::digita(u"20x255"_s);  // digits only, at most four
    EXPECT_EQ(anno->text(), u"2025"_s);
    // The unpaid option without its reference date computes nothing.
    auto* opzione = f_->findChild<QCheckBox*>(u"chkInteressi"_s);
    utente::clicca(opzione, QPoint(8, opzione->height() / 2));
    pulsante(*f_, u"Calcola"_s);
    EXPECT_EQ(prompt->last(), u"Attenzione: è necessario inserire la Data di Riferimento"_s);
    EXPECT_FALSE(f_->findChild<QToolBar*>(u"Toolbar"_s)->actions().isEmpty());
    // The refused run has produced nothing, so printing must still be disabled; it becomes enabled
    // after the good run below.
    EXPECT_FALSE(Globale::Pulsante(f_->findChild<QToolBar*>(u"Toolbar"_s), u"Stampa"_s)->isEnabled());
    // Unticks the option, so that the next "Calcola" no longer needs a reference date.
    utente::clicca(opzione, QPoint(8, opzione->height() / 2));

    pulsante(*f_, u"Calcola"_s);
    auto* g = f_->findChild<Grid*>(u"dbgQuote"_s);
    ASSERT_EQ(g->model().topRowCount(), 2);
    GridRow r = g->model().topRow(0);
    EXPECT_EQ(r.value(u"Anagrafica"_s).toString(), u"Studio Bianchi"_s);
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"Pagare"_s)), Amount());
    EXPECT_TRUE(Globale::Pulsante(f_->findChild<QToolBar*>(u"Toolbar"_s), u"Stampa"_s)->isEnabled());
    ASSERT_EQ(f_->Calcolo().Partite().size(), 2u);
    // Item 0 has one interest entry for each late payment, item 1 has none because it was paid
    // early.
    EXPECT_EQ(f_->Calcolo().Partite()[0].Interessi.size(), 2u);
    EXPECT_TRUE(f_->Calcolo().Partite()[1].Interessi.empty());
    pulsante(*f_, u"Espandi"_s);
    EXPECT_TRUE(g->view()->isExpanded(g->view()->model()->index(0, 0)));

    // "Annulla": the filters emptied, every open item again.
    pulsante(*f_, u"Annulla"_s);
    EXPECT_TRUE(anno->text().isEmpty());
    EXPECT_EQ(g->model().topRowCount(), 2);
}

TEST_P(QuoteInteressiFinestra, TheButtonsFollowTheRightsOfTheMenuItem) {
    // The two passes differ only in FlInserisci, so a change in the visibility of "Calcola" can
    // come only from that right. "Annulla" stays hidden in both, with FlModifica and FlElimina at
    // 0.
    for (const bool inserisci : {true, false}) {
        SCOPED_TRACE(inserisci);
        RunState& r = Globale::Run();
        r.UtenteCorrente.Nome = u"anna"_s;
        // The user is no administrator, so the row in ProcedureUtenti decides what is shown.
        r.UtenteCorrente.FlAdmin = false;
        r.UtenteCorrente.FlAutorizza = true;
        // Both passes share one database. Without the deletes the second would meet the rows of
        // the first, with the opposite right.
        r.cnDitte->exec(u"DELETE FROM Procedure WHERE Procedura = 'mnuQuoteInteressi'"_s);
        r.cnDitte->exec(u"DELETE FROM ProcedureUtenti WHERE Procedura = 'mnuQuoteInteressi'"_s);
        r.cnDitte->exec(
            u"INSERT INTO Procedure (Procedura, Administrator) VALUES ('mnuQuoteInteressi', 0)"_s);
        r.cnDitte->exec(
            u"INSERT INTO ProcedureUtenti (Procedura, Utente, Azienda, FlVisualizza, FlInserisci, "
            u"FlModifica, "
            u"FlElimina, FlStampa) VALUES ('mnuQuoteInteressi', 'anna', 0, 1, ?, 0, 0, 1)"_s,
            {inserisci ? 1 : 0});
        UseScriptedPrompt prompt;
        apri();
        EXPECT_EQ(visibile(u"Calcola"_s), inserisci);
        EXPECT_FALSE(visibile(u"Annulla"_s));
        EXPECT_TRUE(visibile(u"Stampa"_s));
        // The window is closed in each pass so that the next one opens a new window under the new
        // rights.
        f_.reset();
    }
}

TEST_P(QuoteInteressiFinestra, ThePrintReadsAsExpected) {
    UseScriptedPrompt prompt;
    apri();
    pulsante(*f_, u"Calcola"_s);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"interessi.pdf"_s);
    // Filters left at their defaults match the untouched boxes of the window, and the 5 passed
    // below is the value SetUp gave the body.
    FiltriInteressi f;
    const auto esito =
        Stampe::EseguiStampa(InteressiQuote::Lavoro(f, euro(5)), Stampe::Destinazione::Pdf, file);
    // Stops here if the print was not carried out, since there would be no finished file to
    // compare.
    ASSERT_TRUE(esito.eseguita) << prompt->last().toStdString();
    prova::ConfrontaPdfConAtteso(file, u"fees_window/tests/attesi/QuoteInteressi.txt"_s);
}

// Without this instantiation the TEST_P bodies above would not run; each one runs against both
// database kinds.
INSTANTIATE_TEST_SUITE_P(Tipi, QuoteInteressiFinestra, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
