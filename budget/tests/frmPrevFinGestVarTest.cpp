// The budget variations window and the surplus use window, on a 2025 entity of
// either kind: numbering of the numbered variations, the row checks with the
// budget engine, the upkeep of a renumbered header, deletion, the totals and the
// surplus panel; the tied portions made from bound commitments.

#include "body/claEnte.h"
#include "body/claEsercizio.h"
#include "budget/frmGestAv.h"
#include "budget/frmPrevFinGestVar.h"
#include "charts/claPdcF.h"
#include "charts/tests/FinestraProva.h"
#include "charts/ucoUPB.h"
#include "commitments/tests/ImpAccProva.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/DescrizioniConti.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

using namespace Qt::StringLiterals;
using prova::euro;

namespace {

// Builds small sets of chart, forecast, variation, header and commitment rows by direct SQL, opens
// a window on them, and then acts as a user would through toolbar commands, cell writes and cell
// buttons. SetUp lays down the chart and the account lookup that the tests share; the insert
// helpers go past the windows' own checks, so a test can start from a state of its choice. Results
// are read back from three places: the prompts shown, the grid cells and the tables. Rows and year
// or entity switches are mostly prepared before the window is built, and rows changed behind an
// open window stand for another workstation's work.
class frmPrevFinGestVarTest : public prova::FinestraProva {
  protected:
    // The base SetUp runs first because the inserts below need its connection. A skip raised in
    // the base only leaves the base function, so IsSkipped() has to be asked here, or the inserts
    // would run for a skipped test.
    void SetUp() override {
        prova::FinestraProva::SetUp();
        if (IsSkipped()) return;
        // The chart: chapter U 1.1.1 and E 1.1.1 with their item 1.
        for (const char* tipo : {"U", "E"}) {
            // Item 0 is the chapter itself and item 1 its single item, so the two types give four
            // chart rows. The differing descriptions, Capitolo and Voce, let a test tell which
            // level a cell shows.
            for (int voce : {0, 1})
                c().exec(
                    u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, "
                    u"Natura) "
                    u"VALUES (?, 1, 1, 1, ?, ?, 'A')"_s,
                    {QString::fromLatin1(tipo), voce, voce ? u"Voce"_s : u"Capitolo"_s});
        }
        // Stands in for the account search with a real lookup in the chart inserted above. An
        // account that is not found gives nullopt, the answer of a search without a result.
        Seams::pickers().add(Conti::CercaPdcF, [](const QVariantMap& a) -> std::optional<QVariantMap> {
            claPdcF p;
            if (p.Cerca(a.value(u"Tipo"_s).toString(), a.value(u"Titolo"_s).toInt(),
                        a.value(u"Categoria"_s).toInt(), a.value(u"Capitolo"_s).toInt(),
                        a.value(u"Voce"_s).toInt()) != claPdcF::EsitoCerca::Trovato)
                return std::nullopt;
            return p.Valori();
        });
        Globale::Esercizio().Stato = u"P"_s;
    }
    // The forecast is placed on the chapter (item 0). Leaving out cdr binds an invalid QVariant,
    // which is stored as NULL: a budget row without centre.
    void previsione(const QString& tipo, const Amount& importo, QVariant cdr = {}) {
        c().exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, Importo, "
            u"ImpCassa) "
            u"VALUES (2025, ?, 1, 1, 1, 0, ?, ?, 0)"_s,
            {tipo, cdr, importo});
    }
    // With the default series 0 and number 0 the row is an unnumbered variation. To hang it under
    // a numbered header, pass the same series and number as a testa() call, as nothing here
    // creates the header. Centre and unit are NULL unless given.
    void variazione(const QString& tipo, const Amount& importo, QVariant cdr = {}, QVariant upb = {},
                    int serie = 0, int num = 0, const QDate& data = QDate(2025, 3, 1)) {
        c().exec(
            u"INSERT INTO PrevFinGestVar (Anno, CodTipVar, NumReg, DataReg, Tipo, Titolo, Categoria, "
            u"Capitolo, "
            u"Voce, CodCdR, CodUPB, Descrizione, Importo, ImpCassa) VALUES (2025, ?, ?, ?, ?, 1, 1, 1, 0, ?, "
            u"?, "
            u"'V', ?, 0)"_s,
            {serie, num, data, tipo, cdr, upb, importo});
    }
    // Writes the header alone. Its variations are tied to it only by equal year, series and
    // number, which is why a renumbered header has to carry its rows along.
    void testa(int serie, int num, const QDate& data = QDate(2025, 3, 1)) {
        c().exec(
            u"INSERT INTO PrevFinGestVarTesta (Anno, CodTipVar, NumReg, DataReg) VALUES (2025, ?, ?, ?)"_s,
            {serie, num, data});
    }
    // A commitment of 2025 with one row on U 1.1.1.
    void impegno(int num, const Amount& importo, const QString& stato = {}, bool vincolato = false,
                 const Amount& liquidato = {}) {
        // An empty state is stored as NULL and not as an empty string, so the default commitment
        // has no state at all.
        c().exec(
            u"INSERT INTO Impegni (Anno, NumReg, DataReg, Descrizione, FlChiuso, Stato) VALUES (2025, ?, ?, "
            u"'I', 0, ?)"_s,
            {num, QDate(2025, 2, 1), stato.isEmpty() ? QVariant() : QVariant(stato)});
        // The date is bound twice in the two inserts, so header and row carry the same day.
        // Committed minus settled is what is left to tie: 1,000.00 with 400.00 settled leaves
        // 600.00.
        c().exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
            u"DataImp, Impegnato, Liquidato, Ordinato, Pagato, FlChiuso, FlVincolato) VALUES (2025, ?, 1, "
            u"'U', 1, "
            u"1, 1, 0, ?, ?, ?, 0, 0, 0, ?)"_s,
            {num, QDate(2025, 2, 1), importo, liquidato, vincolato});
    }
    // The chart has one chapter for each type, so the type alone picks out the chapter row.
    static GridRow capitolo(Grid& g, const QString& tipo) { return riga(g, u"Tipo"_s, tipo); }
    // A new variation row of the chapter view, filled as typed.
    static GridRow nuovaRiga(frmPrevFinGestVar& f, const QString& tipo, const QVariantMap& valori) {
        // The active cell decides where the toolbar's new row goes: with a chapter active it is
        // added below it, in band 1. Without this step the new row would have no known chapter.
        f.griglia->setActiveCell(capitolo(*f.griglia, tipo));
        f.Toolbar_ButtonClick(u"Nuovo"_s);
        GridRow r = f.griglia->activeRow();
        EXPECT_EQ(r.band(), 1);
        // A QVariantMap is walked in key order, not in the order typed by the caller, so DataReg
        // is written before Descrizione. WithEvents makes the writes run the window's cell
        // handlers, as typing would.
        for (auto it = valori.cbegin(); it != valori.cend(); ++it)
            EXPECT_EQ(r.write(it.key(), it.value(), GridWrite::WithEvents), GridWriteResult::Stored)
                << it.key().toStdString();
        return r;
    }
    // The condition is pasted into the SQL as it stands, so it must be a complete expression; the
    // default counts the whole table.
    int righe(const QString& where = u"1 = 1"_s) {
        return int(c().scalarInt(u"SELECT COUNT(*) FROM PrevFinGestVar WHERE "_s + where));
    }
};

TEST_P(frmPrevFinGestVarTest, HeadersAreNumberedPerSeriesAndATakenNumberIsRefusedAtTheWrite) {
    // The switch is set before the window is built, since the tab of the numbered variations is
    // shown or hidden from it.
    Globale::Ente().FlNumVar = true;
    // Series 2 holds numbers 1 to 7, so the next number proposed there is 8, while the other
    // series are still empty.
    for (int n = 1; n <= 7; ++n) testa(2, n);
    frmPrevFinGestVar f;
    EXPECT_TRUE(f.TabPrevVar->isTabVisible(1));
    Grid& g = *f.dbgPrevFinGestVarNum;
    f.TabPrevVar->setCurrentIndex(1);

    GridRow t = g.addRow();
    EXPECT_EQ(t.value(u"NumReg"_s).toInt(), 1);  // series 0: the first header
    // Changing the series proposes a number again, this time counted within series 2: seven
    // headers exist, so 1 becomes 8.
    ASSERT_EQ(t.write(u"CodTipVar"_s, 2, GridWrite::WithEvents), GridWriteResult::Stored);
    EXPECT_EQ(t.value(u"NumReg"_s).toInt(), 8);

    // 5 is used in series 2 of the year, not in series 3.
    ASSERT_EQ(t.write(u"NumReg"_s, 5, GridWrite::WithEvents), GridWriteResult::Stored);
    ASSERT_EQ(t.write(u"DataReg"_s, QDate(2025, 4, 1), GridWrite::WithEvents), GridWriteResult::Stored);
    // The cell accepted the 5 without complaint; the clash is found only when the row is written,
    // because series and number have to be judged together.
    EXPECT_FALSE(g.model().updateRow(t));
    EXPECT_EQ(prompt->last(),
              u"Attenzione, la riga contiene errori:\r\nNumero di Registrazione già inserita!\r\n"_s);
    // The series is written before the number on purpose. Its change proposes a new number, which
    // would overwrite a 5 typed earlier.
    ASSERT_EQ(t.write(u"CodTipVar"_s, 3, GridWrite::WithEvents), GridWriteResult::Stored);
    ASSERT_EQ(t.write(u"NumReg"_s, 5, GridWrite::WithEvents), GridWriteResult::Stored);
    EXPECT_TRUE(g.model().updateRow(t));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrevFinGestVarTesta WHERE CodTipVar = 3 AND NumReg = 5"_s),
              1);

    // A proposed number stored meanwhile by another workstation is refused.
    GridRow u = g.addRow();
    ASSERT_EQ(u.write(u"CodTipVar"_s, 2, GridWrite::WithEvents), GridWriteResult::Stored);
    // The proposal is 8 again because the first row ended up in series 3 and left series 2 at 1 to
    // 7.
    ASSERT_EQ(u.value(u"NumReg"_s).toInt(), 8);
    ASSERT_EQ(u.write(u"DataReg"_s, QDate(2025, 4, 2), GridWrite::WithEvents), GridWriteResult::Stored);
    // Stored straight in the table after the proposal was made, so the open row still holds its
    // now taken 8. The check at the write must therefore read the database and not trust the
    // proposal.
    testa(2, 8);
    prompt->clear();
    EXPECT_FALSE(g.model().updateRow(u));
    EXPECT_EQ(prompt->last(),
              u"Attenzione, la riga contiene errori:\r\nNumero di Registrazione già inserita!\r\n"_s);
    // Seven starting headers plus the one inserted directly make 8; the refused row added nothing.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrevFinGestVarTesta WHERE CodTipVar = 2"_s), 8);
}

TEST_P(frmPrevFinGestVarTest, ChapterRowChecksDecemberWarningAndMissingAmount) {
    previsione(u"U"_s, euro(100));
    frmPrevFinGestVar f;
    // Without numbered variations the second tab stays hidden, and rows are entered under their
    // chapter.
    EXPECT_FALSE(f.TabPrevVar->isTabVisible(1));
    // The date falls in December and the amount is left out, so one write meets both the warning
    // and the error.
    GridRow r = nuovaRiga(f, u"U"_s, {{u"Descrizione"_s, u"Storno"_s}, {u"DataReg"_s, QDate(2025, 12, 10)}});
    EXPECT_FALSE(f.griglia->model().updateRow(r));
    EXPECT_EQ(prompt->last(),
              u"Attenzione, la riga contiene errori:\r\nmanca l'importo della Variazione\r\n"_s);
    // The December notice comes first and the error list last, hence front() here and last()
    // above. The notice does not block; the missing amount does.
    EXPECT_EQ(
        prompt->shown().front().text,
        u"Attenzione: \r\nnon sono ammesse variazioni di bilancio sulle categorie durante l'ultimo mese "
        u"dell'esercizio finanziario!"_s);
    prompt->clear();
    ASSERT_EQ(r.write(u"Importo"_s, QVariant::fromValue(euro(30)), GridWrite::WithEvents),
              GridWriteResult::Stored);
    EXPECT_TRUE(f.griglia->model().updateRow(r));
    ASSERT_EQ(prompt->shown().size(), 1u);  // the warning only: the row is stored
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Importo) FROM PrevFinGestVar WHERE Tipo = 'U'"_s), euro(30));
    // The window stamps the inserting user on rows it stores. The variazione() helper leaves that
    // column out, so this holds only for a row that came through the grid.
    EXPECT_FALSE(c().scalar(u"SELECT InsUtente FROM PrevFinGestVar"_s).isNull());
    // The chapter shows forecast, variation and total.
    GridRow cap = capitolo(*f.griglia, u"U"_s);
    // The chapter row is brought up to date after the write: forecast 100.00 plus variation 30.00
    // gives 130.00.
    EXPECT_EQ(GridBuffer::amountOf(cap.value(u"Totale"_s)), euro(130));
    EXPECT_EQ(cap.value(u"DesPdcF"_s).toString(), u"Capitolo"_s);
}

// A variation of a chapter typed at the keyboard: the toolbar's new row under the
// chapter, its description, date and amount typed into their cells, saved with
// the toolbar's button.
TEST_P(frmPrevFinGestVarTest, AChapterVariationTypedAtTheKeyboard) {
    previsione(u"U"_s, euro(100));
    previsione(u"E"_s, euro(200));  // no final deficit to ask about
    frmPrevFinGestVar f;
    f.resize(1200, 600);
    f.show();
    f.activateWindow();
    // Key presses go to the window that has the focus, so the test stops here if the window never
    // becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    Grid& g = *f.griglia;
    g.setActiveCell(capitolo(g, u"U"_s));
    utente::clicca(f.Toolbar->widgetForAction(Globale::Pulsante(f.Toolbar, u"Nuovo"_s)));
    GridRow r = g.activeRow();
    ASSERT_EQ(r.band(), 1);
    const std::pair<QString, QString> celle[] = {
        {u"Descrizione"_s, u"Storno"_s}, {u"DataReg"_s, u"10/03/2025"_s}, {u"Importo"_s, u"30,5"_s}};
    for (const auto& [colonna, testo] : celle) {
        // Each cell is made active, opened with F2, typed into and confirmed with Return. The
        // focus is given back to the grid's view on each turn, since the key presses must reach
        // the grid and not an editor or a button.
        g.setActiveCell(r, colonna);
        g.view()->setFocus();
        utente::premi(Qt::Key_F2);
        utente::digita(testo);
        utente::premi(Qt::Key_Return);
    }
    utente::clicca(f.Toolbar->widgetForAction(Globale::Pulsante(f.Toolbar, u"Salva"_s)));
    // The typed text "30,5" uses the decimal comma and must be read as 30.50, which is 3050 cents.
    // A reading that dropped the comma would store 305.00.
    EXPECT_EQ(c().scalarAmount(u"SELECT SUM(Importo) FROM PrevFinGestVar WHERE Tipo = 'U'"_s),
              Amount::fromCents(3050));
    EXPECT_EQ(c().scalar(u"SELECT Descrizione FROM PrevFinGestVar"_s).toString(), u"Storno"_s);
    // 100.00 of forecast and 30.50 of variation show as 130.50 on the chapter.
    EXPECT_EQ(GridBuffer::amountOf(capitolo(g, u"U"_s).value(u"Totale"_s)), Amount::fromCents(13050));
    // Revenue of 200.00 exceeds the 130.50 of expenses, so closing has no final deficit to ask
    // about and does not wait for an answer.
    f.close();
}

TEST_P(frmPrevFinGestVarTest, NumberedRowsNeedTheirAccountFirstAndTheirUnit) {
    Globale::Ente().FlNumVar = true;
    // Centres and units are both switched on, which makes the unit a required field in the checks
    // below.
    Globale::Esercizio().GestCdR = true;
    Globale::Esercizio().GestUPB = true;
    testa(1, 1);
    frmPrevFinGestVar f;
    Grid& g = *f.dbgPrevFinGestVarNum;
    GridRow t = riga(g, u"NumReg"_s, 1);
    // The header row is passed as parent, so the new band 1 row belongs to series 1, number 1.
    GridRow r = g.addRow(1, t);
    ASSERT_EQ(r.write(u"CodCdR"_s, 2, GridWrite::WithEvents), GridWriteResult::Stored);
    // The missing account is reported alone, with its own text and not as an entry of the error
    // list: one prompt, and no further check is reported.
    EXPECT_FALSE(g.model().updateRow(r));
    EXPECT_EQ(prompt->last(), u"Attenzione: Manca il Conto della Variazione"_s);
    ASSERT_EQ(prompt->shown().size(), 1u);

    // The account from the search window; the row then lacks its unit.
    Seams::pickers().add(Conti::Ricerche, [](const QVariantMap&) -> std::optional<QVariantMap> {
        return QVariantMap{
            {u"Tipo"_s, u"U"_s}, {u"Titolo"_s, 1}, {u"Categoria"_s, 1}, {u"Capitolo"_s, 1}, {u"Voce"_s, 1}};
    });
    g.events().clickCellButton(r, u"DesPdcF"_s);
    EXPECT_TRUE(r.value(u"DesPdcF"_s).toString().startsWith(u"U 1.1.1.1"_s));
    EXPECT_TRUE(r.isCellLocked(u"DesPdcF"_s));
    ASSERT_EQ(r.write(u"Descrizione"_s, u"Aumento"_s, GridWrite::WithEvents), GridWriteResult::Stored);
    prompt->clear();
    EXPECT_FALSE(g.model().updateRow(r));
    EXPECT_EQ(prompt->last(),
              u"Attenzione, la riga contiene errori:\r\nmanca l'Unità Previsionale di Base \r\n"_s);
    // A refused write leaves the row as it was entered: the unit is still null and the centre
    // still 2, so the user can complete it.
    EXPECT_TRUE(r.value(u"CodUPB"_s).isNull());
    EXPECT_EQ(r.value(u"CodCdR"_s).toInt(), 2);
}

TEST_P(frmPrevFinGestVarTest, ARenumberedHeaderTakesItsRowsAndAHeaderWithRowsStays) {
    Globale::Ente().FlNumVar = true;
    testa(1, 3);
    variazione(u"E"_s, euro(40), {}, {}, 1, 3);
    variazione(u"E"_s, euro(60), {}, {}, 1, 3);
    frmPrevFinGestVar f;
    f.TabPrevVar->setCurrentIndex(1);
    Grid& g = *f.dbgPrevFinGestVarNum;
    GridRow t = riga(g, u"NumReg"_s, 3);
    // The header sums the revenue variations below it: 40.00 plus 60.00.
    EXPECT_EQ(GridBuffer::amountOf(t.value(u"VarEntrate"_s)), euro(100));

    g.setActiveCell(t);
    // The header still has two rows, so the deletion is refused. Deleting it would leave them with
    // a series and number that no header has.
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_EQ(prompt->last(),
              u"Prima di eliminare l'Intestazione è necessario eliminare le singole Variazioni"_s);
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrevFinGestVarTesta"_s), 1);

    t = riga(g, u"NumReg"_s, 3);
    // Series first, number second: the series change proposes a number of its own, and the 9 must
    // be the last one written.
    ASSERT_EQ(t.write(u"CodTipVar"_s, 2, GridWrite::WithEvents), GridWriteResult::Stored);
    ASSERT_EQ(t.write(u"NumReg"_s, 9, GridWrite::WithEvents), GridWriteResult::Stored);
    g.setActiveCell(t);
    // Salva writes the active row, which is why the header is made active just before.
    f.Toolbar_ButtonClick(u"Salva"_s);
    // Both variations now carry series 2 and number 9, so the save updated them together with
    // their header.
    EXPECT_EQ(righe(u"CodTipVar = 2 AND NumReg = 9"_s), 2);
    // The header is looked up again under its new number, and its two rows must hang below it in
    // the grid as well as in the table.
    GridRow dopo = riga(g, u"NumReg"_s, 9);
    ASSERT_TRUE(dopo.isValid());
    EXPECT_EQ(dopo.children(1).size(), 2);
}

TEST_P(frmPrevFinGestVarTest, DeletingAnIncreaseThatFundsCommitmentsIsRefused) {
    previsione(u"U"_s, euro(100));
    variazione(u"U"_s, euro(50));
    // Forecast 100.00 and variation 50.00 make 150.00 available, of which 130.00 is committed.
    // Without the variation only 100.00 would remain, 30.00 too little.
    impegno(1, euro(130));
    frmPrevFinGestVar f;
    GridRow cap = capitolo(*f.griglia, u"U"_s);
    GridRow v = cap.children(1).at(0);
    f.griglia->setActiveCell(v);
    // The answer is set before the click, so the deletion is confirmed and it is the budget check,
    // not the user, that stops it.
    prompt->answer(Answer::Yes);
    f.Toolbar_ButtonClick(u"Elimina"_s);
    EXPECT_TRUE(prompt->last().startsWith(u"Impossibile cancellare la riga\r\n"_s))
        << prompt->last().toStdString();
    EXPECT_EQ(righe(), 1);

    // Lowered to 30 the forecast still covers the 130 committed; to 20 it does not.
    cap = capitolo(*f.griglia, u"U"_s);
    v = cap.children(1).at(0);
    ASSERT_EQ(v.write(u"Importo"_s, QVariant::fromValue(euro(30)), GridWrite::WithEvents),
              GridWriteResult::Stored);
    EXPECT_TRUE(f.griglia->model().updateRow(v));
    // 100.00 plus 20.00 is 120.00, below the 130.00 committed. The 30.00 stored just before gave
    // exactly 130.00, so equality is allowed.
    ASSERT_EQ(v.write(u"Importo"_s, QVariant::fromValue(euro(20)), GridWrite::WithEvents),
              GridWriteResult::Stored);
    EXPECT_FALSE(f.griglia->model().updateRow(v));
    // Drops the refused 20.00 from the row, which goes back to its stored 30.00 before the next
    // step.
    f.griglia->cancelActive();

    // Moved to the revenue chapter, the 30 leaves the expense chapter short.
    Seams::pickers().add(Conti::Ricerche, [](const QVariantMap&) -> std::optional<QVariantMap> {
        return QVariantMap{
            {u"Tipo"_s, u"E"_s}, {u"Titolo"_s, 1}, {u"Categoria"_s, 1}, {u"Capitolo"_s, 1}, {u"Voce"_s, 0}};
    });
    v = capitolo(*f.griglia, u"U"_s).children(1).at(0);
    f.griglia->events().clickCellButton(v, u"DesPdcF"_s);
    EXPECT_EQ(v.value(u"Tipo"_s).toString(), u"E"_s);
    prompt->clear();
    // The check has to look at the account the row leaves, not only at the one it moves to:
    // without these 30.00 the expense chapter has 100.00 against 130.00 committed.
    EXPECT_FALSE(f.griglia->model().updateRow(v));
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM PrevFinGestVar WHERE Tipo = 'U'"_s), 1);
}

TEST_P(frmPrevFinGestVarTest, SurplusPanel) {
    // The figures are whole euros: opening surplus or deficit, forecast revenue and expenses, then
    // the expected label and amount of each panel line and the final deficit, 0 when there is
    // none.
    struct Caso {
        qint64 avanzo, disavanzo, entrate, uscite;
        const char *uso, *usoImporto, *amm, *ammImporto, *fin, *finImporto;
        qint64 disavanzoFinale;
    };
    // First case: 150 of expenses use the whole surplus of 100 and leave a deficit of 50. Third
    // case: 50 of revenue cover part of a deficit of 80 and leave 30. The second ends at exactly
    // zero, which counts as a surplus. With no opening balance and no forecast, the first line
    // stays blank.
    const Caso casi[] = {
        {100, 0, 0, 150, "Utilizzazione dell'Avanzo", "€ 100,00", "Disavanzo di Amministrazione", "€ 50,00",
         "Disavanzo Finale", "€ 50,00", 50},
        {100, 0, 0, 100, "Utilizzazione dell'Avanzo", "€ 100,00", "Avanzo di Amministrazione", "€ 0,00",
         "Avanzo Finale", "€ 0,00", 0},
        {0, 80, 50, 0, "Copertura del Disavanzo", "€ 50,00", "Disavanzo di Amministrazione", "€ 30,00",
         "Disavanzo Finale", "€ 30,00", 30},
        {0, 0, 0, 0, "", "", "Avanzo di Amministrazione", "€ 0,00", "Avanzo Finale", "€ 0,00", 0},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.amm);
        // The cases share one database, so the forecasts of the previous case must go before new
        // ones are added.
        c().exec(u"DELETE FROM PrevFinGest"_s);
        if (k.entrate) previsione(u"E"_s, euro(k.entrate));
        // The expenses sit on centre 3 and must still count, as the panel sums the year's rows
        // whatever their centre.
        if (k.uscite) previsione(u"U"_s, euro(k.uscite), 3);
        Globale::Esercizio().Avanzo = euro(k.avanzo);
        Globale::Esercizio().Disavanzo = euro(k.disavanzo);
        frmPrevFinGestVar f;
        EXPECT_EQ(f.lblUtiCop->text(), QString::fromUtf8(k.uso));
        EXPECT_EQ(f.txtUtiCop->text(), QString::fromUtf8(k.usoImporto));
        EXPECT_EQ(f.lblAvDisAmm->text(), QString::fromUtf8(k.amm));
        EXPECT_EQ(f.txtAvDisAmm->text(), QString::fromUtf8(k.ammImporto));
        EXPECT_EQ(f.lblAvDisFin->text(), QString::fromUtf8(k.fin));
        EXPECT_EQ(f.txtAvDisFin->text(), QString::fromUtf8(k.finImporto));
        EXPECT_EQ(f.DisavanzoFinale, euro(k.disavanzoFinale));
        // With neither surplus nor deficit, as in the last case, the opening line is titled as a
        // surplus.
        EXPECT_EQ(f.lblAvDisIniz->text(), k.disavanzo ? u"Disavanzo Iniziale"_s : u"Avanzo Iniziale"_s);
        // A final deficit is asked about on closing; No closes.
        prompt->clear();
        prompt->answer(Answer::No);
        QCloseEvent e;
        // sendEvent delivers the close event at once, so whether the window accepted it can be
        // read on the next line.
        QCoreApplication::sendEvent(&f, &e);
        EXPECT_TRUE(e.isAccepted());
        // The expected text adds ",00" to a whole number without thousands separators, so a new
        // case needs a final deficit in whole euros below 1,000. Without a deficit no question may
        // appear.
        if (k.disavanzoFinale)
            EXPECT_EQ(prompt->shown().front().text,
                      u"Attenzione: l'attuale preventivo determina un disavanzo finale di : € "_s +
                          QString::number(k.disavanzoFinale) + u",00! Vuoi correggere?"_s);
        else
            EXPECT_TRUE(prompt->shown().empty());
    }
}

TEST_P(frmPrevFinGestVarTest, AUnitFiltersTheVariationsAndTheBudgetRowsWithoutCentre) {
    Globale::Esercizio().GestCdR = true;
    Globale::Esercizio().GestUPB = true;
    c().exec(u"INSERT INTO TabUPB (Codice, Descrizione) VALUES (7, 'Unità 7')"_s);
    c().exec(u"INSERT INTO TabUPB (Codice, Descrizione) VALUES (8, 'Unità 8')"_s);
    // One forecast has no centre and one is on centre 4; the variations belong to units 7 and 8.
    // The filter on unit 7 must keep one of each pair.
    previsione(u"U"_s, euro(100));
    previsione(u"U"_s, euro(1000), 4);
    variazione(u"U"_s, euro(10), {}, 7);
    variazione(u"U"_s, euro(20), {}, 8);
    frmPrevFinGestVar f;
    f.cmbUPB->Codice(7);
    // The handler of a filter change is called directly after the code is set, so the grid is
    // loaded again before it is read.
    f.ucoFiltro_Change();
    GridRow cap = capitolo(*f.griglia, u"U"_s);
    EXPECT_EQ(cap.children(1).size(), 1);
    // Forecasts carry no unit, so with a unit chosen only the row without centre is shown: 100.00,
    // without the 1,000.00 of centre 4.
    EXPECT_EQ(GridBuffer::amountOf(cap.value(u"Previsione"_s)), euro(100));
    EXPECT_EQ(GridBuffer::amountOf(cap.value(u"Variazione"_s)), euro(10));
    EXPECT_EQ(f.txtTotUscite->text(), u"€ 10,00"_s);  // exact unit, centre free
    // The panel covers the whole year: 1,130.00 of expenses.
    EXPECT_EQ(f.txtAvDisAmm->text(), u"€ 1.130,00"_s);
}

using frmGestAvTest = frmPrevFinGestVarTest;

TEST_P(frmGestAvTest, CreaMakesTiedPortionsFromBoundCommitmentsAtEveryRun) {
    frmGestAv f;
    prompt->answer(Answer::Yes);
    // No commitment exists yet, so the confirmed run ends with a message and creates nothing.
    f.CreaVincoli();
    EXPECT_EQ(prompt->last(), u"Attenzione, nessun vincolo sugli Impegni!"_s);

    impegno(5, Amount::fromCents(100000), {}, true, Amount::fromCents(40000));
    impegno(6, euro(300));  // neither bound nor in state V
    // Nothing is replaced or skipped on a repeated run: each one adds another portion of 1,000.00
    // less 400.00. The sum is 600.00 after the first and 1,200.00 after the second.
    for (int giro = 1; giro <= 2; ++giro) {
        prompt->answer(Answer::Yes);
        f.CreaVincoli();
        EXPECT_EQ(
            c().scalarAmount(u"SELECT SUM(Importo) FROM GestioneAvanzo WHERE Anno = 2025 AND Tipo = 'V' "
                             u"AND Descrizione = 'Impegno nr. 5'"_s),
            euro(600 * giro));
    }
    // Two runs, two rows: the commitment of 300.00 gave none, and the grid shows the same two rows
    // without being opened again.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM GestioneAvanzo"_s), 2);
    EXPECT_EQ(f.griglia->model().topRowCount(), 2);
}

TEST_P(frmGestAvTest, ARowNeedsTypeDescriptionAndAmount) {
    frmGestAv f;
    f.Toolbar_ButtonClick(u"Nuovo"_s);
    GridRow r = f.griglia->activeRow();
    ASSERT_TRUE(r.isValid());
    // The three missing fields are gathered in one message, in this order, instead of stopping at
    // the first.
    EXPECT_FALSE(f.griglia->model().updateRow(r));
    EXPECT_EQ(
        prompt->last(),
        u"Attenzione, la riga contiene errori:\r\nManca il Tipo\r\nManca la Descrizione\r\nManca l'Importo\r\n"_s);
    ASSERT_EQ(r.write(u"Tipo"_s, u"D"_s, GridWrite::WithEvents), GridWriteResult::Stored);
    ASSERT_EQ(r.write(u"Descrizione"_s, u"Libero"_s, GridWrite::WithEvents), GridWriteResult::Stored);
    ASSERT_EQ(r.write(u"Importo"_s, QVariant::fromValue(euro(10)), GridWrite::WithEvents),
              GridWriteResult::Stored);
    EXPECT_TRUE(f.griglia->model().updateRow(r)) << prompt->last().toStdString();
    // The year was never written by the test, so the 2025 found here was filled in by the window.
    EXPECT_EQ(c().scalarInt(u"SELECT COUNT(*) FROM GestioneAvanzo WHERE Anno = 2025 AND Tipo = 'D'"_s), 1);
}

// Runs the tests once on each kind of database. The lambda turns the kind into the suffix of the
// test name, which must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Tipi, frmPrevFinGestVarTest, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });
// The second suite is an alias of the same fixture, but parameterized tests are registered by
// suite name, so it needs an instantiation of its own.
INSTANTIATE_TEST_SUITE_P(Tipi, frmGestAvTest, ::testing::Values(DbKind::File, DbKind::Server),
                         [](const auto& i) { return std::string(testing_db::kindName(i.param)); });

}  // namespace
