// The financial budget window driven by clicks and keys, as a user types a
// forecast: amounts typed into a new row, over a selected value and into an
// empty cell are stored, and the totals follow what was stored.

#include "body/claEsercizio.h"
#include "budget/frmPrevFinGest.h"
#include "charts/tests/FinestraProva.h"
#include "common/testing/AppDiProva.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/GridModel.h"

#include <QLineEdit>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

class frmPrevFinGestTastiera : public prova::FinestraProva {
  protected:
    void SetUp() override {
        testing_app::assicuraApplicazione();
        FinestraProva::SetUp();
        if (IsSkipped()) return;
        Globale::Esercizio().Stato = u"P"_s;  // closes without the deficit question
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES ('U', 1, 1, 0, 0, 'Personale', 'A'), ('U', 1, 1, 1, 0, 'Stipendi', 'A'), "
            u"('U', 1, 1, 2, 0, 'Oneri', 'A')"_s);
    }
    static GridRow capitolo(::frmPrevFinGest& f, int cap) {
        for (GridRow r : f.dbgPrevFinGest->model().buffer().topRows())
            if (r.value(u"Capitolo"_s).toInt() == cap) return r;
        return {};
    }
    // A click on a cell of the grid where it shows; line 2 of a two-line row is
    // its lower half.
    static void cliccaCella(Grid& g, const GridRow& r, const QString& colonna, int linea = 1) {
        // Scrolled into sight first, as a user would.
        const QModelIndex i = colonna.isEmpty() ? r.index() : r.index(colonna);
        g.view()->scrollTo(i);
        const QRect q = g.view()->visualRect(i);
        ASSERT_TRUE(q.isValid()) << colonna.toStdString();
        const QPoint p(q.center().x(), linea == 2 ? q.bottom() - q.height() / 4 : q.top() + q.height() / 4);
        utente::clicca(g.view()->viewport(), p);
    }
    static void toolbar(::frmPrevFinGest& f, const QString& chiave) {
        utente::clicca(f.Toolbar->widgetForAction(Globale::Pulsante(f.Toolbar, chiave)));
    }
    Amount previsione(int cap) {
        return c().scalarAmount(u"SELECT Importo FROM PrevFinGest WHERE Capitolo = ?"_s, {cap});
    }
};

TEST_P(frmPrevFinGestTastiera, AmountsTypedAreStoredAndTotalsFollow) {
    ::frmPrevFinGest f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    Grid& g = *f.dbgPrevFinGest;
    auto* uscite = f.findChild<QLineEdit*>(u"txtTotUscite"_s);
    ASSERT_NE(uscite, nullptr);

    // A new row on chapter 1: a click on the amount cell, then the keys.
    cliccaCella(g, capitolo(f, 1), {});
    toolbar(f, u"Nuovo"_s);
    GridRow nuova = g.activeRow();
    ASSERT_TRUE(nuova.isValid() && nuova.isNew());
    QApplication::processEvents();
    cliccaCella(g, nuova, u"Importo"_s, 2);
    utente::digita(u"1000,00"_s);
    utente::premi(Qt::Key_Return);
    EXPECT_EQ(GridBuffer::amountOf(nuova.value(u"Importo"_s)), Amount::fromUnits(1000));
    // Tab goes on to the cash forecast, which takes its amount too.
    utente::premi(Qt::Key_Tab);
    EXPECT_EQ(g.activeColumn(), u"ImpCassa"_s);
    utente::digita(u"1000"_s);
    // Leaving the row stores it; the totals follow at once.
    cliccaCella(g, capitolo(f, 2), {});
    EXPECT_EQ(previsione(1), Amount::fromUnits(1000));
    EXPECT_EQ(c().scalarAmount(u"SELECT ImpCassa FROM PrevFinGest"_s), Amount::fromUnits(1000));
    EXPECT_EQ(uscite->text(), u"€ 1.000,00"_s);

    // The stored value, selected by F2 and typed over; then an empty cell.
    g.expand(capitolo(f, 1), true);
    GridRow salvata = capitolo(f, 1).children(1).value(0);
    ASSERT_TRUE(salvata.isValid());
    cliccaCella(g, salvata, u"Importo"_s, 2);
    utente::premi(Qt::Key_F2);
    utente::premi(Qt::Key_A, Qt::ControlModifier);
    utente::digita(u"250.5"_s);
    utente::premi(Qt::Key_Return);
    EXPECT_EQ(GridBuffer::amountOf(salvata.value(u"Importo"_s)), Amount::fromCents(25050));
    // A click on the cell, then one more on it now that it is the active cell, and
    // the keys typed right away.
    cliccaCella(g, salvata, u"ImpResidui"_s, 2);
    cliccaCella(g, salvata, u"ImpResidui"_s, 2);
    utente::digita(u"12"_s);
    utente::premi(Qt::Key_Return);
    prompt->answer(Answer::No);  // the cash forecast stays as it is
    cliccaCella(g, capitolo(f, 2), {});
    EXPECT_EQ(previsione(1), Amount::fromCents(25050));
    EXPECT_EQ(c().scalarAmount(u"SELECT ImpResidui FROM PrevFinGest"_s), Amount::fromUnits(12));
    EXPECT_EQ(uscite->text(), u"€ 250,50"_s);
}

INSTANTIATE_TEST_SUITE_P(Kinds, frmPrevFinGestTastiera, SORVANE_BOTH_KINDS, KindName());

}  // namespace
