// The commitments, assessments and cash pages of the journal entry window: the
// twin pages laid out from one table, the picker of a cell through F9, and the
// look of the order rows.

#include "common/testing/AppDiProva.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "journal_window/frmPNCassa.h"
#include "journal_window/frmPNImpAcc.h"
#include "journal_window/tests/FinanziarioProva.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;
using namespace prova;

namespace {

// Runs the finance fixture's set-up with the Qt application in place. The tests are parameterised
// by the kind of database, which the instantiation at the end picks.
class frmPNFinanziario : public FinanziarioProva {
  protected:
    void SetUp() override {
        // Must come before the base set-up and before a test builds a page: Qt aborts the program
        // when a widget is created without an application object.
        testing_app::assicuraApplicazione();
        FinanziarioProva::SetUp();
    }
};

// Builds the same class twice, once for each side, and checks what differs between the two: object
// names, band, captions and look. A wrong entry for one side shows up here even when the other
// side is right.
TEST_P(frmPNFinanziario, TwinPagesAreLaidOutFromOneTable) {
    struct Caso {
        DocumentoPN::LatoImpAcc lato;
        const char* griglia;
        const char* toolbar;
        const char* banda;
        const char* numero;
        const char* descrizione;
        const char* importo;
        const char* aspetto;
    };
    // Each row ties a side to its names. The amount is called Liquidato with the look Avere on
    // commitments, and Registrato with the look Dare on assessments.
    const Caso casi[] = {{DocumentoPN::LatoImpAcc::Impegni, "dbgRigheImp", "ucoToolbarImp", "RigheImp",
                          "Impegno", "Descrizione dell'Impegno", "Liquidato", "Avere"},
                         {DocumentoPN::LatoImpAcc::Accertamenti, "dbgRigheAcc", "ucoToolbarAcc", "RigheAcc",
                          "Accertamento", "Descrizione dell'Accertamento", "Registrato", "Dare"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.banda);
        frmPNImpAcc f(doc(), c.lato);
        auto* g = f.findChild<Grid*>(QString::fromLatin1(c.griglia));
        ASSERT_NE(g, nullptr);
        EXPECT_NE(f.findChild<QWidget*>(QString::fromLatin1(c.toolbar)), nullptr);
        // Fetched by name after the page is built, because the captions and looks checked below
        // are read from the document's buffer and not from the grid widget.
        GridBuffer& b = doc().BandaRipartizione(QString::fromLatin1(c.banda));
        EXPECT_EQ(b.band(0).lines, 2);
        EXPECT_EQ(g->groupCaption(), QString());  // no group caption: the grid's caption names it
        EXPECT_EQ(b.column(0, u"NumReg"_s)->caption, QString::fromLatin1(c.numero));
        EXPECT_EQ(b.column(0, u"Descrizione"_s)->caption, QString::fromUtf8(c.descrizione));
        EXPECT_EQ(b.column(0, QString::fromLatin1(c.importo))->appearanceName,
                  QString::fromLatin1(c.aspetto));
        // With neither responsibility centres nor budget units the description takes
        // their width, and that of "Reg.Fat." while the header's box is not ticked.
        b.addRow(0);
        // 88 is the width with the three optional columns hidden. Showing FlRegFat alone, as done
        // after the loop, takes it down to 80, so that column accounts for 8.
        EXPECT_EQ(b.column(0, u"Descrizione"_s)->width, 88);
    }
    // The flag is set before the page is built and the row added, so the layout is worked out with
    // the column already wanted.
    doc().Testa.FlRegFat = true;
    frmPNImpAcc f(doc(), DocumentoPN::LatoImpAcc::Impegni);
    doc().RigheImp.addRow(0);
    EXPECT_FALSE(doc().RigheImp.columnHidden(0, u"FlRegFat"_s));
    EXPECT_EQ(doc().RigheImp.column(0, u"Descrizione"_s)->width, 80);
}

// The picker's answer is prepared before the key is sent, so F9 completes without a user. The
// amount of the choice, 300.00, must then land in Liquidato.
TEST_P(frmPNFinanziario, F9OnTheNumberPicksTheCommitmentRow) {
    frmPNImpAcc f(doc(), DocumentoPN::LatoImpAcc::Impegni);
    capitoli(u"Impegni"_s, {{3, "500.00"}});
    ricerca(sceltaImpAcc("U", 3, 10, 1, "300.00"));
    Grid* g = f.findChild<Grid*>(u"dbgRigheImp"_s);
    GridRow r = doc().RigheImp.addRow(0);
    // The key event carries no cell, so the active cell is what tells the page which picker F9 is
    // meant to open.
    g->setActiveCell(r, u"NumReg"_s);
    // The key goes through the buffer's events and not through the keyboard, so the page needs
    // neither focus nor to be on screen. True means that the page took the key; without that the
    // checks below would prove nothing.
    ASSERT_TRUE(doc().RigheImp.events().keyDown(Qt::Key_F9, {}));
    EXPECT_EQ(valore(r, "Liquidato"), importo("300.00"));
    // A row on an existing commitment row keeps what it was picked with.
    EXPECT_TRUE(r.isCellLocked(u"NumReg"_s));
    EXPECT_TRUE(r.isCellLocked(u"DesPdcF"_s));
    // Number and account are fixed by the choice, while the amount stays open to correction.
    EXPECT_FALSE(r.isCellLocked(u"Liquidato"_s));
}

// Two rules on one page: the look of a row's amount, and which cells are locked for an order that
// exists already compared with a new one.
TEST_P(frmPNFinanziario, OrderRowsShowTheMoneyTheyMoveAndExistingOrdersAreLocked) {
    frmPNCassa f(doc());
    struct Caso {
        const char* tipoMR;
        const char* tipoImpAcc;
        const char* aspetto;
    };
    const Caso casi[] = {{"M", "I", "Avere"}, {"M", "A", "Dare"}, {"R", "A", "Dare"}, {"R", "I", "Avere"}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.tipoMR) + c.tipoImpAcc);
        GridRow r = doc().RigheMR.addRow(0);
        (void)r.write(u"TipoMR"_s, QString::fromLatin1(c.tipoMR), GridWrite::WithEvents);
        (void)r.write(u"TipoImpAcc"_s, QString::fromLatin1(c.tipoImpAcc), GridWrite::WithEvents);
        // Asked of the cell and not of the column, since rows with different looks share the same
        // column.
        EXPECT_EQ(r.cellAppearance(u"Importo"_s), QString::fromLatin1(c.aspetto));
    }
    // Reuses a row left in the buffer by the loop. It gets a number and is not marked as new,
    // which is what makes it an existing order with a locked amount.
    GridRow esistente = doc().RigheMR.topRow(0);
    (void)esistente.write(u"NumReg"_s, u"5"_s, GridWrite::WithEvents);
    EXPECT_TRUE(esistente.isCellLocked(u"Importo"_s));
    GridRow nuovo = doc().RigheMR.topRow(1);
    (void)nuovo.write(u"FlNuovo"_s, true, GridWrite::WithEvents);
    // This text is not written by the test: marking the row as new is what brings it in.
    EXPECT_EQ(nuovo.value(u"Descrizione"_s).toString(), u"Fattura 12"_s);
    EXPECT_FALSE(nuovo.isCellLocked(u"NumImpAcc"_s));
    // The value list belongs to the column, which the rows share, so the page has to swap it
    // whenever the active row changes. A new row gets the list NumMR, an existing order gets none;
    // going from one to the other checks both directions.
    doc().RigheMR.events().activeRowChanged(nuovo);
    EXPECT_EQ(doc().RigheMR.column(0, u"NumReg"_s)->valueListKey, u"NumMR"_s);
    doc().RigheMR.events().activeRowChanged(esistente);
    EXPECT_TRUE(doc().RigheMR.column(0, u"NumReg"_s)->valueListKey.isEmpty());
}

// Stores one order row, then adds a second with the same type, series and number, and leaves it.
// The report must not lose the row: it stays stored and becomes active again.
TEST_P(frmPNFinanziario, AnOrderRowReportedAsADuplicateBecomesTheActiveRowAgain) {
    frmPNCassa f(doc());
    Grid* g = f.findChild<Grid*>(u"dbgRigheMR"_s);
    ASSERT_NE(g, nullptr);
    // The bank's row holds 100 on the credit side. The stored order takes 60 and the new one 40,
    // so the amounts add up and the repeated order is what remains to be reported.
    doc().ImpostaRipartizione(u"MR"_s, {{kBanca.m, kBanca.c, kBanca.p, u"Banca"_s, u"A"_s,
                                         QVariant(importo("-100")), QVariant(Amount())}});
    // A row is a list by position, as long as the band's columns. Columns not filled below stay
    // invalid variants.
    QVariantList ordine(DocumentoPN::ColonneRipartizione(u"RigheMR"_s).size());
    const auto metti = [&](const char* k, const QVariant& x) {
        // The position is looked up by name, so the test does not depend on the column order. The
        // name must exist: indexOf gives -1 otherwise, which is no valid index.
        ordine[DocumentoPN::ColonneRipartizione(u"RigheMR"_s).indexOf(QString::fromLatin1(k))] = x;
    };
    metti("Mastro", kBanca.m), metti("Conto", kBanca.c), metti("Partita", kBanca.p), metti("TipoMR", u"M"_s);
    metti("FlNuovo", false), metti("Anno", 2024), metti("Serie", 1), metti("NumReg", u"5"_s);
    metti("CliFor", 1), metti("Importo", QVariant(importo("60"))), metti("DataReg", QDate(2024, 3, 1));
    doc().ImpostaRipartizione(u"RigheMR"_s, {ordine});
    GridRow stored = doc().RigheMR.topRow(0);
    // The year is not written on this row, and it is still expected to be recognised as order 5 of
    // series 1.
    GridRow due = doc().RigheMR.addRow(0);
    for (const auto& [k, v] : QVector<std::pair<QString, QVariant>>{{u"Mastro"_s, kBanca.m},
                                                                    {u"Conto"_s, kBanca.c},
                                                                    {u"Partita"_s, kBanca.p},
                                                                    {u"TipoMR"_s, u"M"_s},
                                                                    {u"Serie"_s, 1},
                                                                    {u"NumReg"_s, u"5"_s},
                                                                    {u"CliFor"_s, 1},
                                                                    {u"DataReg"_s, QDate(2024, 3, 1)},
                                                                    {u"Importo"_s, QVariant(importo("40"))}})
        (void)due.write(k, v, GridWrite::WithEvents);
    // Makes the new row active first, so that the next move is a real departure from it.
    g->setActiveCell(due, u"Importo"_s);
    // Leaving the row stores it: the duplicate is reported and the row is active again.
    g->setActiveCell(stored, u"Importo"_s);
    EXPECT_EQ(prompt_->last(), u"Non è possibile inserire lo stesso Mandato/Reversale su più righe"_s);
    // Lets posted events run before the active row is read, as a grid in the middle of changing
    // row may be sent back only once that change is over.
    QCoreApplication::processEvents();
    EXPECT_TRUE(g->activeRow() == due);
    // No pending changes means that the row was stored: the duplicate is reported, not refused.
    EXPECT_FALSE(due.hasChanges());
}

INSTANTIATE_TEST_SUITE_P(File, frmPNFinanziario, ::testing::Values(DbKind::File), KindName());

}  // namespace
