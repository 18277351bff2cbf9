/*
 * Opens the code-table window by table name over both kinds of database and drives it through its
 * toolbar, grid and keyboard. Results are read back from three places: the database, the window's
 * model and the messages kept by the scripted prompt. Settings in Globale and the hooks on tabelle
 * are put in place before the window that depends on them is built, and an answer is queued before
 * the click that raises its question.
 */
#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "charts/tests/FinestraProva.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Aspetto.h"
#include "lookups/frmTabCod.h"
#include "lookups/widgets/RegistraFinestreTabelle.h"
#include "shell/claAbilitazioni.h"
#include "shell/widgets/RegistroFinestre.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

using frmTabCodTest = prova::FinestraProva;

// Row handles in the grid's own order, ready to be passed on as a selection; an empty grid gives
// an empty vector.
QVector<GridRow> tutte(Grid& g) {
    QVector<GridRow> r;
    for (int i = 0; i < g.model().topRowCount(); ++i) r << g.model().topRow(i);
    return r;
}

// Names come in toolbar order and hidden actions are skipped, so a button that exists but is
// hidden counts as absent. A visible separator would add its own name too, so comparing the whole
// list also shows that nothing extra stands between the buttons.
QStringList pulsantiVisibili(QToolBar* t) {
    QStringList k;
    for (QAction* a : t->actions())
        if (a->isVisible()) k << a->objectName();
    return k;
}

// The hook answers true for type 2 alone, which makes this table the receiving side: the title
// says so, the toolbar is empty and the cells lose their editable flag.
TEST_P(frmTabCodTest, ASynchronisedChildOnlyShowsTheTable) {
    c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Ordinaria')"_s);
    Globale::Run().FlSincroAttivo = true;
    tabelle->ctrlTabellaSincro = [](const QString& t, int tipo) { return t == u"TabSerie" && tipo == 2; };
    frmTabCod f(u"TabSerie"_s);
    EXPECT_EQ(f.windowTitle(), u"Tabella Serie Mandati/Reversali (tabella sincronizzata)"_s);
    EXPECT_TRUE(f.Toolbar->actions().isEmpty());
    GridRow r = f.griglia->model().topRow(0);
    // Flags are asked cell by cell, since a single column left editable would be enough to let a
    // change in; the streamed name tells which one failed.
    for (const char* col : {"Codice", "Descrizione", "DesPdcEP"})
        EXPECT_FALSE(f.griglia->model().flags(r.index(QString::fromLatin1(col))) & Qt::ItemIsEditable) << col;
}

// Here the hook answers for type 1, the side that sends its table out. Two windows are opened in
// turn, because what is being tested is what each one remembers between its own opening and its
// close.
TEST_P(frmTabCodTest, AParentCopiesTheTableOnCloseOnlyAfterASave) {
    c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Ordinaria')"_s);
    c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (2, 'Vecchia')"_s);
    c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (3, 'Altra')"_s);
    Globale::Run().FlSincroAttivo = true;
    // Declared before both windows, so it outlives them: the hook below holds a reference to it
    // and appends to it while a window closes.
    QStringList copiate;
    tabelle->ctrlTabellaSincro = [](const QString& t, int tipo) { return t == u"TabSerie" && tipo == 1; };
    tabelle->sincronizzaTabella = [&](const QString& t, const QVariant&) { copiate << t; };
    {
        // A delete alone copies nothing.
        frmTabCod f(u"TabSerie"_s);
        // Queued ahead of the click, because the delete asks for confirmation while
        // Toolbar_ButtonClick is still running.
        prompt->answer(Answer::Yes);
        f.griglia->setActiveCell(prova::FinestraProva::riga(*f.griglia, u"Codice"_s, 3));
        f.Toolbar_ButtonClick(u"Elimina"_s);
        EXPECT_TRUE(f.close());
        EXPECT_TRUE(copiate.isEmpty());
        EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabSerie"_s), 2);
    }
    // A fresh window starts with no save to its name. This one saves row 1 and then deletes row 2,
    // so the later delete must not cancel the copy that the save made due.
    frmTabCod f(u"TabSerie"_s);
    GridRow r = prova::FinestraProva::riga(*f.griglia, u"Codice"_s, 1);
    f.griglia->setActiveCell(r);
    ASSERT_EQ(r.write(u"Descrizione"_s, u"Ordinaria 2025"_s, GridWrite::WithEvents), GridWriteResult::Stored);
    f.Toolbar_ButtonClick(u"Salva"_s);
    prompt->answer(Answer::Yes);
    f.griglia->setActiveCell(prova::FinestraProva::riga(*f.griglia, u"Codice"_s, 2));
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_TRUE(f.close());
    // Comparing the whole list also checks the number of copies: one save and one delete still
    // give a single copy at close.
    EXPECT_EQ(copiate, QStringList{u"TabSerie"_s});
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM TabSerie WHERE Codice = 1"_s).toString(),
              u"Ordinaria 2025"_s);
}

TEST_P(frmTabCodTest, ACodeInUseIsNotDeleted) {
    c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Libera')"_s);
    c().exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (2, 'Usata')"_s);
    // This receipt carries Serie 2, which puts series 2 in use while series 1 stays free.
    c().exec(u"INSERT INTO Reversali (Anno, NumReg, Serie) VALUES (2025, 1, 2)"_s);
    c().exec(u"INSERT INTO TabCdR (Codice, Descrizione) VALUES (4, 'Budget')"_s);
    c().exec(u"INSERT INTO PrevEC (CodCdR) VALUES (4)"_s);
    {
        // Two series selected, the second in use: neither goes.
        frmTabCod f(u"TabSerie"_s);
        // The free series is selected together with the used one, so a check made row by row
        // during deletion would already have lost series 1. The count of 2 shows that the refusal
        // covers the whole selection.
        prova::FinestraProva::seleziona(*f.griglia, tutte(*f.griglia));
        f.Toolbar_ButtonClick(u"Elimina"_s);
        // No answer is queued here: the refusal is the last message, so no confirmation follows
        // it.
        EXPECT_EQ(prompt->last(), u"Impossibile eliminare la riga: Serie utilizzata!"_s);
        EXPECT_EQ(prompt->shown().back().icon, Icon::Critical);
        EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabSerie"_s), 2);
        EXPECT_EQ(f.griglia->model().topRowCount(), 2);
    }
    frmTabCod f(u"TabCdR"_s);
    f.griglia->setActiveCell(f.griglia->model().topRow(0));
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(prompt->last(), u"Impossibile eliminare la riga: Centro di Responsabilità utilizzato!"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabCdR"_s), 1);
    // Once free, it goes after the grid's confirmation.
    c().exec(u"DELETE FROM PrevEC"_s);
    // The same window and the same active row are used again, so the check on use has to read the
    // database at each click and not once at opening.
    prompt->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabCdR"_s), 0);
}

// Covers numbering, order, the reload of the grid and the upper limit on codes.
TEST_P(frmTabCodTest, CreaAddsTheElectronicMethodsAfterTheHighestCode) {
    c().exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES ('OI', '1')"_s);
    // The higher code is inserted first, so numbering from the last row added would start at 3 and
    // collide with 5; numbering from the highest starts at 6.
    c().exec(u"INSERT INTO TabTipPag (Codice, Descrizione) VALUES (5, 'Contanti')"_s);
    c().exec(u"INSERT INTO TabTipPag (Codice, Descrizione) VALUES (2, 'Assegno')"_s);
    frmTabCod f(u"TabTipPag"_s);
    EXPECT_TRUE(pulsantiVisibili(f.Toolbar).contains(u"CreaOI"_s));
    prompt->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"CreaOI"_s);
    EXPECT_EQ(prompt->shown().front().text,
              u"Confermi la creazione dei tipi di pagamento per l'Ordinativo Informatico?"_s);
    QStringList metodi;
    auto q = c().query(
        u"SELECT Codice, FlagOI, CodMR, Descrizione FROM TabTipPag WHERE Codice > 5 ORDER BY Codice"_s);
    // Goes up by one per row read, so a gap in the codes fails at once. Thirteen methods from 6
    // end at code 18 and leave the counter at 19.
    int atteso = 6;
    while (q.next()) {
        EXPECT_EQ(q.integer(0), atteso++);
        metodi << q.text(1);
    }
    EXPECT_EQ(metodi, QStringList({u"CA"_s, u"RE"_s, u"PP"_s, u"CO"_s, u"BO"_s, u"SE"_s, u"AB"_s, u"AC"_s,
                                   u"AP"_s, u"VP"_s, u"VT"_s, u"PR"_s, u"DD"_s}));
    EXPECT_EQ(atteso, 19);
    // Code 8 is the third one created (6 CA, 7 RE, 8 PP), so this looks at the PP row.
    EXPECT_EQ(c().scalar(u"SELECT CodMR FROM TabTipPag WHERE Codice = 8"_s).toString(), u"R"_s);
    // Two rows from before plus thirteen new ones, seen in the window already open: creation
    // reloads the grid, and the button goes once the methods exist.
    EXPECT_EQ(f.griglia->model().topRowCount(), 15);
    EXPECT_FALSE(pulsantiVisibili(f.Toolbar).contains(u"CreaOI"_s));

    // Codes that would pass 255 add nothing.
    c().exec(u"DELETE FROM TabTipPag WHERE Codice > 5"_s);
    // From 250 the thirteen codes would run from 251 to 263. The first five would still fit, yet
    // the final count of 3 (codes 2, 5 and 250) shows that none of them is kept.
    c().exec(u"INSERT INTO TabTipPag (Codice, Descrizione) VALUES (250, 'Ultimo')"_s);
    frmTabCod g(u"TabTipPag"_s);
    prompt->clear();
    prompt->answer(Answer::Yes);
    g.CreaOI();
    EXPECT_TRUE(prompt->last().startsWith(u"Si è verificato un errore: "_s));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabTipPag"_s), 3);
}

// An empty row breaks both rules, and each gives its own message, in this order: the check does
// not stop at the first one.
TEST_P(frmTabCodTest, APaymentMethodNeedsCodeAndDescription) {
    frmTabCod f(u"TabTipPag"_s);
    GridRow r = f.griglia->addRow();
    EXPECT_FALSE(f.griglia->model().updateRow(r));
    EXPECT_EQ(prompt->texts(), QStringList({u"Codice non inserito correttamente!"_s,
                                            u"Descrizione non inserita correttamente!"_s}));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM TabTipPag"_s), 0);
}

TEST_P(frmTabCodTest, ProRataIsRefusedOnceVatIsPrintedDefinitively) {
    Globale::Esercizio().GestSep = true;
    Globale::Ente().GestIVA = u"M"_s;
    c().exec(u"INSERT INTO TabSep (Codice, Descrizione, flDefault) VALUES (1, 'Commerciale', 0)"_s);
    // The percentage is set through Abilitazioni and not in the TabSep row; the grid's ProRata
    // column must show the value kept there.
    ASSERT_TRUE(Globale::Abilitazioni().ProRataSep(1, Amount::fromUnits(30)));
    // Tipo 'M' agrees with the GestIVA set above, and FlStampa 1 marks the period as printed
    // definitively.
    c().exec(u"INSERT INTO TotaleIVA (Anno, Tipo, Periodo, FlStampa) VALUES (2025, 'M', 1, 1)"_s);
    frmTabCod f(u"TabSep"_s);
    GridRow r = f.griglia->model().topRow(0);
    EXPECT_EQ(GridBuffer::amountOf(r.value(u"ProRata"_s)), Amount::fromUnits(30));
    // Opening the window under the lock is silent; the message belongs to the attempt to change
    // the value.
    EXPECT_TRUE(prompt->shown().empty());
    EXPECT_EQ(r.write(u"ProRata"_s, QVariant::fromValue(Amount::fromUnits(40)), GridWrite::WithEvents),
              GridWriteResult::Refused);
    EXPECT_EQ(
        prompt->last(),
        u"In questo esercizio esistono liquidazioni IVA stampate in definitivo, modifica non autorizzata!"_s);
    EXPECT_EQ(Globale::Abilitazioni().ProRataSep(1), Amount::fromUnits(30));
    // Without a definitive print the new value is kept.
    c().exec(u"DELETE FROM TotaleIVA"_s);
    EXPECT_EQ(r.write(u"ProRata"_s, QVariant::fromValue(Amount::fromUnits(40)), GridWrite::WithEvents),
              GridWriteResult::Stored);
    EXPECT_EQ(Globale::Abilitazioni().ProRataSep(1), Amount::fromUnits(40));
}

TEST_P(frmTabCodTest, EachMenuItemOpensItsTable) {
    // Must come before the lookup below, which finds the window's factory by name.
    RegistraFinestreTabelle();
    const FabbricaFinestra* fab = RegistroFinestre::finestra(u"frmTabCod"_s);
    ASSERT_NE(fab, nullptr);
    // The factory returns a plain QWidget that the test owns; the table name travels in the
    // argument "Tipo", and the cast shows which window was really built.
    std::unique_ptr<QWidget> w(fab->crea({{u"Tipo"_s, u"TabNote"_s}}));
    auto* f = qobject_cast<frmTabCod*>(w.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u"Tabella Annotazioni"_s);
    EXPECT_EQ(pulsantiVisibili(f->Toolbar),
              QStringList({u"Nuovo"_s, u"Elimina"_s, u"Salva"_s, u"Annulla"_s}));
    EXPECT_TRUE(prompt->shown().empty());

    // Subject categories switched off in the body settings: the message names the
    // switch, no buttons, no rows, and the window closes rather than staying open
    // as an empty frame.
    Globale::Ente().FlCategorieCF = false;
    // A row is present, so the empty grid checked below comes from the switch and not from an
    // empty table.
    c().exec(u"INSERT INTO TabCategorieCF (Codice, Descrizione) VALUES ('A', 'Artigiani')"_s);
    std::unique_ptr<QWidget> wc(fab->crea({{u"Tipo"_s, u"TabCategorieCF"_s}}));
    auto* cat = qobject_cast<frmTabCod*>(wc.get());
    ASSERT_NE(cat, nullptr);
    cat->show();
    EXPECT_EQ(cat->windowTitle(), u"Tabella Categorie Clienti e Fornitori"_s);
    EXPECT_EQ(prompt->last(),
              u"Attenzione, la gestione delle categorie non è attivata!\r\n(si attiva in Tabelle, Anagrafica "
              u"Ente, scheda \"Opzioni\": \"Attiva le Categorie Anagrafiche\")"_s);
    EXPECT_TRUE(cat->Toolbar->actions().isEmpty());
    EXPECT_EQ(cat->griglia->model().topRowCount(), 0);
    // Lets a close left to the event loop take place before visibility is checked.
    QCoreApplication::processEvents();
    EXPECT_FALSE(cat->isVisible());
}

// "Nuovo" clicked on the toolbar of a new body's series: the keys typed next
// fill the new row (code, Tab, description), and "Salva" writes it.
TEST_P(frmTabCodTest, ANewRowTakesTheFirstKeysTyped) {
    frmTabCod f(u"TabSerie"_s);
    f.resize(1000, 500);
    f.show();
    // Typed keys go to the widget with the focus, which needs an active window.
    QApplication::setActiveWindow(&f);
    // A real click on the tool button, unlike Toolbar_ButtonClick elsewhere, so that the focus
    // moves as it does for a user.
    QTest::mouseClick(f.Toolbar->widgetForAction(Globale::Pulsante(f.Toolbar, u"Nuovo"_s)), Qt::LeftButton);
    utente::attendi();
    ASSERT_EQ(f.griglia->model().topRowCount(), 1);
    utente::digita(u"1"_s);
    utente::premi(Qt::Key_Tab);
    utente::digita(u"Ordinaria"_s);
    utente::premi(Qt::Key_Return);
    QTest::mouseClick(f.Toolbar->widgetForAction(Globale::Pulsante(f.Toolbar, u"Salva"_s)), Qt::LeftButton);
    db::Query q = c().query(u"SELECT Codice, Descrizione FROM TabSerie"_s);
    // If nothing was saved, the messages shown so far are printed with the failure, since they
    // usually hold the reason.
    ASSERT_TRUE(q.next()) << prompt->texts().join(u'|').toStdString();
    EXPECT_EQ(q.integer(0), 1);
    EXPECT_EQ(q.text(1), u"Ordinaria"_s);
}

// Runs the tests above once per database kind, with the kind's name as the suffix of each test
// name.
INSTANTIATE_TEST_SUITE_P(Tipi, frmTabCodTest, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
