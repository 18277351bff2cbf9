// The two look-up bases: the text box with its search button, and the code combo.

#include "common/testing/AppDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/CampoRicerca.h"
#include "common/widgets/ComboRicerca.h"

#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// A look-up whose search gives the scripted choice (an empty one: nothing chosen).
class CampoProva : public CampoRicerca {
  public:
    CampoProva() : CampoRicerca(u"txtProva"_s, u"cmbProva"_s) {}
    void Clear() override {
        codice = 0;
        pulisciTesto();
    }
    int codice = 0;
    int ricerche = 0;
    QString scelta;
    bool errore = false;

  protected:
    // The search itself, reached from the button, F9 and Ricerca(). It throws before touching the
    // code or the text, so a failed search leaves both as they were.
    void Cerca() override {
        ++ricerche;
        if (errore) throw std::runtime_error("connessione persa");
        // Closing without a choice empties the field, dropping an earlier choice as well.
        if (scelta.isEmpty()) return Clear();
        codice = 7;
        mostraScelta(scelta);
    }
    // Tells the base, when the box loses focus, whether its text stands for a chosen code. With
    // code 0 the text is only something typed, and it is erased.
    bool conservaTesto() const override { return codice != 0; }
};

struct CampoRicercaF : ::testing::Test {
    void SetUp() override {
        testing_app::assicuraApplicazione();
        c.show();
    }
    CampoProva c;
    // Declared after c because it attaches to it: members are built in this order and destroyed in
    // reverse.
    QSignalSpy dopo{&c, &CampoRicerca::AfterClick};
};

TEST_F(CampoRicercaF, ButtonAndF9SearchThenRaiseAfterClick) {
    c.scelta = u"7 - Sette"_s;
    c.pulsante()->click();
    EXPECT_EQ(c.Text(), u"7 - Sette"_s);
    EXPECT_TRUE(c.casella()->isReadOnly());
    // A choice makes the box read-only and raises the signal once; a search closed without a
    // choice raises it too, so the count below reaches 2.
    EXPECT_EQ(dopo.count(), 1);

    c.scelta.clear();  // closed without a choice: emptied and editable again
    QTest::keyClick(c.casella(), Qt::Key_F9);
    EXPECT_EQ(c.ricerche, 2);
    EXPECT_EQ(c.Text(), QString());
    EXPECT_FALSE(c.casella()->isReadOnly());
    EXPECT_EQ(dopo.count(), 2);
}

TEST_F(CampoRicercaF, DeleteClearsAndRaisesAfterClick) {
    c.scelta = u"7 - Sette"_s;
    c.Ricerca();
    QTest::keyClick(c.casella(), Qt::Key_Delete);
    EXPECT_EQ(c.codice, 0);
    EXPECT_EQ(c.Text(), QString());
    EXPECT_FALSE(c.casella()->isReadOnly());
    // One from Ricerca() and one from Delete, which reports the clearing in the same way as a
    // search.
    EXPECT_EQ(dopo.count(), 2);
}

TEST_F(CampoRicercaF, LeavingErasesOnlyATextThatStandsForNothing) {
    QLineEdit altro;
    altro.show();
    c.casella()->setFocus();
    QTest::keyClicks(c.casella(), u"ros"_s);
    EXPECT_EQ(c.Text(), u"ros"_s);
    // Sent by hand, so the test does not depend on the window system really moving the focus.
    QFocusEvent uscita(QEvent::FocusOut);
    QCoreApplication::sendEvent(c.casella(), &uscita);
    EXPECT_EQ(c.Text(), QString());

    c.scelta = u"7 - Sette"_s;
    c.Ricerca();
    // The same event as before, but the code is now 7, so the text stays.
    QCoreApplication::sendEvent(c.casella(), &uscita);
    EXPECT_EQ(c.Text(), u"7 - Sette"_s);
}

TEST_F(CampoRicercaF, DisabledNeitherButtonNorKeysAct) {
    c.Enabled(false);
    EXPECT_FALSE(c.Enabled());
    EXPECT_FALSE(c.casella()->isEnabled());
    c.pulsante()->click();
    QTest::keyClick(c.casella(), Qt::Key_F9);
    QTest::keyClick(c.casella(), Qt::Key_Delete);
    EXPECT_EQ(c.ricerche, 0);
    EXPECT_EQ(dopo.count(), 0);
    c.Enabled(true);
    EXPECT_TRUE(c.Enabled() && c.casella()->isEnabled());
}

TEST_F(CampoRicercaF, AFailedSearchIsShownWithoutAfterClick) {
    UseScriptedPrompt prompt;
    // The exception does not leave Ricerca(): its text is put into the message shown, and the
    // signal is left out.
    c.errore = true;
    c.Ricerca();
    EXPECT_EQ(prompt->last(), u"Si è verificato un errore: connessione persa"_s);
    EXPECT_EQ(dopo.count(), 0);
}

TEST_F(CampoRicercaF, TheButtonSitsOverTheRightEndOfTheBox) {
    c.resize(300, 24);
    EXPECT_EQ(c.casella()->geometry(), QRect(0, 0, 300, 24));
    // The gap is 20 twips at 1440 to the inch: at 96 dpi 20 x 96 / 1440 = 1.33, one pixel.
    // QRect::right() is the last pixel inside the rectangle, hence the + 1 in the check.
    const int margine = qRound(20 * c.logicalDpiX() / 1440.0);
    EXPECT_EQ(c.pulsante()->geometry().right() + 1, 300 - margine);
    c.resize(4, 24);  // too narrow: nothing is moved
    EXPECT_EQ(c.casella()->width(), 300);
}

// A combo of three rows held in memory.
class ComboProva : public ComboRicerca {
  public:
    explicit ComboProva(TipoCodice t = TipoCodice::Numero) : ComboRicerca(u"cmbProva"_s, t) {}
    // Loads the rows under three fixed headings; the third column is hidden by its heading, not by
    // its position.
    void Apri(const QList<QVariantList>& righe) {
        Lista l;
        l.colonne = {u"Codice"_s, u"Descrizione"_s, u"Extra"_s};
        l.nascoste = {u"Extra"_s};
        caricaRighe(l, righe);
    }
    using ComboRicerca::codice;
    using ComboRicerca::seleziona;
    using ComboRicerca::setCambioInUscita;
};

struct ComboRicercaF : ::testing::Test {
    void SetUp() override {
        testing_app::assicuraApplicazione();
        // The third code is a text on purpose, so that a numeric look-up has to convert it.
        c.Apri({{1, u"Uno"_s, u"x"_s}, {2, u"Due"_s, u"y"_s}, {u"03"_s, u"Tre"_s, u"z"_s}});
        c.show();
    }
    ComboProva c;
    QSignalSpy cambi{&c, &ComboRicerca::Change};
};

TEST_F(ComboRicercaF, ACodeNotInTheListKeepsTheChoice) {
    EXPECT_EQ(c.Text(), QString());
    EXPECT_TRUE(c.codice().isNull());
    EXPECT_TRUE(c.combo()->tabella()->isColumnHidden(2));
    EXPECT_TRUE(c.seleziona(3));  // numbers compare as numbers: "03" is 3
    EXPECT_EQ(c.Text(), u"Tre"_s);
    EXPECT_FALSE(c.seleziona(9));
    EXPECT_EQ(c.Text(), u"Tre"_s);
    // Only the successful selection counts: a code that is not found raises no signal and leaves
    // the choice alone.
    EXPECT_EQ(cambi.count(), 1);

    ComboProva t(ComboRicerca::TipoCodice::Testo);
    // The rows have two values for three columns; a missing last one is accepted.
    t.Apri({{u"ab"_s, u"Minuscolo"_s}, {u"AB"_s, u"Maiuscolo"_s}});
    EXPECT_TRUE(t.seleziona(u"AB"_s));  // texts exactly, case included
    EXPECT_EQ(t.Text(), u"Maiuscolo"_s);
    EXPECT_FALSE(t.seleziona(u"Ab"_s));
    EXPECT_EQ(t.Text(), u"Maiuscolo"_s);
}

TEST_F(ComboRicercaF, KeysRaiseChangeAndDeleteClearsFirst) {
    ASSERT_TRUE(c.seleziona(2));
    // The selection above raised the signal too, so counting starts again from here.
    cambi.clear();
    c.combo()->setFocus();
    QTest::keyClick(c.combo(), Qt::Key_Shift);  // a key that changes nothing
    // The signal follows the key, not a new value, so handlers must expect it when nothing has
    // changed.
    EXPECT_EQ(cambi.count(), 1);
    QTest::keyClick(c.combo(), Qt::Key_Delete);
    EXPECT_EQ(c.Text(), QString());
    EXPECT_EQ(c.combo()->currentIndex(), -1);
    EXPECT_EQ(cambi.count(), 3);  // the clearing's and the key's

    cambi.clear();
    QFocusEvent uscita(QEvent::FocusOut);
    QCoreApplication::sendEvent(c.combo(), &uscita);
    // Leaving the combo raises nothing until setCambioInUscita turns that on.
    EXPECT_EQ(cambi.count(), 0);
    c.setCambioInUscita(true);
    QCoreApplication::sendEvent(c.combo(), &uscita);
    EXPECT_EQ(cambi.count(), 1);
}

TEST_F(ComboRicercaF, ReloadingSelectsNothingAndRaisesNothing) {
    ASSERT_TRUE(c.seleziona(1));
    cambi.clear();
    // The new rows replace the old ones and the earlier choice is dropped without a signal, so
    // callers are not told that the selection has gone.
    c.Apri({{5, u"Cinque"_s}});
    EXPECT_EQ(c.combo()->currentIndex(), -1);
    EXPECT_EQ(cambi.count(), 0);
    c.resize(240, 30);
    EXPECT_EQ(c.combo()->geometry(), QRect(0, 0, 240, 30));
    c.Enabled(false);
    EXPECT_FALSE(c.Enabled());
}

}  // namespace
