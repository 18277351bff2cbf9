// The posting window driven at the keyboard: the rights of the item that opened
// it, the key filters, "Reversale N." for a one-document range, and a run
// confirmed from the toolbar.

#include "common/widgets/Aspetto.h"
#include "common/widgets/ucoData.h"
#include "invoices/tests/ContabilizzazioneProva.h"
#include "invoices_window/frmContFatt.h"
#include "invoices_window/tests/CatalogoDiProva.h"
#include "lookups/ucoSerie.h"
#include "updater/CreazioneDatabase.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace prova;

namespace {

// Fixture for the posting window. It bears the same name as the window class, so inside this
// namespace the window has to be written ::frmContFatt. The rights come from a catalogue set up
// for the test, one item allowed to insert and the other not.
class frmContFatt : public ContabilizzazioneProva {
  protected:
    void SetUp() override {
        ApplicazioneDiProva();
        ContabilizzazioneProva::SetUp();
        // A skip raised in the base SetUp() ends that function alone, so it has to be checked here
        // before going on.
        if (IsSkipped()) return;
        // A user whose rights come from the catalogue: may post invoices, not credit notes.
        CatalogoConDiritti(dir_, {{"mnuFattCont", 1, 1}, {"mnuNACont", 0, 1}});
    }
    QAction* conferma(QWidget& w) {
        return Globale::Pulsante(w.findChild<QToolBar*>(u"Toolbar"_s), u"Conferma"_s);
    }

    // Must live as long as the test: the directory is deleted when the fixture is destroyed.
    QTemporaryDir dir_;
};

// The same window object is switched from one item to the other, so title and rights must be
// recomputed whenever Tipo is set, not just at construction.
TEST_P(frmContFatt, EachItemOpensWithItsOwnRights) {
    ::frmContFatt w;
    w.setProperty("Tipo", u"NA"_s);
    EXPECT_EQ(w.windowTitle(), u"Contabilizzazione Note di Accredito"_s);
    EXPECT_FALSE(w.autorizzazione().flInserisci);
    EXPECT_FALSE(conferma(w)->isVisible());
    EXPECT_TRUE(w.findChild<QLabel*>(u"lblSerie"_s)->isHidden());
    w.setProperty("Tipo", u"Fatture"_s);
    // A child widget cannot be visible until its window is shown, so this comes before the check
    // on the button.
    w.show();
    EXPECT_EQ(w.windowTitle(), u"Contabilizzazione Fatture"_s);
    EXPECT_TRUE(w.autorizzazione().flInserisci);
    EXPECT_TRUE(conferma(w)->isVisible());
}

TEST_P(frmContFatt, AOneDocumentRangeIsPostedWithTheCollectionOrderNumberTyped) {
    documento(7, {{"100.00"}}, incassata);
    c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Ordinaria')"_s);
    ::frmContFatt w;
    w.setProperty("Tipo", u"Fatture"_s);
    w.resize(1366, 768);
    w.show();
    auto* dal = w.findChild<QLineEdit*>(u"txtDalN"_s);
    auto* al = w.findChild<QLineEdit*>(u"txtAlN"_s);
    auto* rev = w.findChild<QLineEdit*>(u"txtNumRev"_s);
    QTest::keyClicks(dal, u"7x"_s);
    EXPECT_EQ(dal->text(), u"7"_s);  // digits only
    // With just the lower bound filled in, the range is not yet a single document.
    EXPECT_TRUE(rev->isHidden());
    QTest::keyClicks(al, u"7"_s);
    EXPECT_TRUE(rev->isVisible());
    QTest::keyClicks(rev, u"57"_s);
    // Emptying the upper bound breaks the 7 to 7 range. The order number must then be hidden and
    // also cleared, or a forgotten 57 could go into a posting of several invoices.
    QTest::keyClick(al, Qt::Key_Backspace);
    EXPECT_TRUE(rev->isHidden());
    EXPECT_TRUE(rev->text().isEmpty());
    QTest::keyClicks(al, u"7"_s);
    QTest::keyClicks(rev, u"57"_s);
    w.findChild<ucoSerie*>(u"ucoSerie"_s)->Codice(1);
    w.findChild<ucoData*>(u"ucoDataReg"_s)->Text(u"10/03/2025"_s);
    w.findChild<ucoData*>(u"ucoAllaData"_s)->Text(u"10/03/2025"_s);
    // Set before the trigger, because the posting asks while the trigger is still running.
    prompt_->answer(Answer::Yes);
    conferma(w)->trigger();
    EXPECT_EQ(prompt_->last(), u"Aggiornamento Prima Nota completato"_s)
        << prompt_->texts().join(u'|').toStdString();
    // The number typed must become the number of the collection order, under the series chosen.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM Reversali WHERE Serie = 1 AND NumReg = 57"_s), 1);
    EXPECT_TRUE(w.findChild<QPlainTextEdit*>(u"txtMsg"_s)->toPlainText().startsWith(u"Registrazione nr."_s));
}

INSTANTIATE_TEST_SUITE_P(Kinds, frmContFatt, SORVANE_BOTH_KINDS, KindName());

}  // namespace
