// The due-date register at the screen: the open-item listing with its child rows,
// total and editing, "Aggiorna" on an item, the payment listing's open documents,
// the search that has no listing to show and the export; the posting page of an
// instalment or a document.

#include "body/claEsercizio.h"
#include "charts/tests/FinestraProva.h"
#include "charts/ucoPdcEP.h"
#include "common/grid/GridBuffer.h"
#include "common/run/Ricerche.h"
#include "common/run/RunState.h"
#include "common/testing/ControlloTransazioni.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoToolbar.h"
#include "common/widgets/ucoValuta.h"
#include "ledgers/Scadenzario.h"
#include "ledgers/frmEC.h"
#include "ledgers/tests/EuroProva.h"
#include "parties/ucoCliFor.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Texts compared as such, shown readably when they differ.
std::string s(const QString& t) {
    return t.toStdString();
}
std::string s(const QStringList& l) {
    // An item holding " | " itself would read like two, so the joined form suits only texts
    // without it, such as the row strings built by righeUltima().
    return l.join(u" | "_s).toStdString();
}

// Base of the suites below. It inserts entries and due dates straight into the tables, always for
// party 7, and then works the window through mouse and keyboard, so that a test passes through the
// same handlers as a user. Rows for other parties have to be inserted by the test itself.
class Scadenze : public prova::FinestraProva {
  protected:
    void SetUp() override {
        // The base goes first: it can skip the test, and c() and prompt are used from here on.
        FinestraProva::SetUp();
        // A skip raised in the base returns from the base function alone, so each override has to
        // ask again before it touches the session.
        if (IsSkipped()) return;
        // Chooses the open-item listing for "Trova". The payment tests turn it off again and set
        // GestPag instead.
        Globale::Esercizio().GestEC = true;
    }
    // Without a causal the column is written as NULL, because the default is an invalid QVariant.
    // Document number, totals and withholding fields are not set here; tests that need them insert
    // the header themselves.
    void testa(int anno, int numReg, const QDate& data, const QVariant& causale = {}) {
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale, CliFor) VALUES (?, ?, ?, ?, 7)"_s,
            {anno, numReg, data, causale});
    }
    // In the listing's total the side gives the sign: "D" adds and "A" subtracts. The closed flag
    // and the closing code are independent arguments, so a closed row has to be given both, as in
    // (true, 3).
    void scadenza(int anno, int numReg, int partita, const QDate& data, Amount importo, const QString& segno,
                  bool chiuso = false, int codChiuso = 0) {
        c().exec(
            u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, DataSca, Importo, Segno, FlChiuso, "
            u"CodChiuso) VALUES (?, ?, 7, ?, ?, ?, ?, ?, ?)"_s,
            {anno, numReg, partita, data, importo, segno, chiuso, codChiuso});
    }
    std::unique_ptr<frmEC> apri() {
        // Settings and rows that shape the window, such as the Abilitazioni row behind
        // "Rateizzazioni", are put in place by the tests before this call.
        auto f = std::make_unique<frmEC>();
        f->resize(1200, 700);
        f->show();
        f->activateWindow();
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // returning the window cannot do.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }
    static void pulsante(frmEC& f, const QString& chiave) {
        auto* barra = f.findChild<QToolBar*>(u"Toolbar"_s);
        // The key leads to the action and the toolbar gives the widget that shows it, so the
        // button receives a real click instead of a trigger() on the action.
        utente::clicca(barra->widgetForAction(Globale::Pulsante(barra, chiave)));
    }
    // A click on the box of a check box.
    static void spunta(QCheckBox* c) { utente::clicca(c, QPoint(8, c->height() / 2)); }
    // Both listings are shown in this one grid. The key of its first band, or elenco(), tells
    // which of them is loaded.
    static Grid& griglia(frmEC& f) { return *f.findChild<Grid*>(u"dbgPN"_s); }
    static void cliccaCella(Grid& g, const GridRow& r, const QString& colonna) {
        // Scrolling comes first, since a cell outside the viewport has a rectangle outside it too
        // and the click would miss. The click also makes the row the one that "Aggiorna" and
        // "Contabilizza" act on.
        g.view()->scrollTo(r.index(colonna));
        utente::clicca(g.view()->viewport(), g.view()->visualRect(r.index(colonna)).center());
    }
    // Shows the counted rows and the total, as after the first screen.
    static void attendiConteggio(Grid& g) {
        utente::attendi();
        // Runs the event loop for 50 ms, so that work started by a timer or a queued event gets
        // its turn. The tests call this helper before they read the total label.
        QTest::qWait(50);
        utente::attendi();
        (void)g;
    }
};

// The empty subclass gives the suite its own name. Each such name needs its own
// INSTANTIATE_TEST_SUITE_P at the end, otherwise its TEST_P cases have no parameters to run with.
class CaricaScadenzario : public Scadenze {};

TEST_P(CaricaScadenzario, OpenItemsOfEveryYearWithTheirEntryRowsAndTotal) {
    testa(2024, 1, QDate(2024, 11, 2));
    // The February instalment is inserted before the January one, so the order found later comes
    // from the due date and not from the order of insertion.
    scadenza(2024, 1, 1, QDate(2025, 2, 1), E(100), u"A"_s);
    scadenza(2024, 1, 1, QDate(2025, 1, 1), E(50), u"A"_s);
    testa(2025, 4, QDate(2025, 3, 1));
    scadenza(2025, 4, 2, QDate(2025, 4, 1), E(30), u"D"_s);
    scadenza(2025, 4, 2, QDate(2024, 12, 1), E(500), u"D"_s, true, 3);  // closed
    // A commitment row and a payment order tied to entry 2024/1.
    c().exec(u"INSERT INTO Impegni (Anno, NumReg, DataReg) VALUES (2024, 9, ?)"_s, {QDate(2024, 10, 1)});
    c().exec(
        u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"Impegnato) VALUES (2024, 9, 1, 'U', 1, 1, 1, 0, ?)"_s,
        {E(150)});
    c().exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, Totale) VALUES (2024, 1, 3, ?, ?)"_s,
             {QDate(2024, 11, 5), E(150)});
    // Row 1 of entry 2024/1 points to the commitment through year, number and line (AnnoI,
    // Impegno, ProgressivoI). The next insert makes row 2 point to the payment order through year,
    // series and number.
    c().exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, CliFor, AnnoI, Impegno, ProgressivoI) "
        u"VALUES "
        u"(2024, 1, 1, ?, 7, 2024, 9, 1)"_s,
        {E(150)});
    c().exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, CliFor, AnnoM, SerieM, Mandato) VALUES "
        u"(2024, 1, 2, ?, 7, 2024, 1, 3)"_s,
        {E(150)});

    auto f = apri();
    pulsante(*f, u"Trova"_s);
    Grid& g = griglia(*f);
    attendiConteggio(g);
    // Three of the four instalments: the closed one of 500 is left out. Had it been counted, the
    // total below would be -120 + 500 = 380.
    ASSERT_EQ(g.model().topRowCount(), 3);
    EXPECT_EQ(g.model().topRow(0).value(u"DataSca"_s).toDate(), QDate(2025, 1, 1));
    EXPECT_EQ(g.model().topRow(2).value(u"DataSca"_s).toDate(), QDate(2025, 4, 1));
    // -100 - 50 + 30: shown as its absolute value, in red.
    auto* totale = f->findChild<QLabel*>(u"lblTotale"_s);
    EXPECT_EQ(totale->text(), u"€ 120,00"_s);
    EXPECT_EQ(totale->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Both due dates of entry 2024/1 show its commitment row and its order.
    for (int i : {0, 1}) {
        GridRow r = g.model().topRow(i);
        // The argument of children() picks the child band: 1 holds the commitment row, 3 the
        // payment order. Band 2 is checked to be empty, so a row landing in the wrong band shows
        // up.
        ASSERT_EQ(r.children(1).size(), 1);
        EXPECT_EQ(r.children(1).value(0).value(u"TipoReg"_s).toString(), u"Impegno"_s);
        EXPECT_EQ(GridBuffer::amountOf(r.children(1).value(0).value(u"ImportoFin"_s)), E(150));
        EXPECT_EQ(r.children(2).size(), 0);
        ASSERT_EQ(r.children(3).size(), 1);
        EXPECT_EQ(r.children(3).value(0).value(u"TipoReg"_s).toString(), u"Mandato"_s);
    }
    // Entry 2025/4 belongs to party 7 as well but has no financial rows, so the children must be
    // matched by entry and not by party.
    EXPECT_TRUE(g.model().topRow(2).children(1).isEmpty());

    // "Partite chiuse": the closed row is listed, the total leaves it out.
    spunta(f->findChild<QCheckBox*>(u"chkTutte"_s));
    // The listing is searched again after the box is ticked, and the row counts below belong to
    // this second search.
    pulsante(*f, u"Trova"_s);
    attendiConteggio(g);
    EXPECT_EQ(g.model().topRowCount(), 4);
    // The closed item is due on 1 December 2024, before all the others, so it becomes row 0 and
    // pushes the open ones down by one.
    EXPECT_EQ(g.model().topRow(0).value(u"DataSca"_s).toDate(), QDate(2024, 12, 1));
    EXPECT_EQ(totale->text(), u"€ 120,00"_s);
}

// The name is looked up row by row. A party missing from the register must leave its own name
// empty, without dropping the row or passing on the name of the row before.
TEST_P(CaricaScadenzario, EachRowShowsItsPartysName) {
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (7, 'Rossi Srl')"_s);
    c().exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (8, 'Bianchi Spa')"_s);
    testa(2025, 1, QDate(2025, 1, 10));
    // Parties 7, 8, 9 (not in the register) and 7 again, by due date.
    const int parti[] = {7, 8, 9, 7};
    // Inserted directly because scadenza() always writes party 7. The due dates run from 1 to 4
    // February, so the listing keeps the order of the array.
    for (int i = 0; i < 4; ++i)
        c().exec(
            u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, DataSca, Importo, Segno, FlChiuso, "
            u"CodChiuso) VALUES (2025, 1, ?, 1, ?, ?, 'A', 0, 0)"_s,
            {parti[i], QDate(2025, 2, 1 + i), E(10)});
    auto f = apri();
    pulsante(*f, u"Trova"_s);
    Grid& g = griglia(*f);
    attendiConteggio(g);
    ASSERT_EQ(g.model().topRowCount(), 4);
    QStringList nomi;
    for (int i = 0; i < 4; ++i) nomi << g.model().topRow(i).value(u"DesCliFor"_s).toString();
    // A null and an empty QString compare equal, so the third entry accepts either form of a
    // missing name.
    EXPECT_EQ(nomi, QStringList({u"7 - Rossi Srl"_s, u"8 - Bianchi Spa"_s, QString(), u"7 - Rossi Srl"_s}))
        << s(nomi);
}

TEST_P(CaricaScadenzario, DueDateCheckedAndLockedOnClosedItems) {
    testa(2025, 1, QDate(2025, 3, 10));
    scadenza(2025, 1, 1, QDate(2025, 4, 10), E(100), u"D"_s);
    scadenza(2025, 1, 1, QDate(2025, 5, 10), E(100), u"D"_s, true, 2);
    auto f = apri();
    // The second instalment is closed, so without this tick the listing would have one row and
    // there would be no locked row to look at.
    spunta(f->findChild<QCheckBox*>(u"chkTutte"_s));
    pulsante(*f, u"Trova"_s);
    Grid& g = griglia(*f);
    ASSERT_EQ(g.model().topRowCount(), 2);
    // The handle is taken once and used again after the refused save, so that save must leave the
    // grid's rows in place.
    GridRow aperta = g.model().topRow(0);
    GridRow chiusa = g.model().topRow(1);
    EXPECT_TRUE(g.canEdit(aperta, u"DataSca"_s));
    EXPECT_FALSE(g.canEdit(chiusa, u"DataSca"_s));
    // "Chiuso" only with "Rateizzazioni" ticked (hidden here).
    EXPECT_FALSE(g.canEdit(aperta, u"FlChiuso"_s));

    // A due date typed before the registration date: refused, the row kept.
    cliccaCella(g, aperta, u"DataSca"_s);
    // F2 opens the editor in the clicked cell, Ctrl+A selects the old date so that the typing
    // replaces it, and Return hands the value to the grid. The database is not touched until
    // "Salva".
    utente::premi(Qt::Key_F2);
    utente::premi(Qt::Key_A, Qt::ControlModifier);
    utente::digita(u"01/03/2025"_s);
    utente::premi(Qt::Key_Return);
    pulsante(*f, u"Salva"_s);
    // The limit named in the message is the entry's registration date, 10/03/2025. The typed
    // 01/03/2025 lies nine days before it.
    EXPECT_EQ(prompt->last(),
              u"Attenzione, la riga contiene errori:\r\nLa data di scadenza è inferiore al "
              u"10/03/2025\r\n"_s);
    // After a refusal the two sides differ on purpose: the grid keeps the typed date and its
    // changed mark for the user to correct, while the table still holds 10/04/2025.
    EXPECT_TRUE(aperta.hasChanges());
    EXPECT_EQ(aperta.value(u"DataSca"_s).toDate(), QDate(2025, 3, 1));
    EXPECT_EQ(
        c().scalar(u"SELECT COUNT(*) FROM PrimaNotaScad WHERE DataSca = ?"_s, {QDate(2025, 4, 10)}).toInt(),
        1);
    // A good date is written.
    cliccaCella(g, aperta, u"DataSca"_s);
    utente::premi(Qt::Key_F2);
    utente::premi(Qt::Key_A, Qt::ControlModifier);
    utente::digita(u"20/04/2025"_s);
    utente::premi(Qt::Key_Return);
    pulsante(*f, u"Salva"_s);
    // Exactly one row has moved to the new date. The closed one, due on 10/05/2025, was not
    // touched by the save.
    EXPECT_EQ(
        c().scalar(u"SELECT COUNT(*) FROM PrimaNotaScad WHERE DataSca = ?"_s, {QDate(2025, 4, 20)}).toInt(),
        1);
}

TEST_P(CaricaScadenzario, ChiusoEditableWithRateizzazioni) {
    // GestEC stays on from SetUp(), so both settings are active here. The window is then titled
    // "Pagamenti" and still lists the instalments.
    Globale::Esercizio().GestPag = true;
    // With this row the "Rateizzazioni" box is visible and already ticked when the window opens,
    // without any click.
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('ScadenzarioManuale', '1')"_s);
    testa(2025, 1, QDate(2025, 3, 10));
    scadenza(2025, 1, 1, QDate(2025, 4, 10), E(100), u"D"_s);
    auto f = apri();
    auto* rate = f->findChild<QCheckBox*>(u"chkScadenzarioManuale"_s);
    // Stops the test if the box is hidden, since the rest depends on its being ticked.
    ASSERT_TRUE(rate->isVisible());
    EXPECT_TRUE(rate->isChecked());
    EXPECT_EQ(f->windowTitle(), u"Pagamenti"_s);
    pulsante(*f, u"Trova"_s);
    Grid& g = griglia(*f);
    ASSERT_EQ(f->elenco(), frmEC::Elenco::Scadenzario);
    GridRow r = g.model().topRow(0);
    EXPECT_TRUE(g.canEdit(r, u"FlChiuso"_s));
    // An open instalment can be posted from here.
    cliccaCella(g, r, u"Importo"_s);
    auto* barra = f->findChild<QToolBar*>(u"Toolbar"_s);
    EXPECT_TRUE(Globale::Pulsante(barra, u"Contabilizza"_s)->isVisible());
}

TEST_P(CaricaScadenzario, AggiornaClosesABalancedItemAndShowsARefusal) {
    testa(2025, 1, QDate(2025, 2, 1));
    // Item 4 is spread over two entries, 100 in "D" and 100 in "A", so it balances at 100 - 100 =
    // 0 and can be closed.
    scadenza(2025, 1, 4, QDate(2025, 3, 1), E(100), u"D"_s);
    testa(2025, 2, QDate(2025, 3, 5));
    scadenza(2025, 2, 4, QDate(2025, 3, 5), E(100), u"A"_s);
    // A closed item that no longer balances, on a withholding already paid over.
    c().exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, CliFor, FlRitenuta, DataVerRA) VALUES "
        u"(2025, 3, ?, 7, 1, ?)"_s,
        {QDate(2025, 1, 5), QDate(2025, 2, 16)});
    // Item 5 has a single side of 80, so its balance is not zero and updating it would mean
    // opening it again. The withholding paid on 16/02/2025 stands in the way.
    scadenza(2025, 3, 5, QDate(2025, 1, 5), E(80), u"A"_s, true, 9);
    auto f = apri();
    spunta(f->findChild<QCheckBox*>(u"chkTutte"_s));
    pulsante(*f, u"Trova"_s);
    Grid& g = griglia(*f);
    // By due date: item 5 of 5 January in row 0, then the two rows of item 4 in rows 1 and 2.
    ASSERT_EQ(g.model().topRowCount(), 3);
    cliccaCella(g, g.model().topRow(1), u"Importo"_s);  // item 4
    pulsante(*f, u"Aggiorna"_s);
    // One row was clicked and both are closed: "Aggiorna" works on the whole item, across its
    // entries.
    EXPECT_EQ(c().scalar(u"SELECT COUNT(*) FROM PrimaNotaScad WHERE Partita = 4 AND FlChiuso <> 0"_s).toInt(),
              2);
    // The lowest and the highest code are compared because both rows must carry the same one. It
    // must also be above 0, the code that open rows carry.
    const int codice = c().scalar(u"SELECT MIN(CodChiuso) FROM PrimaNotaScad WHERE Partita = 4"_s).toInt();
    EXPECT_GT(codice, 0);
    EXPECT_EQ(c().scalar(u"SELECT MAX(CodChiuso) FROM PrimaNotaScad WHERE Partita = 4"_s).toInt(), codice);
    // The listing is read again: the rows show their new state.
    EXPECT_EQ(g.model().topRow(1).value(u"FlChiuso"_s).toInt() != 0, true);

    // Forgets the earlier messages, so that the text checked next can come only from the second
    // "Aggiorna".
    prompt->clear();
    cliccaCella(g, g.model().topRow(0), u"Importo"_s);  // item 5
    pulsante(*f, u"Aggiorna"_s);
    EXPECT_TRUE(prompt->last().startsWith(
        u"Attenzione, la partita fa riferimento ad una Ritenuta d'Acconto già versata!"_s));
    // The refusal leaves the item as it was, still closed.
    EXPECT_EQ(c().scalar(u"SELECT FlChiuso FROM PrimaNotaScad WHERE Partita = 5"_s).toInt() != 0, true);
}

// --- the payment listing ------------------------------------------------------------------

class CaricaPagamenti : public Scadenze {};

TEST_P(CaricaPagamenti, OpenDocumentsOnly) {
    // Open items off and payments on: this pair makes "Trova" list documents instead of
    // instalments.
    Globale::Esercizio().GestEC = false;
    Globale::Esercizio().GestPag = true;
    struct Caso {
        int numReg;
        qint64 totDoc, totIva, totPag;  // cents; totPag < -999999: empty
        bool split;
        QString causale;
        bool elencato;
        // The balance expected in the listing, in cents; read only when elencato is true.
        qint64 saldo;
    };
    // Marks a document whose TotPag is written as NULL, as distinct from a paid amount of 0. The
    // insert compares with exactly this value.
    constexpr qint64 kVuoto = -99999999;
    // The balance is the document total less what was paid, and less the VAT under split payment:
    // 122.00 - 22.00 - 50.00 = 50.00 for document 5. The sign alone does not decide: the overpaid
    // document 3 stands at 100 - 120 = -20 and is left out, while credit note 4, at -100 + 40 =
    // -60, is listed.
    const Caso casi[] = {
        {1, 10000, 0, kVuoto, false, {}, true, 10000},    // nothing paid
        {2, 10000, 0, 10000, false, {}, false, 0},        // paid exactly
        {3, 10000, 0, 12000, false, {}, false, 0},        // overpaid
        {4, -10000, 0, -4000, false, {}, true, -6000},    // credit note, partly paid
        {5, 12200, 2200, 5000, true, {}, true, 5000},     // split payment
        {6, 10000, 0, kVuoto, false, u"BA"_s, false, 0},  // causals never listed
        {7, 10000, 0, kVuoto, false, u"BC"_s, false, 0}, {8, 10000, 0, kVuoto, false, u"RT"_s, false, 0},
    };
    for (const Caso& k : casi) {
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, CliFor, TotDoc, TotIVA, TotPag, "
            u"FlSplitPayment, "
            u"Causale) VALUES (2025, ?, ?, 7, ?, ?, ?, ?, ?)"_s,
            {k.numReg, QDate(2025, 1, k.numReg), Amount::fromCents(k.totDoc), Amount::fromCents(k.totIva),
             k.totPag == kVuoto ? QVariant() : QVariant(Amount::fromCents(k.totPag)), k.split,
             k.causale.isEmpty() ? QVariant() : QVariant(k.causale)});
        // A document also needs a row of its party flagged "A" to be paid; without one it would be
        // missing whatever its totals say.
        c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, Segno, "
            u"Importo, "
            u"FlagPag) VALUES (2025, ?, 1, 40, 1, 1, 7, 'A', ?, 'A')"_s,
            {k.numReg, Amount::fromCents(k.totDoc)});
    }
    auto f = apri();
    pulsante(*f, u"Trova"_s);
    ASSERT_EQ(f->elenco(), frmEC::Elenco::Pagamenti);
    Grid& g = griglia(*f);
    attendiConteggio(g);
    // Keyed by entry number, so each case finds its row wherever the listing puts it.
    QHash<int, GridRow> righe;
    for (int i = 0; i < g.model().topRowCount(); ++i)
        righe.insert(g.model().topRow(i).value(u"NumReg"_s).toInt(), g.model().topRow(i));
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.numReg);
        // Fatal on purpose: operator[] of a non-const QHash would insert an empty row for a
        // missing number, and the check below would read that instead.
        ASSERT_EQ(righe.contains(k.numReg), k.elencato);
        if (k.elencato) {
            EXPECT_EQ(GridBuffer::amountOf(righe[k.numReg].value(u"Saldo"_s)), Amount::fromCents(k.saldo));
        }
    }
    EXPECT_EQ(righe[1].value(u"Segno"_s).toString(), u"A"_s);
    // The VAT taken out of the balance of the split-payment document is shown in its own column,
    // 22.00 here.
    EXPECT_EQ(GridBuffer::amountOf(righe[5].value(u"TotIvaSP"_s)), E(22));
    EXPECT_FALSE(g.model().columnHidden(0, u"TotIvaSP"_s));
    EXPECT_EQ(g.model().band(0).caption, u"Documenti"_s);
    // The payables subtracted, the credit note added: -100 + 60 - 50.
    EXPECT_EQ(f->findChild<QLabel*>(u"lblTotale"_s)->text(), u"€ 90,00"_s);
}

// Headless: one row per document and party account to be paid, its sides summed
// over the document's own rows of that party and account only.
TEST_P(CaricaPagamenti, ThePartyRowsOfADocumentSummedByAccount) {
    // Entry 1 is registered after entry 2, so sorting by number and sorting by date give different
    // results.
    testa(2025, 1, QDate(2025, 3, 1));
    testa(2025, 2, QDate(2025, 2, 1));
    struct Riga {
        int numReg, riga, partita, cliFor;
        const char* segno;
        qint64 euro;
        QVariant flagPag;
    };
    const QVariant pagare = u"A"_s;
    // For entry 1, account 40.1.1 has 70 + 30 = 100 in Avere and 5 in Dare, and account 40.1.2 has
    // 20 in Avere. The 99 belongs to party 8 while the header names party 7, and the 50 has no
    // payment flag: neither may enlarge a sum or add a row.
    for (const Riga& r : {Riga{1, 1, 1, 7, "A", 70, pagare}, Riga{1, 2, 1, 7, "A", 30, pagare},
                          Riga{1, 3, 1, 7, "D", 5, pagare}, Riga{1, 4, 2, 7, "A", 20, pagare},
                          Riga{1, 5, 1, 8, "A", 99, pagare}, Riga{1, 6, 1, 7, "A", 50, QVariant()},
                          Riga{2, 1, 1, 7, "A", 40, pagare}})
        c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, Segno, "
            u"Importo, "
            u"FlagPag) VALUES (2025, ?, ?, 40, 1, ?, ?, ?, ?, ?)"_s,
            {r.numReg, r.riga, r.partita, r.cliFor, QString::fromLatin1(r.segno), E(r.euro), r.flagPag});
    // The bands are loaded straight into a buffer with a default filter, so the query is checked
    // without a window or a click on "Trova".
    GridBuffer b;
    b.setBands(Scadenzario::BandePagamenti(Scadenzario::Filtro{}));
    b.load(&c());
    ASSERT_EQ(b.topRowCount(), 3);
    struct Atteso {
        int numReg, partita;
        qint64 dare, avere;
    };
    // In the order of the registration date: entry 2 first.
    const Atteso attesi[] = {{2, 1, 0, 40}, {1, 1, 5, 100}, {1, 2, 0, 20}};
    // The position is part of the check: row i of the buffer is compared with entry i of the
    // expected list.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        GridRow r = b.topRow(i);
        EXPECT_EQ(r.value(u"NumReg"_s).toInt(), attesi[i].numReg);
        EXPECT_EQ(r.value(u"Partita"_s).toInt(), attesi[i].partita);
        EXPECT_EQ(GridBuffer::amountOf(r.value(u"ImportoDare"_s)), E(attesi[i].dare));
        EXPECT_EQ(GridBuffer::amountOf(r.value(u"ImportoAvere"_s)), E(attesi[i].avere));
    }
}

// Party rows without an account are one account too: two of them on a document
// give one row with both amounts, as the grouping of the total counts them.
TEST_P(CaricaPagamenti, PartyRowsWithoutAnAccountAreOneRow) {
    testa(2025, 1, QDate(2025, 3, 1));
    // Mastro, Conto and Partita are left out of the insert and so are NULL. In SQL NULL = NULL is
    // not true, so sums matched to their account by plain equality would find no rows, although
    // GROUP BY puts NULLs in one group.
    for (const auto& [riga, segno, euro] : {std::tuple{1, "A", 70}, std::tuple{2, "D", 5}})
        c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, CliFor, Segno, Importo, FlagPag) "
            u"VALUES (2025, 1, ?, 7, ?, ?, 'A')"_s,
            {riga, QString::fromLatin1(segno), E(euro)});
    GridBuffer b;
    b.setBands(Scadenzario::BandePagamenti(Scadenzario::Filtro{}));
    b.load(&c());
    // Two rows here would mean that each side had been made a group of its own.
    ASSERT_EQ(b.topRowCount(), 1);
    const GridRow r = b.topRow(0);
    EXPECT_TRUE(r.value(u"Partita"_s).isNull());
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"ImportoDare"_s)), E(5));
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"ImportoAvere"_s)), E(70));
}

// --- the window ---------------------------------------------------------------------------

class frmEC_ : public Scadenze {};

// "Trova" has a third outcome besides the two listings: with neither setting on, it changes
// nothing. The row left in the grid is then what gets exported.
TEST_P(frmEC_, NoListingToShowAndExport) {
    testa(2025, 1, QDate(2025, 2, 1));
    scadenza(2025, 1, 1, QDate(2025, 3, 1), E(100), u"D"_s);
    auto f = apri();
    pulsante(*f, u"Trova"_s);
    Grid& g = griglia(*f);
    ASSERT_EQ(g.model().topRowCount(), 1);
    // Neither open items nor payments: "Trova" leaves the grid as it was.
    Globale::Esercizio().GestEC = false;
    pulsante(*f, u"Trova"_s);
    EXPECT_EQ(g.model().topRowCount(), 1);
    // The kind of listing is kept along with the rows, so grid and elenco() still agree after a
    // search without effect.
    EXPECT_EQ(f->elenco(), frmEC::Elenco::Scadenzario);

    // "Excel": the question, then a ";" file.
    QTemporaryDir dir;
    // Just a path: the file does not exist yet, which lets the test tell a declined export from a
    // confirmed one.
    const QString file = dir.filePath(u"elenco.csv"_s);
    // Stands in for the file dialog. Saving returns the prepared path, and the other requests
    // return nothing, like a cancelled dialog.
    struct Scelta : FileChooser {
        QString p;
        std::optional<QString> openFile(const QString&, const QString&, const QString&) override {
            return {};
        }
        std::optional<QStringList> openFiles(const QString&, const QString&, const QString&) override {
            return {};
        }
        std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return p; }
        std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    };
    auto scelta = std::make_unique<Scelta>();
    // Has to be set before the move below, which hands the chooser over and leaves this pointer
    // empty.
    scelta->p = file;
    Seams::setFiles(std::move(scelta));
    prompt->answer(Answer::No);
    pulsante(*f, u"Excel"_s);
    EXPECT_EQ(prompt->last(), u"Confermi l'esportazione dell'elenco?"_s);
    // Answering "No" must leave the disk untouched, even though the chooser had a path ready.
    EXPECT_FALSE(QFile::exists(file));
    prompt->answer(Answer::Yes);
    pulsante(*f, u"Excel"_s);
    // The chooser is removed before the first ASSERT that follows, because a fatal failure leaves
    // the test at once and would otherwise keep it installed for later tests.
    Seams::setFiles(nullptr);
    QFile csv(file);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QString testo = QString::fromUtf8(csv.readAll());
    EXPECT_TRUE(testo.contains(u';')) << testo.toStdString();
    // A column caption in the text shows that the header is exported along with the rows.
    EXPECT_TRUE(testo.contains(u"Data Scad."_s)) << testo.toStdString();
}

// --- the posting page ---------------------------------------------------------------------

class ContabilizzaScadenze : public Scadenze {
  protected:
    // Prepares what posting needs: a cash account 10.1.1, a customer account 40.1.7, a supplier
    // account 50.1.7 and a ready answer to the account search. The registry entry of party 7 is
    // left to each test, through rossi().
    void SetUp() override {
        Scadenze::SetUp();
        if (IsSkipped()) return;
        // The economic-only edition: a cash row needs no payment order.
        coGe_ = std::exchange(Globale::Run().FlCoGe, true);
        // Instalments are posted with "Rateizzazioni" ticked.
        Globale::Esercizio().GestPag = true;
        c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('ScadenzarioManuale', '1')"_s);
        conto(10, 1, 1, u"Cassa"_s, {});
        conto(40, 1, 7, u"Clienti Rossi"_s, u"C"_s);
        conto(50, 1, 7, u"Fornitori Rossi"_s, u"F"_s);
        // The search of "Conto Cassa" offers cash accounts: the user takes "Cassa".
        Seams::pickers().add(Conti::Ricerche, [this](const QVariantMap& a) -> std::optional<QVariantMap> {
            // Notes the kind of account asked for, so a test can check how the search was
            // narrowed. The answer is "Cassa" whatever was asked.
            tipiCercati.push_back(a.value(u"Tipo"_s).toString());
            return QVariantMap{
                {u"Mastro"_s, 10}, {u"Conto"_s, 1}, {u"Partita"_s, 1}, {u"Descrizione"_s, u"Cassa"_s}};
        });
    }
    void TearDown() override {
        // The run state is shared by the whole test program, so the former value has to return
        // before the next test.
        Globale::Run().FlCoGe = coGe_;
        Scadenze::TearDown();
    }
    // An empty flagCF is written as NULL. The cash flag comes from the account number: it is set
    // for mastro 10 and for no other.
    void conto(int m, int co, int p, const QString& descrizione, const QString& flagCF) {
        c().exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, "
            u"FlCassa, "
            u"FlIva, FlMovCdC) VALUES (?, ?, ?, ?, 'P', ?, 0, ?, 0, 0)"_s,
            {m, co, p, descrizione, flagCF.isEmpty() ? QVariant() : QVariant(flagCF), m == 10});
    }
    // Party 7, with or without its customer account.
    void rossi(bool conConto) {
        // A missing account is stored as 0, 0, 0 and not as NULL.
        c().exec(
            u"INSERT INTO CliFor (Codice, RagSoc, Mastro, Conto, Partita) VALUES (7, 'Rossi Srl', ?, ?, ?)"_s,
            {conConto ? 40 : 0, conConto ? 1 : 0, conConto ? 7 : 0});
    }
    // The date, amount and account fields are composite widgets; the typing has to go to the line
    // edit inside them.
    static QLineEdit* casella(QWidget* w) { return w->findChild<QLineEdit*>(); }
    // Replaces a field's text as the user does.
    static void scriviCampo(QWidget* campo, const QString& testo) {
        utente::clicca(casella(campo));
        utente::premi(Qt::Key_A, Qt::ControlModifier);
        // The explicit Delete matters when testo is empty: typing nothing would leave the old text
        // selected but still there.
        utente::premi(Qt::Key_Delete);
        utente::digita(testo);
    }
    // The page of the listing's first row, the date and (when asked) the cash account typed.
    void apriPagina(frmEC& f, const QString& data, bool cassa) {
        // Searches again on every call, so "first row" means the first one still open after the
        // postings made so far.
        pulsante(f, u"Trova"_s);
        Grid& g = griglia(f);
        // A fatal failure here ends this helper and not the test that called it, so the checks
        // after the call still run.
        ASSERT_GE(g.model().topRowCount(), 1);
        // The two listings share no amount column for this purpose: instalments are clicked on
        // Importo, documents on TotDoc.
        cliccaCella(g, g.model().topRow(0),
                    g.model().band(0).key == u"Scadenzario"_s ? u"Importo"_s : u"TotDoc"_s);
        pulsante(f, u"Contabilizza"_s);
        ASSERT_EQ(f.findChild<QTabWidget*>(u"tabEC"_s)->currentIndex(), 1);
        scriviCampo(f.findChild<ucoData*>(u"ucoDataReg"_s), data);
        if (cassa) {
            // F9 in the account field starts the search answered in SetUp(), which fills in
            // 10.1.1.
            utente::clicca(casella(f.findChild<ucoPdcEP*>(u"ucoPdcEP"_s)));
            utente::premi(Qt::Key_F9);
        }
    }
    static void importo(frmEC& f, const QString& testo) {
        scriviCampo(f.findChild<ucoValuta*>(u"ucoImpPag"_s), testo);
    }
    static void contabilizza(frmEC& f) {
        // The posting page has its own toolbar. The main one, used by pulsante(), is hidden while
        // the page is open.
        auto* mod = f.findChild<ucoToolbar*>(u"ucoToolbarMod"_s);
        utente::clicca(mod->barra()->widgetForAction(mod->pulsante(u"PrimaNotaMod"_s)));
    }
    // The account rows of the entry saved last: "M.C.P Segno Importo CliFor FlagPag" by Riga.
    QStringList righeUltima() {
        QStringList out;
        // Takes the highest entry number of 2025. If a posting was refused, this is still the
        // entry before it, so a test that expects a refusal counts the rows instead.
        db::Query q = c().query(
            u"SELECT Mastro, Conto, Partita, Segno, Importo, CliFor, FlagPag FROM PrimaNotaRighe WHERE Anno "
            u"= 2025 "
            u"AND NumReg = (SELECT MAX(NumReg) FROM PrimaNotaTesta WHERE Anno = 2025) ORDER BY Riga"_s);
        while (q.next())
            out << u"%1.%2.%3 %4 %5 %6 %7"_s.arg(q.value(0).toInt())
                       .arg(q.value(1).toInt())
                       .arg(q.value(2).toInt())
                       .arg(q.text(u"Segno"_s), GridBuffer::amountOf(q.value(4)).format(2, false))
                       .arg(q.value(5).isNull() ? 0 : q.value(5).toInt())
                       .arg(q.text(u"FlagPag"_s));
        return out;
    }
    qint64 conta(const QString& sql) { return c().scalarInt(sql); }

    std::vector<QString> tipiCercati;
    UsaControlloTransazioni controlloTransazioni_;
    bool coGe_ = false;
};

TEST_P(ContabilizzaScadenze, InstalmentChecksCloseAndPosting) {
    rossi(false);
    // testa() sets neither document number nor document date, and both appear in the description
    // proposed by the page.
    c().exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, NumDoc, DataDoc, CliFor) VALUES (2025, 1, ?, "
        u"'F12', "
        u"?, 7)"_s,
        {QDate(2025, 3, 1), QDate(2025, 2, 28)});
    scadenza(2025, 1, 1, QDate(2025, 4, 30), E(100), u"D"_s);
    auto f = apri();
    auto* tab = f->findChild<QTabWidget*>(u"tabEC"_s);
    auto* barra = f->findChild<QToolBar*>(u"Toolbar"_s);

    // A party without account: told, and the page opens all the same.
    apriPagina(*f, {}, false);
    EXPECT_EQ(s(prompt->last()),
              s(u"Il cliente \"Rossi Srl\" non ha la codifica sul conto di riferimento!"_s));
    const QString des = u"Doc. nr. F12 del 28/02/2025 Scad.30/04/2025 di 100,00  (7 - Rossi Srl)"_s;
    EXPECT_EQ(s(f->findChild<QLabel*>(u"lblScadenza"_s)->text()), s(des));
    EXPECT_EQ(s(f->findChild<QLineEdit*>(u"txtDescrizione"_s)->text()), s(des));
    EXPECT_EQ(s(f->findChild<ucoValuta*>(u"ucoImpPag"_s)->Text()), s(u"€ 100,00"_s));
    // While the page is open the way back is closed: the listing's tab is disabled and the main
    // toolbar hidden, until the page is cancelled or posted.
    EXPECT_FALSE(tab->isTabEnabled(0));
    EXPECT_FALSE(barra->isVisible());

    // Every check fails: one message, a line each in the page's order.
    importo(*f, u"0"_s);
    contabilizza(*f);
    // The lines follow from the steps above: an empty date, an amount of 0, a party without
    // account and no cash account chosen.
    EXPECT_EQ(
        s(prompt->last()),
        QString(u"Attenzione, la riga contiene errori:\r\ndata di registrazione non corretta\r\nimporto non "
                u"corretto\r\nconto anagrafico non inserito\r\nconto cassa non inserito\r\n"_s)
            .toStdString());
    // "Annulla": back to the listing, nothing written.
    auto* mod = f->findChild<ucoToolbar*>(u"ucoToolbarMod"_s);
    utente::clicca(mod->barra()->widgetForAction(mod->pulsante(u"Annulla"_s)));
    EXPECT_EQ(tab->currentIndex(), 0);
    EXPECT_TRUE(tab->isTabEnabled(0));
    EXPECT_TRUE(barra->isVisible());
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 1);

    // With the account in the registry: an amount beyond the open one is refused,
    // whatever else is right; the date and cash account stay for the next time.
    c().exec(u"UPDATE CliFor SET Mastro = 40, Conto = 1, Partita = 7 WHERE Codice = 7"_s);
    apriPagina(*f, u"15/05/2025"_s, true);
    // One search was made, and it was narrowed to type "C".
    EXPECT_EQ(tipiCercati, std::vector<QString>{u"C"_s});
    EXPECT_EQ(s(f->findChild<ucoPdcEP*>(u"ucoPdcCF"_s)->Text()), s(u"40.1.7 - Clienti Rossi"_s));
    // One cent above the 100.00 still open, the smallest amount that must be refused.
    importo(*f, u"100,01"_s);
    contabilizza(*f);
    EXPECT_EQ(s(prompt->last()), s(u"Attenzione, la riga contiene errori:\r\nimporto non corretto\r\n"_s));

    // Closed meanwhile by someone else: the close fails, the entry goes with it.
    c().exec(u"UPDATE PrimaNotaScad SET FlChiuso = 1"_s);
    importo(*f, u"60"_s);
    // Answers the confirmation, so the posting gets past the checks and fails at the closing of
    // the instalment.
    prompt->answer(Answer::Yes);
    contabilizza(*f);
    EXPECT_EQ(s(prompt->last()),
              s(u"Aggiornamento Prima Nota interrotto\r\nla scadenza non è più aperta: chiusa o "
                u"eliminata nel frattempo"_s));
    // The header count is back to the single source entry and there are no account rows: the entry
    // and the closing succeed or fail together.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 1);
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaRighe"_s), 0);
    // The page stays open with its values, which lets the next attempt go on without typing them
    // again.
    EXPECT_EQ(tab->currentIndex(), 1);

    // 60.00 of 100.00: cash in Dare, the customer in Avere, the instalment closed.
    c().exec(u"UPDATE PrimaNotaScad SET FlChiuso = 0"_s);
    // Answers are used in the order of the questions: confirm the posting, acknowledge the result,
    // decline the print.
    prompt->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::No);
    contabilizza(*f);
    const QStringList t = prompt->texts();
    ASSERT_GE(t.size(), 3);
    // Counted from the end, because the list still holds the messages of the earlier attempts.
    EXPECT_EQ(s(t[t.size() - 3]), s(u"Confermi la contabilizzazione?"_s)) << s(t);
    // The new entry is number 2: the attempt that was rolled back has not used up a number.
    EXPECT_TRUE(t[t.size() - 2].startsWith(u"Prima Nota aggiornata correttamente\r\nRegistrazione nr.2"_s));
    EXPECT_EQ(s(t.last()), s(u"Vuoi stampare la registrazione di PrimaNota?"_s));
    EXPECT_EQ(s(righeUltima()), s(QStringList{u"10.1.1 D 60,00 0 "_s, u"40.1.7 A 60,00 7 D"_s}));
    db::Query q = c().query(
        u"SELECT Causale, TotDoc, DataReg, DataDoc, NumDoc, Descrizione FROM PrimaNotaTesta WHERE NumReg = 2"_s);
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.text(u"Causale"_s).isEmpty());
    EXPECT_EQ(GridBuffer::amountOf(q.value(1)), E(60));
    // The registration date is the one typed on the page, while the document date and number are
    // carried over from the source entry.
    EXPECT_EQ(q.value(2).toDate(), QDate(2025, 5, 15));
    EXPECT_EQ(q.value(3).toDate(), QDate(2025, 2, 28));
    EXPECT_EQ(q.text(u"NumDoc"_s), u"F12"_s);
    EXPECT_EQ(q.text(u"Descrizione"_s), des);
    // The instalment is closed in full although 60.00 of its 100.00 was posted; no remainder stays
    // open.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaScad WHERE FlChiuso <> 0"_s), 1);
    // Back to a listing searched again: the closed instalment has left it.
    EXPECT_EQ(tab->currentIndex(), 0);
    EXPECT_EQ(griglia(*f).model().topRowCount(), 0);
}

TEST_P(ContabilizzaScadenze, CreditNoteSwapsTheSides) {
    rossi(true);
    testa(2025, 1, QDate(2025, 3, 1));
    scadenza(2025, 1, 1, QDate(2025, 4, 30), E(-50), u"D"_s);
    auto f = apri();
    apriPagina(*f, u"15/05/2025"_s, true);
    EXPECT_EQ(s(f->findChild<ucoValuta*>(u"ucoImpPag"_s)->Text()), s(u"€ -50,00"_s));
    // The limit works on the size of the amount: -60 is below -50 as a number, yet goes beyond
    // what is open.
    importo(*f, u"-60"_s);
    contabilizza(*f);
    EXPECT_EQ(s(prompt->last()), s(u"Attenzione, la riga contiene errori:\r\nimporto non corretto\r\n"_s));
    importo(*f, u"-50"_s);
    prompt->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::Yes);
    contabilizza(*f);
    // The rows carry positive amounts on exchanged sides, cash in Avere and the customer in Dare,
    // whereas the header keeps the negative total.
    EXPECT_EQ(s(righeUltima()), s(QStringList{u"10.1.1 A 50,00 0 "_s, u"40.1.7 D 50,00 7 D"_s}));
    EXPECT_EQ(c().scalarAmount(u"SELECT TotDoc FROM PrimaNotaTesta WHERE NumReg = 2"_s), E(-50));
    // The print asked for: the entry's viewer.
    QWidget* visore = nullptr;
    // The viewer is a separate top-level window and no child of the form, so it is found by its
    // title, which includes the number of the new entry.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowTitle() == u"Stampa Registrazione N. 2"_s) visore = w;
    ASSERT_NE(visore, nullptr) << s(prompt->texts());
    visore->close();
}

TEST_P(ContabilizzaScadenze, PaymentBranchWritesTheReference) {
    // GestPag is still on from SetUp(). With open items off and the "Rateizzazioni" permission
    // deleted, documents are posted instead of instalments.
    Globale::Esercizio().GestEC = false;
    c().exec(u"DELETE FROM Abilitazioni"_s);
    rossi(true);
    // A customer's invoice of 100.00 and a supplier's of 100.00.
    struct Doc {
        int numReg;
        int mastro;
        const char16_t* segno;
    };
    // The registration dates, 1 and 2 February, put the customer's document in the first row,
    // which is the one apriPagina() opens.
    for (const Doc& d : {Doc{1, 40, u"D"}, Doc{2, 50, u"A"}}) {
        c().exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, CliFor, TotDoc, NumDoc) VALUES (2025, ?, ?, "
            u"7, ?, "
            u"?)"_s,
            {d.numReg, QDate(2025, 2, d.numReg), E(100), u"D%1"_s.arg(d.numReg)});
        c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, Segno, "
            u"Importo, "
            u"FlagPag) VALUES (2025, ?, 1, ?, 1, 7, 7, ?, ?, 'A')"_s,
            {d.numReg, d.mastro, QString::fromUtf16(d.segno), E(100)});
    }
    auto f = apri();
    // The customer's document, paid whole: "RV", cash in Dare.
    apriPagina(*f, u"15/05/2025"_s, true);
    ASSERT_EQ(f->elenco(), frmEC::Elenco::Pagamenti);
    EXPECT_EQ(s(f->findChild<ucoPdcEP*>(u"ucoPdcCF"_s)->Text()), s(u"40.1.7 - Clienti Rossi"_s));
    prompt->answer(Answer::Yes).answer(Answer::Ok).answer(Answer::No);
    contabilizza(*f);
    EXPECT_EQ(s(c().scalar(u"SELECT Causale FROM PrimaNotaTesta WHERE NumReg = 3"_s).toString()), s(u"RV"_s));
    // The customer row has no payment flag here, unlike the row written when an instalment is
    // posted, which ends in "D".
    EXPECT_EQ(s(righeUltima()), s(QStringList{u"10.1.1 D 100,00 0 "_s, u"40.1.7 A 100,00 7 "_s}));
    // The paid amount is written back to the source document, which takes it off the listing.
    EXPECT_EQ(c().scalarAmount(u"SELECT TotPag FROM PrimaNotaTesta WHERE NumReg = 1"_s), E(100));
    // The reference ties the payment to the document it pays: AnnoPN and NumRegPN hold 2025/1, the
    // source and not the new entry.
    db::Query q = c().query(
        u"SELECT Riga, CliFor, Importo, AnnoPN, NumRegPN FROM PrimaNotaRigheRif WHERE NumReg = 3"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 7);
    EXPECT_EQ(GridBuffer::amountOf(q.value(2)), E(100));
    EXPECT_EQ(q.value(3).toInt(), 2025);
    EXPECT_EQ(q.value(4).toInt(), 1);

    // The supplier's document, 40.00 of 100.00: asked, then "PA", cash in Avere.
    ASSERT_EQ(griglia(*f).model().topRowCount(), 1);
    // The cash account is not searched again: the page keeps the one from the previous posting, as
    // the 10.1.1 in the rows below shows.
    apriPagina(*f, u"16/05/2025"_s, false);
    importo(*f, u"40"_s);
    // "Yes" confirms the posting, "No" answers the second question, raised because 40.00 differs
    // from the 100.00 of the document.
    prompt->answer(Answer::Yes).answer(Answer::No);
    contabilizza(*f);
    EXPECT_EQ(s(prompt->last()),
              QString(u"Attenzione, l'importo del documento non corrisponde al dettaglio sulla "
                      u"registrazione. Vuoi continuare?"_s)
                  .toStdString());
    // The two documents and the first payment: declining the second question has written nothing.
    EXPECT_EQ(conta(u"SELECT COUNT(*) FROM PrimaNotaTesta"_s), 3);
    // Four answers this time: confirm, go on despite the difference, acknowledge the result,
    // decline the print.
    prompt->answer(Answer::Yes).answer(Answer::Yes).answer(Answer::Ok).answer(Answer::No);
    contabilizza(*f);
    EXPECT_EQ(s(c().scalar(u"SELECT Causale FROM PrimaNotaTesta WHERE NumReg = 4"_s).toString()), s(u"PA"_s));
    EXPECT_EQ(s(righeUltima()), s(QStringList{u"10.1.1 A 40,00 0 "_s, u"50.1.7 D 40,00 7 "_s}));
    EXPECT_EQ(c().scalarAmount(u"SELECT TotPag FROM PrimaNotaTesta WHERE NumReg = 2"_s), E(40));
    // Still listed with what is left.
    Grid& g = griglia(*f);
    ASSERT_EQ(g.model().topRowCount(), 1);
    // 100.00 - 40.00 = 60.00. A partly paid document stays open, unlike an instalment, which is
    // closed by a partial amount.
    EXPECT_EQ(GridBuffer::amountOf(g.model().topRow(0).value(u"Saldo"_s)), E(60));
}

// Runs every case of the suite once per parameter value, with KindName() supplying the suffix of
// the test name. A new suite in this namespace needs a line of its own here.
INSTANTIATE_TEST_SUITE_P(Kinds, ContabilizzaScadenze, SORVANE_BOTH_KINDS, KindName());

INSTANTIATE_TEST_SUITE_P(Kinds, CaricaScadenzario, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, CaricaPagamenti, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, frmEC_, SORVANE_BOTH_KINDS, KindName());

}  // namespace
