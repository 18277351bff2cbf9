// The elaboration window at the keyboard and mouse: the closing of 2024 and the
// opening of 2025 run from its toolbar, the refusals that leave Elabora hidden,
// the rights of the mode's item, a mode nobody registered, and the elaboration
// services (mode 0 still the split-payment accounts of frmElaboraBis).

#include "common/testing/AppDiProva.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/ucoData.h"
#include "elaborations/tests/BilancioProva.h"
#include "elaborations_window/frmElabora.h"
#include "elaborations_window/widgets/ModiElabora.h"
#include "elaborations_window/widgets/RegistraElaborazioni.h"
#include "invoices_window/tests/CatalogoDiProva.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Holds the setup and input helpers for the window tests. The fixture has the same name as the
// window class, so within this namespace the plain name means the fixture and the window has to be
// written ::frmElabora.
class frmElabora : public prova::BilancioProva {
  protected:
    void SetUp() override {
        // The application must exist before any widget is built, so it comes before the base
        // setup.
        testing_app::assicuraApplicazione();
        prova::BilancioProva::SetUp();
        // A skip raised in the base SetUp ends only that function, so it has to be tested here
        // before the rights and handlers are set.
        if (IsSkipped()) return;
        diritti({{"mnuBilancioChiusura", 1, 1}, {"mnuBilancioApertura", 1, 1}});
        RegistraModiChiusuraApertura();
    }
    // Writes a rights catalogue into the fixture's temporary directory and makes mario the current
    // user. Tests that need other rights load a second catalogue over it.
    void diritti(std::initializer_list<prova::DirittiVoce> voci) {
        prova::CatalogoConDiritti(dir_, voci);
        Globale::Run().UtenteCorrente.Nome = u"mario"_s;
    }
    static QAction* pulsante(::frmElabora& f, const QString& k) {
        return Globale::Pulsante(f.findChild<QToolBar*>(u"Toolbar"_s), k);
    }
    // Clicks the widget the toolbar built for the action instead of triggering the action, so the
    // test takes the same path as a mouse user.
    static void clicca(::frmElabora& f, const QString& k) {
        QToolBar* t = f.findChild<QToolBar*>(u"Toolbar"_s);
        utente::clicca(t->widgetForAction(pulsante(f, k)));
    }
    // Replaces the whole date by keyboard: focus by click, Ctrl+A, Delete, then typing. Without
    // the clearing, text left by an earlier attempt would mix with the new date.
    static void data(::frmElabora& f, const QString& testo) {
        auto* d = f.findChild<ucoData*>(u"ucoDataReg"_s);
        QLineEdit* e = d->findChild<QLineEdit*>();
        utente::clicca(e ? static_cast<QWidget*>(e) : d);
        utente::premi(Qt::Key_A, Qt::ControlModifier);
        utente::premi(Qt::Key_Delete);
        utente::digita(testo);
    }
    // Sets the mode before showing the window. A failed ASSERT_TRUE leaves only this helper, not
    // the test that called it.
    static void mostra(::frmElabora& f, int modo) {
        f.setElaborazione(modo);
        f.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    }
    QTemporaryDir dir_;
};

// The three windows depend on each other in this order: the first posts the 2024 closing, the
// second is refused because that closing exists, and the third opens 2025 from it.
TEST_P(frmElabora, ClosingThenOpeningFromTheToolbar) {
    UsaControlloTransazioni controllo;
    {
        ::frmElabora f;
        mostra(f, 0);
        EXPECT_EQ(f.windowTitle(), u"Crea le scritture di chiusura del Bilancio Economico/Patrimoniale"_s);
        auto* tab = f.findChild<QTabWidget*>(u"tabElabora"_s);
        EXPECT_EQ(tab->currentIndex(), 0);
        EXPECT_EQ(tab->tabText(0), u"Bilancio di Chiusura"_s);
        // Mode 0 lists page 0 alone in the table, so each later tab must be hidden.
        for (int i = 1; i < tab->count(); ++i) EXPECT_FALSE(tab->isTabVisible(i)) << i;
        ASSERT_TRUE(pulsante(f, u"Elabora"_s)->isVisible()) << prompt_->texts().join(u" | "_s).toStdString();
        EXPECT_EQ(pulsante(f, u"Elabora"_s)->toolTip(), u"Elabora il Bilancio di Chiusura"_s);
        EXPECT_FALSE(pulsante(f, u"Calcola"_s)->isVisible());
        // One day past the limit: 01/07/2025 is refused, while 30/06/2025, typed further down, is
        // accepted. The pair pins the limit as inclusive.
        data(f, u"01/07/2025"_s);
        clicca(f, u"Elabora"_s);
        EXPECT_EQ(prompt_->last(),
                  u"Elaborazione interrotta:\r\nLa data di registrazione è superiore al 30/06/2025"_s);
        // A refused run must leave no closing entry behind.
        EXPECT_EQ(conta(u"BC"_s, 2024), 0);
        // Annulla empties the date.
        clicca(f, u"Annulla"_s);
        // The field may hand back its input mask, so slashes, blanks and underscores are stripped
        // first: "__/__/____" counts as empty.
        EXPECT_TRUE(f.DataReg().remove(u'/').trimmed().remove(u'_').isEmpty()) << f.DataReg().toStdString();
        data(f, u"30/06/2025"_s);
        // The answer is set before the click, because the confirmation is asked while the click is
        // still being handled.
        prompt_->answer(Answer::Yes);
        clicca(f, u"Elabora"_s);
        EXPECT_TRUE(prompt_->last().startsWith(u"Prima Nota aggiornata correttamente"_s))
            << prompt_->texts().join(u" | "_s).toStdString();
        // A successful run also closes the window.
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(conta(u"BC"_s, 2024), 2);
        EXPECT_EQ(stato(2024), u"C"_s);
    }
    {
        // Mode 0 again: refused, the options disabled, Elabora hidden.
        ::frmElabora f;
        mostra(f, 0);
        EXPECT_EQ(prompt_->last(),
                  u"Attenzione, esiste già una scrittura di Chiusura in questo esercizio!"_s);
        EXPECT_FALSE(pulsante(f, u"Elabora"_s)->isVisible());
        EXPECT_FALSE(f.findChild<QGroupBox*>(u"fraOpzioni"_s)->isEnabled());
    }
    // The opening is made from the following year and looks for the closing in the year before it,
    // so the year moves on before the third window is built.
    Globale::Run().AnnoCorrente = 2025;
    {
        ::frmElabora f;
        mostra(f, 1);
        EXPECT_EQ(f.windowTitle(), u"Crea le scritture di apertura del Bilancio Patrimoniale"_s);
        ASSERT_TRUE(pulsante(f, u"Elabora"_s)->isVisible()) << prompt_->texts().join(u" | "_s).toStdString();
        data(f, u"01/01/2025"_s);
        prompt_->answer(Answer::Yes);
        clicca(f, u"Elabora"_s);
        EXPECT_TRUE(prompt_->last().startsWith(u"Prima Nota aggiornata correttamente"_s))
            << prompt_->texts().join(u" | "_s).toStdString();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(righe(u"BA"_s, 2025).size(), 4);
    }
}

// Same mode and year as the last step above, but with no closing posted first, so the setup check
// fails and Elabora stays hidden.
TEST_P(frmElabora, OpeningWithoutAClosingIsRefused) {
    Globale::Run().AnnoCorrente = 2025;
    ::frmElabora f;
    mostra(f, 1);
    EXPECT_EQ(prompt_->last(),
              u"Attenzione, non esiste nessuna scrittura di Chiusura nel precedente esercizio!"_s);
    EXPECT_FALSE(pulsante(f, u"Elabora"_s)->isVisible());
}

TEST_P(frmElabora, RightsOfTheItemAndModesNotRegistered) {
    // No insert right on the closing's item: no Elabora; no modify right: no Annulla.
    QTemporaryDir altro;
    // Takes the place of the catalogue loaded by SetUp, this time with both rights of the
    // closing's item at 0.
    prova::CatalogoConDiritti(altro, {{"mnuBilancioChiusura", 0, 0}});
    {
        ::frmElabora f;
        mostra(f, 0);
        EXPECT_FALSE(pulsante(f, u"Elabora"_s)->isVisible());
        EXPECT_FALSE(pulsante(f, u"Annulla"_s)->isVisible());
    }
    // A mode whose handlers nobody registered says so and posts nothing.
    RegistroModi::rimuovi(2);
    {
        ::frmElabora f;
        mostra(f, 2);
        EXPECT_EQ(
            prompt_->last(),
            u"Riporta i Residui Attivi e Passivi dall'esercizio precedente: funzione non disponibile in "
            u"questa versione."_s);
        EXPECT_FALSE(pulsante(f, u"Elabora"_s)->isVisible());
        // The page is shown although the handlers are gone: pages and caption come from the table,
        // not from the registry.
        EXPECT_TRUE(f.findChild<QTabWidget*>(u"tabElabora"_s)->isTabVisible(2));
    }
}

// Needs neither window nor database, so it is a plain TEST and runs outside the parametrised
// suite.
TEST(ModiElabora, TheTableHoldsEveryMode) {
    ASSERT_EQ(NumeroModi(), 24);
    for (int m = 0; m < NumeroModi(); ++m) {
        SCOPED_TRACE(m);
        const ModoElabora* r = ModoDellaTabella(m);
        ASSERT_NE(r, nullptr);
        // Rows are looked up by position, so a row inserted out of order would give its neighbours
        // the wrong mode. Comparing the row's own number with its index catches that.
        EXPECT_EQ(r->modo, m);
        EXPECT_FALSE(QStringView(r->titolo).isEmpty());
        EXPECT_FALSE(r->pagine.empty());
        for (const PaginaModo& p : r->pagine) EXPECT_TRUE(p.pagina >= 0 && p.pagina <= 8);
    }
    // 24 is the first number past the end and -1 the first below the start.
    EXPECT_EQ(ModoDellaTabella(24), nullptr);
    EXPECT_EQ(ModoDellaTabella(-1), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Kinds, frmElabora, SORVANE_BOTH_KINDS, KindName());

}  // namespace
