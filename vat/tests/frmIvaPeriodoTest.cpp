// The period VAT totals window, driven at the keyboard.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/FinestraProva.h"
#include "common/db/Db.h"
#include "common/grid/GridBuffer.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "shell/widgets/RegistroFinestre.h"
#include "vat/frmIvaPeriodo.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

// Opens the period totals window on a monthly or quarterly body and compares what the grid shows
// with what TotaleIVA holds. Constructing the window already creates the missing rows of the year,
// so several tests build one just for that effect. Cell edits go through digita(), reach the
// database with salva() and are read back with colonna(). An edit that was typed but not saved
// stays in the grid, which the row checks rely on.
class frmIvaPeriodoTest : public prova::FinestraProva {
  protected:
    void SetUp() override {
        FinestraProva::SetUp();
        if (IsSkipped()) return;
        Globale::Ente().GestIVA = u"M"_s;
    }
    // Types a value into a cell at the keyboard and leaves the cell with Enter.
    static bool digita(frmIvaPeriodo& f, GridRow r, const QString& colonna, const QString& testo) {
        // F2 asks the grid to open the editor of the active cell. No visible line edit afterwards
        // means that the cell refuses editing, and the false returned is how the tests check
        // read-only cells.
        f.griglia->setActiveCell(r, colonna);
        QTest::keyClick(f.griglia->view(), Qt::Key_F2);
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : f.griglia->view()->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        if (!editor) return false;
        editor->selectAll();
        QTest::keyClicks(editor, testo);
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets the grid finish taking over the value before the caller saves.
        QApplication::processEvents();
        return true;
    }
    static void salva(frmIvaPeriodo& f) { Globale::Pulsante(f.Toolbar, u"Salva"_s)->trigger(); }
    // Reads one total straight from the database, so a value still pending in the grid does not
    // show. The column name is joined into the SQL text and must be a literal of the test; the
    // year is the 2025 used by the rows here.
    Amount colonna(int periodo, const QString& c) {
        return this->c().scalarAmount(
            u"SELECT "_s + c + u" FROM TotaleIVA WHERE Anno = 2025 AND Periodo = ?"_s, {periodo});
    }
};

TEST_P(frmIvaPeriodoTest, AnEmptyYearGetsOneRowPerPeriod) {
    const struct {
        QString tipo;
        int righe;
        QString ultimo;
    } casi[] = {{u"M"_s, 12, u"Dicembre"_s}, {u"T"_s, 4, u"4° Trimestre"_s}};
    // The rows of the monthly pass stay in the table during the quarterly one, so the count
    // filters on Tipo. The grid has to do the same: it shows 4 rows in the second pass, not 16.
    for (const auto& k : casi) {
        Globale::Ente().GestIVA = k.tipo;
        frmIvaPeriodo f;
        EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TotaleIVA WHERE Anno = 2025 AND Tipo = ?"_s, {k.tipo}),
                  k.righe);
        // New rows leave the amounts NULL rather than zero.
        EXPECT_EQ(
            c().scalarInt(
                u"SELECT COUNT(*) FROM TotaleIVA WHERE Debito IS NOT NULL OR Compensabile IS NOT NULL"_s),
            0);
        ASSERT_EQ(f.griglia->model().topRowCount(), k.righe);
        EXPECT_EQ(f.griglia->model().topRow(k.righe - 1).value(u"Perio"_s).toString(), k.ultimo);
        // Interest is shown for quarterly management only.
        EXPECT_EQ(f.griglia->model().columnHidden(0, u"Interessi"_s), k.tipo == u"M"_s);
    }
    // Opening again adds nothing.
    frmIvaPeriodo ancora;
    // The two passes made 12 + 4 = 16 rows, and this third window, still quarterly, finds its own
    // four already there.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TotaleIVA"_s), 16);
    EXPECT_TRUE(prompt->shown().empty());

    // Without VAT management the window still gets constructed, but it warns and leaves the grid
    // empty even though the table has rows.
    Globale::Ente().GestIVA = QString();
    frmIvaPeriodo senza;
    EXPECT_EQ(prompt->last(), u"Attenzione, la gestione IVA non è attivata!"_s);
    EXPECT_EQ(senza.griglia->model().topRowCount(), 0);
}

TEST_P(frmIvaPeriodoTest, RowChecksBeforeWriting) {
    // The twelve rows are written by hand before the window is built, so that period 1 starts with
    // a previous debt of 10 and period 2 already has a sending date when the grid loads.
    c().exec(
        u"INSERT INTO TotaleIVA (Anno, Tipo, Periodo, FlStampa, DPrecedente) VALUES (2025, 'M', 1, 0, ?)"_s,
        {QVariant::fromValue(Amount::fromUnits(10))});
    for (int p = 2; p <= 12; ++p)
        c().exec(u"INSERT INTO TotaleIVA (Anno, Tipo, Periodo, FlStampa) VALUES (2025, 'M', ?, 0)"_s, {p});
    c().exec(u"UPDATE TotaleIVA SET DataInvio = '2025-04-10 10:00:00' WHERE Periodo = 2"_s);
    frmIvaPeriodo f;
    // The window has to be shown, because digita() accepts only a visible editor and a child of a
    // hidden window is never visible.
    f.show();
    Grid& g = *f.griglia;

    // A previous debt with a previous-year credit: refused, nothing written.
    ASSERT_TRUE(digita(f, g.model().topRow(0), u"Compensabile"_s, u"5"_s));
    salva(f);
    EXPECT_EQ(prompt->last(), u"L'importo del debito e del credito precedente non sono coerenti!"_s);
    EXPECT_EQ(colonna(1, u"Compensabile"_s), Amount());
    // Drops the refused edit. Otherwise the row would still be pending at the next save and would
    // meet the same check again.
    g.cancelActive();

    // The advance only in December; without its method it is written with a warning.
    EXPECT_FALSE(digita(f, g.model().topRow(10), u"AccontoDovuto"_s, u"100"_s));
    // Rows count from 0, so row 11 is December, while the row 10 refused just above is November.
    ASSERT_TRUE(digita(f, g.model().topRow(11), u"AccontoDovuto"_s, u"100"_s));
    salva(f);
    EXPECT_EQ(prompt->last(), u"Attenzione, metodo di calcolo dell'acconto non selezionato!"_s);
    EXPECT_EQ(colonna(12, u"AccontoDovuto"_s), Amount::fromUnits(100));

    // After the communication was generated a change asks first: No keeps the row out.
    prompt->answer(Answer::No);
    ASSERT_TRUE(digita(f, g.model().topRow(1), u"Versata"_s, u"7"_s));
    salva(f);
    EXPECT_EQ(
        prompt->last(),
        u"Attenzione: la comunicazione della liquidazione IVA è già stata elaborata!\r\nConfermi l'aggiornamento?"_s);
    EXPECT_EQ(colonna(2, u"Versata"_s), Amount());
    // The value 7 is not typed again: after No the edit is still pending in the grid, and the
    // second save writes it once the answer is Yes.
    prompt->answer(Answer::Yes);
    salva(f);
    EXPECT_EQ(colonna(2, u"Versata"_s), Amount::fromUnits(7));

    // A final row keeps only its flag editable.
    c().exec(u"UPDATE TotaleIVA SET FlStampa = 1 WHERE Periodo = 3"_s);
    // The flag was set behind the grid's back, so the rows must be read again before the rules on
    // editing can see it.
    g.model().requery();
    EXPECT_FALSE(g.canEdit(g.model().topRow(2), u"Versata"_s));
    EXPECT_TRUE(g.canEdit(g.model().topRow(2), u"FlStampa"_s));
    // Row 3 is April, which is not final: Debito is read-only there too, so this does not come
    // from the flag.
    EXPECT_FALSE(g.canEdit(g.model().topRow(3), u"Debito"_s));
}

// Building the first window creates the rows that the UPDATE then changes; without it the
// statement would find no period 5. The columns are looked at again in a second window built after
// the change, and InSospensione, still without a value, must remain hidden.
TEST_P(frmIvaPeriodoTest, OptionalColumnsShowOnceAPeriodHoldsAValue) {
    frmIvaPeriodo vuota;
    EXPECT_TRUE(vuota.griglia->model().columnHidden(0, u"Editoria"_s));
    c().exec(u"UPDATE TotaleIVA SET Editoria = 10000 WHERE Periodo = 5"_s);
    frmIvaPeriodo f;
    EXPECT_FALSE(f.griglia->model().columnHidden(0, u"Editoria"_s));
    EXPECT_TRUE(f.griglia->model().columnHidden(0, u"InSospensione"_s));
}

// Carries a previous-year credit into a year whose rows are gone, then tries the same without VAT
// management.
TEST_P(frmIvaPeriodoTest, PreviousYearCreditGoesIntoTheFirstPeriod) {
    Globale::Esercizio().CreditoIVA = Amount::fromUnits(1500);
    RegistraFinestreIva();
    std::unique_ptr<QWidget> w(RegistroFinestre::creaFinestra(u"frmIvaPeriodo"_s, {}));
    auto* f = qobject_cast<frmIvaPeriodo*>(w.get());
    ASSERT_NE(f, nullptr);
    // Opening the window has just made the rows. Deleting them shows that RiportoCreditoIVA()
    // creates the year again by itself before it writes the credit into period 1.
    c().exec(u"DELETE FROM TotaleIVA"_s);
    f->RiportoCreditoIVA(Amount::fromUnits(1500));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TotaleIVA"_s), 12);
    EXPECT_EQ(colonna(1, u"Compensabile"_s), Amount::fromUnits(1500));
    // The grid must show the new credit without being reopened, so the call also has to refresh
    // the rows it displays.
    EXPECT_EQ(GridBuffer::amountOf(f->griglia->model().topRow(0).value(u"Compensabile"_s)),
              Amount::fromUnits(1500));
    EXPECT_EQ(f->txtAnnoPrec->text(), u"€ 1.500,00"_s);
    EXPECT_NE(Servizi::di<ServiziIva>(), nullptr);
    // The pointer owns the window, so deletion on close is switched off before the pointer
    // destroys it; two owners would delete it twice.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w.reset();

    Globale::Ente().GestIVA = QString();
    prompt->clear();
    frmIvaPeriodo senza;
    senza.RiportoCreditoIVA(Amount::fromUnits(1));
    // The first message comes from the constructor and the second from RiportoCreditoIVA(), so a
    // failed transfer is reported and does not pass in silence.
    EXPECT_EQ(prompt->texts(),
              QStringList({u"Attenzione, la gestione IVA non è attivata!"_s,
                           u"Errore durante l'aggiornamento del credito IVA precedente!"_s}));
}

// Both kinds run the whole set, so the SQL written in these tests has to be valid for each of
// them.
INSTANTIATE_TEST_SUITE_P(Kinds, frmIvaPeriodoTest, SORVANE_BOTH_KINDS, KindName());

}  // namespace
