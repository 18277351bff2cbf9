// The ledger viewer driven at the screen: the find of the account ledger with its
// messages, the running balance in the order shown (also past the first page),
// the picker mode, the status of a financial chapter and the export.

#include "body/claEsercizio.h"
#include "budget/claGestFin.h"
#include "charts/tests/FinestraProva.h"
#include "charts/ucoCdC.h"
#include "charts/ucoPdcEP.h"
#include "charts/ucoPdcF.h"
#include "common/db/Db.h"
#include "common/testing/InputUtente.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/ucoData.h"
#include "ledgers/Partitari.h"
#include "ledgers/frmPartitari.h"
#include "ledgers/tests/EuroProva.h"
#include "parties/ucoCliFor.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// Base of the fixtures below: it writes journal rows straight into the tables, opens the real
// window, and works its controls by simulated clicks. A find is checked by what the grid shows and
// by the messages left in the prompt, so a test normally inserts its rows, opens the window, makes
// its choices, presses a button and then reads.
class Partitari_ : public prova::FinestraProva {
  protected:
    void SetUp() override {
        FinestraProva::SetUp();
        // A skip in the base SetUp ends only that function, so each override has to look at
        // IsSkipped itself before it uses the fixture.
        if (IsSkipped()) return;
        // The account search is answered without a window: the three parts of the asked account
        // come back as a text, so 30, 1, 1 gives "Conto 30.1.1". The test of the account column
        // relies on exactly this wording.
        auto p = std::make_unique<Pickers>();
        p->add(Conti::CercaPdcEP, [](const QVariantMap& a) -> std::optional<QVariantMap> {
            return QVariantMap{{u"DescrizioneExt"_s, u"Conto "_s + a.value(u"Mastro"_s).toString() + u"."_s +
                                                         a.value(u"Conto"_s).toString() + u"."_s +
                                                         a.value(u"Partita"_s).toString()}};
        });
        Seams::setPickers(std::move(p));
    }

    // Writes the header of an entry. Number and year identify it together, so 2024/1 and 2025/1
    // are two entries; the rows written with riga refer to it by the same pair.
    void testa(int anno, int numReg, const QDate& data, const QString& descrizione = u"Reg"_s) {
        c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (?, ?, ?, ?)"_s,
                 {anno, numReg, data, descrizione});
    }
    // Writes one journal row on the account m.k.p. A party or an activity left out is passed as an
    // empty QVariant, not as 0, so the row belongs to none.
    void riga(int anno, int numReg, int r, int m, int k, int p, const QString& segno, Amount importo,
              QVariant cliFor = {}, QVariant codSep = {}) {
        c().exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo, "
            u"CliFor, "
            u"CodSep) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
            {anno, numReg, r, m, k, p, segno, importo, cliFor, codSep});
    }

    // The window shown and active, as the menu opens it.
    std::unique_ptr<frmPartitari> apri() {
        // The caller owns the window. That is why a test can still read the fields of a window
        // after it has been closed, as the picker test does.
        auto f = std::make_unique<frmPartitari>();
        f->resize(1200, 700);
        f->show();
        f->activateWindow();
        // EXPECT and not ASSERT: an ASSERT returns from the function without a value, which a
        // function returning a pointer can't compile.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
        return f;
    }
    // Presses the toolbar button with the given key by a mouse click on its widget, so the click
    // passes through the toolbar as a user's would, instead of triggering the action directly.
    static void pulsante(frmPartitari& f, const QString& chiave) {
        auto* barra = f.findChild<QToolBar*>(u"Toolbar"_s);
        utente::clicca(barra->widgetForAction(Globale::Pulsante(barra, chiave)));
    }
    static Grid* griglia(frmPartitari& f, const char* nome) {
        return f.findChild<Grid*>(QString::fromLatin1(nome));
    }
    // Puts an account into the control as if it had been picked, without the search. With flagCF
    // "C" the find also asks for a party. The flag decides whether the activity counts as a
    // condition: it doesn't for "P", the default here, but does for "C" and "R".
    static void scegliConto(frmPartitari& f, int m, int k, int p, const QString& flagCF = {},
                            const QString& flag = u"P"_s) {
        auto* u = f.findChild<ucoPdcEP*>(u"ucoPdcEP"_s);
        u->Mastro = m;
        u->Conto = k;
        u->Partita = p;
        u->FlagCF = flagCF;
        u->Flag = flag;
        u->Text(QString::number(m) + u"."_s + QString::number(k) + u"."_s + QString::number(p));
    }
    // The text is the same whatever the code, so a find that tells party 7 from party 8 can only
    // have used the code.
    static void scegliCliFor(frmPartitari& f, int codice) {
        auto* u = f.findChild<ucoCliFor*>(u"ucoCliFor"_s);
        u->Codice = codice;
        u->Text(u"Rossi Srl"_s);
    }
    // The shown texts of one column, row by row.
    static QStringList colonna(Grid& g, const QString& chiave) {
        // A null amount becomes an empty string and a real zero becomes "0,00", so the expected
        // lists can tell a column left empty from a balance that came to nothing.
        QStringList t;
        for (int i = 0; i < g.model().topRowCount(); ++i) {
            GridRow r = g.model().topRow(i);
            const QVariant v = r.value(chiave);
            t << (v.isNull() ? QString() : GridBuffer::amountOf(v).format(2, false));
        }
        return t;
    }
    static void cliccaIntestazione(Grid& g, const QString& chiave) {
        QHeaderView* h = g.view()->header();
        // The header section is the place of the key among the visible columns of the top band, so
        // hidden columns don't shift it. A key that isn't shown gives -1 and stops this helper,
        // though not the test that called it.
        const int sezione = g.model().visibleColumns(0).indexOf(chiave);
        ASSERT_GE(sezione, 0) << chiave.toStdString();
        // Aims at the middle of the section, away from its borders, where a press would start a
        // resize instead of a sort.
        const int x = h->sectionViewportPosition(sezione) + h->sectionSize(sezione) / 2;
        utente::clicca(h->viewport(), QPoint(x, h->height() / 2));
    }
    // Double clicks the date cell of a top row. The point is taken in viewport coordinates and
    // nothing is scrolled first, so the row must already be in view; the tests use it on the first
    // two rows of short lists.
    static void doppioClic(Grid& g, int riga) {
        const QRect q = g.view()->visualRect(g.model().topRow(riga).index(u"DataReg"_s));
        QTest::mouseDClick(g.view()->viewport(), Qt::LeftButton, Qt::NoModifier, q.center());
        utente::attendi();
    }
};

// --- the find and its messages --------------------------------------------------------

class CercaMovimentiEP : public Partitari_ {};

// One window goes through four finds and the choices add up: the account stays chosen while the
// party goes from none to 8 and then to 7, so the last two finds differ only in the party.
TEST_P(CercaMovimentiEP, MessagesBeforeAndAfterTheQuery) {
    testa(2025, 1, QDate(2025, 1, 10));
    riga(2025, 1, 1, 30, 1, 1, u"D"_s, E(10), 7);
    auto f = apri();
    // Neither account nor party.
    pulsante(*f, u"Trova"_s);
    EXPECT_EQ(prompt->last(), u"Nessun conto o anagrafica selezionata!"_s);
    // A customer account alone.
    scegliConto(*f, 30, 1, 1, u"C"_s);
    pulsante(*f, u"Trova"_s);
    EXPECT_EQ(prompt->last(), u"Nessuna anagrafica selezionata!"_s);
    // The same account with another party: nothing there.
    scegliCliFor(*f, 8);
    // Without this the message of the previous find would still be there, and last() could pass on
    // old text.
    prompt->clear();
    pulsante(*f, u"Trova"_s);
    EXPECT_EQ(prompt->last(), u"Nessun movimento trovato!"_s);
    EXPECT_FALSE(griglia(*f, "dbgEP")->isVisible());
    // With its party: the row, and no account column.
    scegliCliFor(*f, 7);
    prompt->clear();
    pulsante(*f, u"Trova"_s);
    EXPECT_TRUE(prompt->texts().isEmpty());
    Grid& g = *griglia(*f, "dbgEP");
    EXPECT_TRUE(g.isVisible());
    EXPECT_EQ(g.model().topRowCount(), 1);
    EXPECT_FALSE(g.model().visibleColumns(0).contains(u"DesPdcEP"_s));
}

// Two of the four rows must come out: the third of 2025 belongs to party 9, and the one of 2024
// falls outside the year because earlier years aren't asked for. With no account chosen the rows
// may lie on different accounts, so the account column is shown.
TEST_P(CercaMovimentiEP, PartyAloneOnEveryAccountOfTheYear) {
    testa(2025, 1, QDate(2025, 1, 10));
    riga(2025, 1, 1, 30, 1, 1, u"D"_s, E(100), 7);
    riga(2025, 1, 2, 60, 2, 3, u"A"_s, E(100), 7);
    riga(2025, 1, 3, 60, 2, 3, u"A"_s, E(5), 9);
    testa(2024, 1, QDate(2024, 5, 1));
    riga(2024, 1, 1, 30, 1, 1, u"D"_s, E(50), 7);
    auto f = apri();
    scegliCliFor(*f, 7);
    pulsante(*f, u"Trova"_s);
    Grid& g = *griglia(*f, "dbgEP");
    ASSERT_EQ(g.model().topRowCount(), 2);
    EXPECT_TRUE(g.model().visibleColumns(0).contains(u"DesPdcEP"_s));
    EXPECT_EQ(g.model().column(0, u"DesPdcEP"_s)->caption, u"Piano dei Conti Economico/Patrimoniale"_s);
    // These texts are built by the picker answer installed in SetUp, which shows that the
    // description is looked up from the account parts of each row.
    EXPECT_EQ(g.model().topRow(0).value(u"DesPdcEP"_s).toString(), u"Conto 30.1.1"_s);
    EXPECT_EQ(g.model().topRow(1).value(u"DesPdcEP"_s).toString(), u"Conto 60.2.3"_s);
}

// Debit adds to the balance and credit subtracts: 100, then 100 - 30 = 70, then the "X" row, then
// 70 - 70 = 0. The same four rows are then sorted in other ways to show that the balance is worked
// out again each time.
TEST_P(CercaMovimentiEP, RunningBalanceFollowsTheOrderShown) {
    testa(2025, 1, QDate(2025, 1, 10));
    riga(2025, 1, 1, 10, 1, 1, u"D"_s, E(100));
    testa(2025, 2, QDate(2025, 2, 10));
    riga(2025, 2, 1, 10, 1, 1, u"A"_s, E(30));
    testa(2025, 3, QDate(2025, 3, 10));
    // A sign that is neither "D" nor "A": the row is listed, both amount columns stay empty and
    // the 999 never reaches the balance, which stays at 70.
    riga(2025, 3, 1, 10, 1, 1, u"X"_s, E(999));
    testa(2025, 4, QDate(2025, 4, 10));
    riga(2025, 4, 1, 10, 1, 1, u"A"_s, E(70));
    auto f = apri();
    scegliConto(*f, 10, 1, 1);
    pulsante(*f, u"Trova"_s);
    Grid& g = *griglia(*f, "dbgEP");
    ASSERT_EQ(g.model().topRowCount(), 4);
    EXPECT_EQ(colonna(g, u"Dare"_s), (QStringList{u"100,00"_s, {}, {}, {}}));
    EXPECT_EQ(colonna(g, u"Avere"_s), (QStringList{{}, u"30,00"_s, {}, u"70,00"_s}));
    const QStringList primi{u"100,00"_s, u"70,00"_s, u"70,00"_s, u"0,00"_s};
    EXPECT_EQ(colonna(g, u"Saldo"_s), primi);
    // A balance back at exactly 0 takes the debit look; a negative one the credit look.
    EXPECT_EQ(g.model().topRow(3).cellAppearance(u"Saldo"_s), u"Dare"_s);

    // Sorted by "Avere" with a click on its header: the balances follow the new order.
    cliccaIntestazione(g, u"Avere"_s);
    // Rows with an empty "Avere" come first: the debit of 100 and the "X" row, then 30 and 70. The
    // balances become 100, 100, 70 and 0.
    EXPECT_EQ(colonna(g, u"Avere"_s), (QStringList{{}, {}, u"30,00"_s, u"70,00"_s}));
    EXPECT_EQ(colonna(g, u"Saldo"_s), (QStringList{u"100,00"_s, u"100,00"_s, u"70,00"_s, u"0,00"_s}));
    cliccaIntestazione(g, u"Avere"_s);  // the other way round
    EXPECT_EQ(colonna(g, u"Avere"_s), (QStringList{u"70,00"_s, u"30,00"_s, {}, {}}));
    // From the top: -70, then -70 - 30 = -100, then the debit of 100 brings it to 0 and the "X"
    // row leaves it there. The two rows with an empty "Avere" keep their entry order even in a
    // descending sort; the other way round the third balance would be -100.
    EXPECT_EQ(colonna(g, u"Saldo"_s), (QStringList{u"-70,00"_s, u"-100,00"_s, u"0,00"_s, u"0,00"_s}));
    EXPECT_EQ(g.model().topRow(0).cellAppearance(u"Saldo"_s), u"Avere"_s);
    // Sorted back by date: the first balances again.
    cliccaIntestazione(g, u"DataReg"_s);
    // A click on another column starts ascending again, so one click is enough to return to the
    // order of the first find.
    EXPECT_EQ(colonna(g, u"Saldo"_s), primi);
}

// The entries are inserted out of order, so the list can only come out by year through the sort of
// the find. The balance isn't restarted at a new year: 5, then 5 + 40 = 45, then 45 - 10 = 35.
TEST_P(CercaMovimentiEP, EarlierYearsUnderOneBalance) {
    testa(2024, 5, QDate(2024, 6, 1));
    riga(2024, 5, 1, 10, 1, 1, u"D"_s, E(40));
    testa(2025, 1, QDate(2025, 1, 10));
    riga(2025, 1, 1, 10, 1, 1, u"A"_s, E(10));
    testa(2023, 9, QDate(2023, 12, 31));
    riga(2023, 9, 1, 10, 1, 1, u"D"_s, E(5));
    auto f = apri();
    scegliConto(*f, 10, 1, 1);
    // Ticked before the find; without it the list would hold the row of 2025 alone.
    utente::clicca(f->findChild<QCheckBox*>(u"chkEserciziPrecedenti"_s));
    pulsante(*f, u"Trova"_s);
    Grid& g = *griglia(*f, "dbgEP");
    ASSERT_EQ(g.model().topRowCount(), 3);
    EXPECT_EQ(g.model().topRow(0).value(u"Anno"_s).toInt(), 2023);
    EXPECT_EQ(g.model().topRow(2).value(u"Anno"_s).toInt(), 2025);
    EXPECT_EQ(colonna(g, u"Saldo"_s), (QStringList{u"5,00"_s, u"45,00"_s, u"35,00"_s}));
}

// Headless: the statement's conditions, and exact balances past the first page.
TEST_P(CercaMovimentiEP, ActivityOnlyForCostAndRevenueAndBalancesPastTheFirstPage) {
    // One transaction around the 1200 inserts, committed once, instead of a commit for each
    // statement.
    db::Transaction t(c());
    for (int i = 1; i <= 600; ++i) {
        // The remainder makes dates repeat: entries 1 and 301 fall on the same day, so date alone
        // doesn't settle the order of the rows.
        testa(2025, i, QDate(2025, 1, 1).addDays(i % 300));
        // Every third entry is a credit, and the activity alternates: an odd i gives 2, an even i
        // gives 1, so each activity has 300 rows. The amounts are all different, which makes a row
        // out of place show up in the sums.
        riga(2025, i, 1, 10, 1, 1, i % 3 == 0 ? u"A"_s : u"D"_s, E(i), {}, i % 2 + 1);
    }
    t.commit();
    // The filter and the band are used without a window, so what is tested here is the statement
    // and the paging of the buffer, not the controls.
    Partitari::FiltroEP f;
    f.Anno = 2025;
    f.Mastro = 10;
    f.Conto = 1;
    f.Partita = 1;
    f.CodSep = 1;
    struct Caso {
        QString flag;
        int righe;
    };
    // The filter asks for activity 1 in all three cases. With "P" it is ignored and the 600 rows
    // come back; with "C" and "R" the 300 even entries remain.
    for (const Caso& k : {Caso{u"P"_s, 600}, Caso{u"C"_s, 300}, Caso{u"R"_s, 300}}) {
        f.Flag = k.flag;
        GridBuffer b;
        b.setBands({Partitari::BandaMovimentiEP(f)});
        b.load(&c());
        EXPECT_EQ(b.topRowCount(), k.righe) << k.flag.toStdString();
    }
    // Every balance of a long ledger equals the sum of the rows before it, in the
    // order shown, whichever page holds it.
    f.CodSep = 0;
    GridBuffer b;
    // The sort is handed to the band itself, descending on "Dare". The flag is still "R" from the
    // loop above, so getting all 600 rows also shows that activity 0 sets no condition.
    b.setBands({Partitari::BandaMovimentiEP(f, {u"Dare"_s, true})});
    b.load(&c());
    Amount somma;
    QVector<GridRow> righe = b.topRows();
    ASSERT_EQ(righe.size(), 600);
    for (GridRow& r : righe) {
        // The expected balance is added up here from the two amount columns, independently of the
        // one the grid supplies. The empty side of each row has to count as zero for this to work.
        somma += GridBuffer::amountOf(r.value(u"Dare"_s)) - GridBuffer::amountOf(r.value(u"Avere"_s));
        // ASSERT stops at the first wrong row; since each balance builds on the one before, an
        // error would otherwise be reported again for the rows after it.
        ASSERT_EQ(GridBuffer::amountOf(r.value(u"Saldo"_s)), somma);
    }
    // Proves the descending order: 600 is a multiple of 3 and so a credit, which leaves 599 as the
    // largest debit.
    EXPECT_EQ(GridBuffer::amountOf(righe.front().value(u"Dare"_s)), E(599));
}

// --- the window ---------------------------------------------------------------------------

class frmPartitari_ : public Partitari_ {};

// The same two rows serve both ways of using the window: with the "HELP" tag a double click hands
// back the entry and closes, without it the double click tries to open the entry.
TEST_P(frmPartitari_, PickerModeAndEarlierYearRowsOpenNothing) {
    testa(2024, 5, QDate(2024, 6, 1));
    riga(2024, 5, 1, 10, 1, 1, u"D"_s, E(40), 7);
    testa(2025, 3, QDate(2025, 1, 10));
    riga(2025, 3, 1, 10, 1, 1, u"A"_s, E(10), 7);
    {
        // Closed without a choice: 0 and 0.
        auto f = apri();
        // The tag is set after the window is shown and before anything is done in it; it is what
        // turns the window into a picker.
        f->setProperty("Tag", u"HELP"_s);
        f->close();
        EXPECT_EQ(f->NumRegPN, 0);
        EXPECT_EQ(f->AnnoPN, 0);
    }
    auto f = apri();
    f->setProperty("Tag", u"HELP"_s);
    scegliCliFor(*f, 7);
    utente::clicca(f->findChild<QCheckBox*>(u"chkEserciziPrecedenti"_s));
    pulsante(*f, u"Trova"_s);
    Grid& g = *griglia(*f, "dbgEP");
    ASSERT_EQ(g.model().topRowCount(), 2);
    doppioClic(g, 0);
    // Number and year are both needed by whoever opened the picker, since a find over several
    // years can return the same number twice. Here a row of 2024 is a valid choice, although
    // outside the picker it opens nothing.
    EXPECT_EQ(f->NumRegPN, 5);
    EXPECT_EQ(f->AnnoPN, 2024);
    EXPECT_FALSE(f->isVisible());

    // Outside the picker: a row of 2024 opens nothing (no message of a missing
    // journal window either), a row of 2025 asks for the journal window.
    auto h = apri();
    scegliCliFor(*h, 7);
    utente::clicca(h->findChild<QCheckBox*>(u"chkEserciziPrecedenti"_s));
    pulsante(*h, u"Trova"_s);
    // Cleared so that silence after the first double click can be told from a message left by the
    // find.
    prompt->clear();
    Grid& gh = *griglia(*h, "dbgEP");
    doppioClic(gh, 0);
    EXPECT_TRUE(prompt->texts().isEmpty());
    doppioClic(gh, 1);
    // This test puts no ServiziFinestraPrimaNota in use, so the message stands for the attempt to
    // open the entry. The case where the window does open is in the test of the liquidations.
    EXPECT_EQ(prompt->last(),
              u"Apertura della registrazione di Prima Nota: funzione non disponibile in questa versione."_s);
}

TEST_P(frmPartitari_, RevenueOnlyUserAndExportOfThePanel) {
    // Cost centres are switched on first: with them on in both windows, the user's revenue flag is
    // the one thing that can explain the difference in the tab.
    Globale::Esercizio().GestCdC = true;
    Globale::Run().UtenteCorrente.FlSoloEntrate = true;
    auto f = apri();
    auto* tab = f->findChild<QTabWidget*>(u"tabPartitari"_s);
    EXPECT_FALSE(tab->isTabEnabled(frmPartitari::SchedaCdC));
    Globale::Run().UtenteCorrente.FlSoloEntrate = false;
    // A second window is opened because the flag is set before each one is built. The first stays
    // open and is used again below for the export.
    auto h = apri();
    EXPECT_TRUE(h->findChild<QTabWidget*>(u"tabPartitari"_s)->isTabEnabled(frmPartitari::SchedaCdC));
    // The toolbar by tab: "Salva" on the cost centres, "Espandi" on the liquidations.
    auto* barra = h->findChild<QToolBar*>(u"Toolbar"_s);
    h->findChild<QTabWidget*>(u"tabPartitari"_s)->setCurrentIndex(frmPartitari::SchedaCdC);
    EXPECT_TRUE(Globale::Pulsante(barra, u"Salva"_s)->isVisible());
    EXPECT_FALSE(Globale::Pulsante(barra, u"Espandi"_s)->isVisible());
    EXPECT_EQ(h->argomentoGuida(), 963965);

    // Export with nothing found: the warning; with the summary panel in view: nothing.
    tab->setCurrentIndex(frmPartitari::SchedaEP);
    prompt->clear();
    pulsante(*f, u"ExcelCSV"_s);
    EXPECT_EQ(prompt->last(), u"Nessun movimento trovato!"_s);
    tab->setCurrentIndex(frmPartitari::SchedaFinanziari);
    f->findChild<QTabWidget*>(u"tabPdcF"_s)->setCurrentIndex(frmPartitari::Riepilogo);
    prompt->clear();
    pulsante(*f, u"ExcelCSV"_s);
    EXPECT_TRUE(prompt->texts().isEmpty());
}

// --- the cost-centre ledger ------------------------------------------------------------

class CercaMovimentiCdC : public Partitari_ {
  protected:
    // Two rows of 2025 lie in branch 2 (2.5.1 with 100 in debit, 2.6.0 with 30 in credit), one
    // lies in branch 3, and one of 2024 lies on 2.5.1 again. The 999 of the last would spoil every
    // balance if the year weren't a condition.
    void SetUp() override {
        Partitari_::SetUp();
        if (IsSkipped()) return;
        Globale::Esercizio().GestCdC = true;
        // The search window of the centres answers the centre the test chose.
        auto p = std::make_unique<Pickers>();
        // The answer is read from scelto_ at the moment of the request, so a test can change it
        // after SetUp. The lambda holds a pointer to the fixture for that.
        p->add(Conti::Ricerche, [this](const QVariantMap& a) -> std::optional<QVariantMap> {
            // The same request key serves searches of several kinds, told apart by "HelpTipo"; any
            // kind but the centres gets no answer.
            if (a.value(u"HelpTipo"_s).toString() != u"TabCdC") return std::nullopt;
            return QVariantMap{
                {u"CodCdC1"_s, scelto_[0]}, {u"CodCdC2"_s, scelto_[1]}, {u"CodCdC3"_s, scelto_[2]}};
        });
        Seams::setPickers(std::move(p));
        testa(2025, 1, QDate(2025, 1, 10), u"Prima"_s);
        testa(2025, 2, QDate(2025, 2, 10), u"Seconda"_s);
        testa(2024, 9, QDate(2024, 5, 10), u"Vecchia"_s);
        cdc(2025, 1, 1, 2, 5, 1, u"D"_s, E(100));
        cdc(2025, 1, 2, 3, 1, 0, u"D"_s, E(50));
        cdc(2025, 2, 1, 2, 6, 0, u"A"_s, E(30));
        cdc(2024, 9, 1, 2, 5, 1, u"D"_s, E(999));
    }
    // Writes a cost-centre row of an entry, always on account 60.1.1, as these tests look only at
    // the centre. A level of 0 means the centre stops at the level above.
    void cdc(int anno, int numReg, int riga, int l1, int l2, int l3, const QString& segno, Amount importo) {
        c().exec(
            u"INSERT INTO PrimaNotaCdC (Anno, NumReg, Riga, Mastro, Conto, Partita, CodCdC1, CodCdC2, "
            u"CodCdC3, "
            u"Segno, Importo) VALUES (?, ?, ?, 60, 1, 1, ?, ?, ?, ?, ?)"_s,
            {anno, numReg, riga, l1, l2, l3, segno, importo});
    }
    static void scegliCdC(frmPartitari& f, int l1, int l2, int l3) {
        auto* u = f.findChild<ucoCdC*>(u"ucoCdC"_s);
        u->Livello1 = l1;
        u->Livello2 = l2;
        u->Livello3 = l3;
        u->Text(u"%1.%2.%3"_s.arg(l1).arg(l2).arg(l3));
    }
    // Opens the window, goes to the cost-centre tab, chooses the centre and finds. The tab has to
    // come first, because the toolbar's find works on the tab in view.
    std::unique_ptr<frmPartitari> trovati(int l1, int l2, int l3) {
        auto f = apri();
        f->findChild<QTabWidget*>(u"tabPartitari"_s)->setCurrentIndex(frmPartitari::SchedaCdC);
        scegliCdC(*f, l1, l2, l3);
        pulsante(*f, u"Trova"_s);
        return f;
    }
    // The centre of the row `i` picked with its cell button.
    void cambiaCentro(frmPartitari& f, int i, std::array<int, 3> centro) {
        // The answer must be in place before the cell button is clicked, since the picker reads it
        // during the click. The new centre then lives only in the grid, until "Salva" or the
        // closing of the window decides about it.
        scelto_ = centro;
        Grid& g = *griglia(f, "dbgCdC");
        GridRow r = g.model().topRow(i);
        g.setActiveCell(r, u"DesCdC"_s);
        g.events().clickCellButton(r, u"DesCdC"_s);
    }
    // Reads the centre from the table and not from the grid, to see what was really written. It
    // looks only in 2025, and an entry that isn't there gives an empty string.
    QString centroSalvato(int numReg, int riga) {
        db::Query q = c().query(
            u"SELECT CodCdC1, CodCdC2, CodCdC3 FROM PrimaNotaCdC WHERE Anno = 2025 AND NumReg = ? AND Riga = ?"_s,
            {numReg, riga});
        if (!q.next()) return {};
        return u"%1.%2.%3"_s.arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
    }
    std::array<int, 3> scelto_{};
};

TEST_P(CercaMovimentiCdC, TheCentreOrItsBranchInEntryOrderWithTheRunningBalance) {
    auto f = apri();
    f->findChild<QTabWidget*>(u"tabPartitari"_s)->setCurrentIndex(frmPartitari::SchedaCdC);
    pulsante(*f, u"Trova"_s);
    EXPECT_EQ(prompt->last(), u"Nessun centro di costo selezionato!"_s);

    // Levels 2 and 3 at 0: the whole branch 2 of the year.
    scegliCdC(*f, 2, 0, 0);
    prompt->clear();
    pulsante(*f, u"Trova"_s);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->last().toStdString();
    Grid& g = *griglia(*f, "dbgCdC");
    ASSERT_EQ(g.model().topRowCount(), 2);
    EXPECT_EQ(g.model().topRow(0).value(u"NumReg"_s).toInt(), 1);
    EXPECT_EQ(g.model().topRow(0).value(u"Descrizione"_s).toString(), u"Prima"_s);
    EXPECT_EQ(g.model().topRow(1).value(u"NumReg"_s).toInt(), 2);
    EXPECT_EQ(colonna(g, u"Saldo"_s), (QStringList{u"100,00"_s, u"70,00"_s}));
    // The debit row has a null "Avere", not a zero, so its text is empty.
    EXPECT_EQ(colonna(g, u"Avere"_s), (QStringList{QString(), u"30,00"_s}));

    // One centre; one with no rows.
    scegliCdC(*f, 2, 5, 1);
    pulsante(*f, u"Trova"_s);
    // With all three levels given the match is exact: 2.6.0 is in the same branch but is no longer
    // listed.
    EXPECT_EQ(g.model().topRowCount(), 1);
    scegliCdC(*f, 4, 0, 0);
    pulsante(*f, u"Trova"_s);
    EXPECT_EQ(prompt->last(), u"Nessun movimento trovato!"_s);
    EXPECT_FALSE(g.isVisible());
}

// A save goes through only if the row is still as the find read it. The first half shows the plain
// save, the second the conflict with a change made in between.
TEST_P(CercaMovimentiCdC, APickedCentreIsSavedUnlessTheRowChangedElsewhere) {
    auto f = trovati(2, 0, 0);
    cambiaCentro(*f, 0, {3, 1, 0});
    pulsante(*f, u"Salva"_s);
    EXPECT_EQ(centroSalvato(1, 1), u"3.1.0"_s);

    // Another user moves the second row after the find: its change is refused
    // and kept in the grid, the other user's stands.
    auto h = trovati(2, 0, 0);
    // Written directly to the table after the window has read 2.6.0, so the grid holds values that
    // are out of date without knowing it.
    c().exec(u"UPDATE PrimaNotaCdC SET CodCdC2 = 7 WHERE Anno = 2025 AND NumReg = 2"_s);
    // Row 0 is now entry 2: the first save moved entry 1 to branch 3, so the second find on branch
    // 2 lists one row.
    cambiaCentro(*h, 0, {3, 2, 0});
    pulsante(*h, u"Salva"_s);
    EXPECT_EQ(prompt->last(), GridBuffer::cambiataDaAltri());
    EXPECT_EQ(centroSalvato(2, 1), u"2.7.0"_s);
    EXPECT_TRUE(griglia(*h, "dbgCdC")->model().hasChanges());
}

// The question asks whether to cancel the changes, so the answers work the opposite way to a
// "save?" prompt: No writes them and Yes throws them away.
TEST_P(CercaMovimentiCdC, APendingChangeAtClosingIsWrittenOnNoAndDroppedOnYes) {
    for (Answer a : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(a == Answer::No ? "No" : "Yes");
        // Puts the row back on 2.5.1 before each pass. The pass with No leaves it on 2.6.0, where
        // the next find on 2.5.1 would no longer see it.
        c().exec(
            u"UPDATE PrimaNotaCdC SET CodCdC2 = 5, CodCdC3 = 1 WHERE Anno = 2025 AND NumReg = 1 AND Riga = 1"_s);
        auto f = trovati(2, 5, 1);
        cambiaCentro(*f, 0, {2, 6, 0});
        // The answer is laid down before close(), because the question comes up while the window
        // is closing.
        prompt->answer(a);
        f->close();
        EXPECT_EQ(prompt->last(), u"Vuoi annullare le modifiche in corso?"_s);
        EXPECT_EQ(centroSalvato(1, 1), a == Answer::No ? u"2.6.0"_s : u"2.5.1"_s);
    }
}

TEST_P(CercaMovimentiCdC, BalancesPastTheFirstPageFromTheEndAndAfterAReSort) {
    // 300 rows of 1..300 euro in Dare on one third-level centre: balances are sums 1..n.
    testa(2025, 3, QDate(2025, 3, 10), u"Molte"_s);
    db::Transaction t(c());
    // Row i carries i euro, so the balance at index n must be the sum 1 to n + 1. The 300 rows
    // together give 300 * 301 / 2 = 45150.
    for (int i = 1; i <= 300; ++i) cdc(2025, 3, i, 5, 1, 1, u"D"_s, E(i));
    t.commit();
    auto f = trovati(5, 0, 0);
    Grid& g = *griglia(*f, "dbgCdC");
    auto saldo = [&](int i) { return GridBuffer::amountOf(g.model().topRow(i).value(u"Saldo"_s)); };
    ASSERT_EQ(g.model().topRowCount(), 300);
    // The last row first (read from the end), then one past the first page.
    EXPECT_EQ(saldo(299), E(45150));
    // Index 150 is the row of 151 euro: 151 * 152 / 2 = 11476. Asked right after the last row, it
    // shows that a balance doesn't depend on the rows having been read from the top.
    EXPECT_EQ(saldo(150), E(151 * 152 / 2));
    EXPECT_EQ(saldo(127), E(128 * 129 / 2));

    // Sorted on "Dare" twice: descending, the balance follows the order shown.
    cliccaIntestazione(g, u"Dare"_s);
    // The first click sorts ascending and the second turns it round.
    cliccaIntestazione(g, u"Dare"_s);
    EXPECT_EQ(g.view()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    ASSERT_EQ(g.model().topRowCount(), 300);
    EXPECT_EQ(g.model().topRow(0).value(u"Riga"_s).toInt(), 300);
    // The two largest amounts now lead: 300 + 299 = 599. In the ascending order the same place
    // would show 1 + 2 = 3, while the last balance is 45150 either way.
    EXPECT_EQ(saldo(1), E(599));
    EXPECT_EQ(saldo(299), E(45150));
}

TEST_P(CercaMovimentiCdC, WithoutTheModifyRightNoSaveAndReadOnlyCells) {
    // The rights are kept on the connection cnDitte, not on the one the journal rows are written
    // to.
    db::Connection& d = *Globale::Run().cnDitte;
    db::RecordWriter(d, u"Procedure"_s)
        .set(u"Procedura"_s, u"mnuPartitari"_s)
        .set(u"Descrizione"_s, u"Partitari"_s)
        .set(u"Administrator"_s, false)
        .insert();
    // The user may view the window and nothing else. The name in this row has to match the current
    // user set below, or the rights wouldn't concern them.
    db::RecordWriter(d, u"ProcedureUtenti"_s)
        .set(u"Procedura"_s, u"mnuPartitari"_s)
        .set(u"Utente"_s, u"ROSSI"_s)
        .set(u"Azienda"_s, 0)
        .set(u"FlVisualizza"_s, true)
        .set(u"FlInserisci"_s, false)
        .set(u"FlModifica"_s, false)
        .set(u"FlElimina"_s, false)
        .set(u"FlStampa"_s, false)
        .insert();
    // Name and administrator flag are changed before the window is opened, so that it is built for
    // this user.
    Globale::Run().UtenteCorrente.Nome = u"ROSSI"_s;
    Globale::Run().UtenteCorrente.FlAdmin = false;
    auto f = trovati(2, 0, 0);
    auto* barra = f->findChild<QToolBar*>(u"Toolbar"_s);
    EXPECT_FALSE(Globale::Pulsante(barra, u"Salva"_s)->isVisible());
    Grid& g = *griglia(*f, "dbgCdC");
    GridRow r = g.model().topRow(0);
    // These three columns are the ones a user with the right to modify could change in this grid.
    for (const QString& k : {u"DesCdC"_s, u"CodCdR"_s, u"CodUPB"_s})
        EXPECT_FALSE(modificabile(g, r, k)) << k.toStdString();
    // The cell button picks nothing either.
    cambiaCentro(*f, 0, {3, 1, 0});
    // The click on the cell button had an answer waiting, 3.1.0, so an unchanged grid means the
    // click itself was turned down.
    EXPECT_FALSE(g.model().hasChanges());
    EXPECT_EQ(centroSalvato(1, 1), u"2.5.1"_s);
}

// --- the liquidations and registrations of a party ------------------------------------

// The windows a double click opens, as they are asked.
struct Aperture : ServiziOrdini, ServiziFinestraPrimaNota {
    // The requests in the order they arrive, each with a letter code: "M" and "R" with series and
    // number, "PN" with the number of the entry.
    QStringList aperte;
    // The totals and the two Imposta calls aren't watched by the test, so they return nothing and
    // do nothing.
    std::optional<Amount> TotaleMandato(int, int, int, bool) override { return {}; }
    std::optional<Amount> TotaleReversale(int, int, int, bool) override { return {}; }
    void ApriMandato(int Serie, int NumReg) override { aperte << u"M %1/%2"_s.arg(Serie).arg(NumReg); }
    void ApriReversale(int Serie, int NumReg) override { aperte << u"R %1/%2"_s.arg(Serie).arg(NumReg); }
    void ImpostaTravaso(db::Connection&, bool, int, int, int, qint64, const QString&) override {}
    void ImpostaAnagrafica(db::Connection&, bool, int, int, int, int) override {}
    void Apri(int NumReg) override { aperte << u"PN %1"_s.arg(NumReg); }
};

class CercaLiquidazioni : public Partitari_ {
  protected:
    // Party 7 in 2025: entry 2024/1 liquidated and settled in 2024; 2024/2
    // liquidated 100 and settled 40 by an order of 2024; 2024/3 settled in 2025 by
    // an order row on the residue carried from its commitment; 2025/4 registers an
    // assessment row collected in 2025; 2025/5 is another party's.
    void SetUp() override {
        Partitari_::SetUp();
        if (IsSkipped()) return;
        documento(u"Impegni"_s, 2024, 1, {});
        // Commitment 10 of 2025 carries on number 1 of the year before. Through this link an order
        // of 2025 can settle an entry that was liquidated on the commitment of 2024.
        documento(u"Impegni"_s, 2025, 10, 1);
        documento(u"Accertamenti"_s, 2025, 20, {});
        rigaDocumento(u"ImpegniRighe"_s, 2024, 1, u"U"_s);
        rigaDocumento(u"ImpegniRighe"_s, 2025, 10, u"U"_s);
        rigaDocumento(u"AccertamentiRighe"_s, 2025, 20, u"E"_s);
        testa(2024, 1, QDate(2024, 1, 15), u"Saldata"_s);
        testa(2024, 2, QDate(2024, 2, 1), u"Aperta"_s);
        testa(2024, 3, QDate(2024, 3, 1), u"Residuo"_s);
        testa(2025, 4, QDate(2025, 3, 1), u"Registrazione"_s);
        testa(2025, 5, QDate(2025, 3, 2), u"Altri"_s);
        // The last two amounts are the value of the entry and what has been settled of it: 100 of
        // 100 for the first, 40 of 100 for the second, 50 of 50 for the third.
        fin(2024, 1, u"I"_s, 1, E(100), E(100));
        fin(2024, 2, u"I"_s, 1, E(100), E(40));
        fin(2024, 3, u"I"_s, 1, E(50), E(50));
        fin(2025, 4, u"A"_s, 20, E(80), {});
        fin(2025, 5, u"A"_s, 20, E(10), {}, 8);
        ordine(u"Mandati"_s, 2024, 9, QDate(2024, 5, 1), u"I"_s, 2024, 1, 2024, 2, E(40));
        // The order points to commitment 2025/10 while the entry it settles, 2024/3, points to
        // 2024/1. The two meet only through the carried residue, which is the case band 2 is for.
        ordine(u"Mandati"_s, 2025, 5, QDate(2025, 2, 1), u"I"_s, 2025, 10, 2024, 3, E(50));
        ordine(u"Reversali"_s, 2025, 6, QDate(2025, 4, 1), u"A"_s, 2025, 20, 2025, 4, E(80));
    }
    // The table name is joined into the text because a placeholder can stand only for a value; the
    // values themselves are bound.
    void documento(const QString& t, int anno, int numReg, QVariant numRegRes) {
        c().exec(u"INSERT INTO "_s + t + u" (Anno, NumReg, NumRegRes) VALUES (?, ?, ?)"_s,
                 {anno, numReg, numRegRes});
    }
    // Always row 1 of the document, on chapter 1.1.1 with item 0. The rows written by fin and
    // ordine point to this same progressive number.
    void rigaDocumento(const QString& t, int anno, int numReg, const QString& tipo) {
        c().exec(u"INSERT INTO "_s + t +
                     u" (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce) "
                     u"VALUES (?, ?, 1, ?, 1, 1, 1, 0)"_s,
                 {anno, numReg, tipo});
    }
    // A financial row of an entry on a commitment ("I") or assessment ("A") row.
    void fin(int anno, int numReg, const QString& lato, int doc, Amount importo, QVariant saldato,
             int cliFor = 7) {
        // A row points either to a commitment or to an assessment, so only the three columns of
        // one side are named and the other three are left out of the insert.
        const QString colonne =
            lato == u"I"_s ? u"Impegno, AnnoI, ProgressivoI"_s : u"Accertamento, AnnoA, ProgressivoA"_s;
        // The year of the document follows from its number: commitment 1 is of 2024 and the others
        // used here are of 2025. A settled amount not given is passed as a null Amount, which
        // means nothing settled yet and is not the same as 0.
        c().exec(
            u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, CliFor, NumDoc, Importo, ImportoSaldato, "_s +
                colonne + u") VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, 1)"_s,
            {anno, numReg, cliFor, numReg, importo,
             saldato.isValid() ? saldato : QVariant(QMetaType::fromType<Amount>()), doc,
             lato == u"I"_s ? (doc == 1 ? 2024 : 2025) : 2025});
    }
    // An order of party 7 with one row on a commitment or assessment row, settling an entry.
    void ordine(const QString& t, int anno, int numReg, const QDate& data, const QString& lato, int annoDoc,
                int doc, int annoPN, int numRegPN, Amount importo) {
        c().exec(u"INSERT INTO "_s + t +
                     u" (Anno, Serie, NumReg, DataReg, CliFor, Descrizione) VALUES (?, 1, ?, ?, 7, ?)"_s,
                 {anno, numReg, data, t + u" "_s + QString::number(numReg)});
        const QString colonne =
            lato == u"I"_s ? u"Impegno, AnnoI, ProgressivoI"_s : u"Accertamento, AnnoA, ProgressivoA"_s;
        c().exec(u"INSERT INTO "_s + t + u"Righe (Anno, Serie, NumReg, "_s + colonne +
                     u", AnnoPN, NumRegPN, Importo) VALUES (?, 1, ?, ?, ?, 1, ?, ?, ?)"_s,
                 {anno, numReg, doc, annoDoc, annoPN, numRegPN, importo});
    }
    // The liquidations tab has its own party control; the one filled by scegliCliFor belongs to
    // the account ledger.
    static void scegliParte(frmPartitari& f, int codice) {
        auto* u = f.findChild<ucoCliFor*>(u"ucoCliForLiq"_s);
        u->Codice = codice;
        u->Text(u"Rossi Srl"_s);
    }
    std::unique_ptr<frmPartitari> scheda() {
        auto f = apri();
        f->findChild<QTabWidget*>(u"tabPartitari"_s)->setCurrentIndex(frmPartitari::SchedaLiquidazioni);
        return f;
    }
    // The order numbers of the child rows of a band under the top row `i`.
    static QList<int> figli(Grid& g, int i, int banda) {
        QList<int> n;
        // Asking for the children is also what reads them, when they haven't been read yet, so the
        // first call in a test has an effect on the grid.
        for (const GridRow& r : g.model().topRow(i).children(banda)) n << r.value(u"NumReg"_s).toInt();
        return n;
    }
    // Numbers without the year are enough here, since the entries of this fixture have different
    // numbers across both years.
    static QList<int> numeri(Grid& g) {
        QList<int> n;
        for (int i = 0; i < g.model().topRowCount(); ++i) n << g.model().topRow(i).value(u"NumReg"_s).toInt();
        return n;
    }
};

TEST_P(CercaLiquidazioni, OpenOrSettledThisYearWithTheOrdersOfTheYearAsChildRows) {
    // A 2024 liquidation with nothing settled yet (no settled amount at all) is open.
    testa(2024, 7, QDate(2024, 4, 1), u"Mai saldata"_s);
    fin(2024, 7, u"I"_s, 1, E(30), {});
    auto f = scheda();
    pulsante(*f, u"Trova"_s);
    EXPECT_EQ(prompt->last(), u"Nessuna anagrafica selezionata!"_s);

    scegliParte(*f, 7);
    prompt->clear();
    pulsante(*f, u"Trova"_s);
    EXPECT_TRUE(prompt->texts().isEmpty()) << prompt->last().toStdString();
    Grid& g = *griglia(*f, "dbgLiquidazioni");
    ASSERT_TRUE(g.isVisible());
    // 2024/1 settled in 2024 is not listed, nor the other party's row.
    ASSERT_EQ(numeri(g), (QList<int>{2, 3, 7, 4}));
    EXPECT_FALSE(g.view()->isExpanded(g.model().topRow(0).index()));
    GridRow aperta = g.model().topRow(0);
    // 100 liquidated less 40 settled leaves 60.
    EXPECT_EQ(GridBuffer::amountOf(aperta.value(u"DaSaldare"_s)), E(60));
    EXPECT_EQ(aperta.cellAppearance(u"DaSaldare"_s), u"Avere"_s);
    // The settled amount of this entry is null and has to count as zero: 30 - 0 = 30. A plain SQL
    // subtraction with a null would give null.
    EXPECT_EQ(GridBuffer::amountOf(g.model().topRow(2).value(u"DaSaldare"_s)), E(30));
    // A registration on an assessment takes the debit look, whereas the liquidation in the first
    // row has the credit look.
    EXPECT_EQ(g.model().topRow(3).cellAppearance(u"Importo"_s), u"Dare"_s);

    // The 2024 order that settled 2024/2 is no child row; the 2025 order on the
    // carried residue is 2024/3's in band 2; the collection of 2025/4 in band 4.
    EXPECT_TRUE(figli(g, 0, Partitari::BandaMandatiPN).isEmpty());
    // The first parent asked read the child rows of its whole page.
    EXPECT_TRUE(g.model().topRow(3).data()->childrenLoaded);
    EXPECT_EQ(figli(g, 1, Partitari::BandaMandatiPN2), (QList<int>{5}));
    EXPECT_TRUE(figli(g, 1, Partitari::BandaMandatiPN).isEmpty());
    // Entry 2024/7 lies on the same commitment as 2024/3, whose residue order 5 has paid. The
    // order must not appear here, so the match has to go by the entry settled and not by the
    // commitment alone.
    EXPECT_TRUE(figli(g, 2, Partitari::BandaMandatiPN2).isEmpty());
    EXPECT_EQ(figli(g, 3, Partitari::BandaReversaliPN), (QList<int>{6}));
    EXPECT_TRUE(figli(g, 3, Partitari::BandaMandatiPN3).isEmpty());
    GridRow ordine = g.model().topRow(1).children(Partitari::BandaMandatiPN2).front();
    EXPECT_EQ(GridBuffer::amountOf(ordine.value(u"Importo"_s)), E(50));
    // "Progr." only for the administrator of the program.
    EXPECT_TRUE(g.model().buffer().columnHidden(Partitari::BandaMandatiPN2, u"Progressivo"_s));
}

TEST_P(CercaLiquidazioni, DatesBoundEntriesAndOrdersEachAloneAndTheAccountItsChapter) {
    auto f = scheda();
    scegliParte(*f, 7);
    Grid& g = *griglia(*f, "dbgLiquidazioni");
    auto* al = f->findChild<ucoData*>(u"ucoDataAlLiq"_s);
    auto* dal = f->findChild<ucoData*>(u"ucoDataDalLiq"_s);
    // Up to January 2025: the entries of 2024, and not the order of February.
    al->Text(u"31/01/2025"_s);
    pulsante(*f, u"Trova"_s);
    // Entry 2025/4 is dated 1 March 2025 and falls out. Entry 2024/3 stays listed although the
    // order that settled it is past the date, because the entries and the orders are each held
    // against the date on their own.
    ASSERT_EQ(numeri(g), (QList<int>{2, 3}));
    EXPECT_TRUE(figli(g, 1, Partitari::BandaMandatiPN2).isEmpty());
    // From March 2024: 2024/3 and 2025/4 with their orders.
    al->Text(QString());
    dal->Text(u"01/03/2024"_s);
    pulsante(*f, u"Trova"_s);
    // The lower date is included: 2024/3 is dated exactly 1 March 2024 and stays, 2024/2 of 1
    // February goes.
    ASSERT_EQ(numeri(g), (QList<int>{3, 4}));
    EXPECT_EQ(figli(g, 0, Partitari::BandaMandatiPN2), (QList<int>{5}));
    EXPECT_EQ(figli(g, 1, Partitari::BandaReversaliPN), (QList<int>{6}));

    // The expenditure chapter alone: its liquidations only, no account column.
    dal->Text(QString());
    auto* conto = f->findChild<ucoPdcF*>(u"ucoPdcFLiq"_s);
    conto->Tipo = u"U"_s;
    conto->Titolo = conto->Categoria = conto->Capitolo = 1;
    conto->Voce = 0;
    conto->Text(u"U 1.1.1"_s);
    pulsante(*f, u"Trova"_s);
    // With the dates cleared again, 2025/4 is left out by the chapter: its assessment row is of
    // type "E", while the chosen chapter is of type "U".
    EXPECT_EQ(numeri(g), (QList<int>{2, 3}));
    EXPECT_FALSE(g.model().visibleColumns(0).contains(u"DesPdcF"_s));
    // An item of the chapter: the rows on the chapter itself are not on it.
    conto->Voce = 2;
    prompt->clear();
    pulsante(*f, u"Trova"_s);
    EXPECT_EQ(prompt->last(), u"Nessun movimento trovato!"_s);
    EXPECT_FALSE(g.isVisible());
}

TEST_P(CercaLiquidazioni, DoubleClicksOpenTheEntryOfTheYearOrTheOrder) {
    // One object plays both services, so the openings of orders and of entries end up in one list
    // and their order can be compared.
    auto aperture = std::make_shared<Aperture>();
    // Both registrations are named variables, so they last until the end of the test, and they are
    // made before the window is opened.
    Servizi::InUso<ServiziOrdini> ordini(aperture);
    Servizi::InUso<ServiziFinestraPrimaNota> pn(aperture);
    auto f = scheda();
    scegliParte(*f, 7);
    pulsante(*f, u"Trova"_s);
    Grid& g = *griglia(*f, "dbgLiquidazioni");
    ASSERT_EQ(g.model().topRowCount(), 3);
    // Takes a row of any band, unlike doppioClic, which counts top rows. The cell is scrolled into
    // view first because the click needs a point inside the viewport, and the rectangle is read
    // again at each call, since expanding rows moves those below.
    auto doppio = [&](const GridRow& r) {
        QModelIndex i = r.index(u"DataReg"_s);
        ASSERT_TRUE(i.isValid());
        g.view()->scrollTo(i);
        QTest::mouseDClick(g.view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                           g.view()->visualRect(i).center());
        utente::attendi();
    };
    doppio(g.model().topRow(0));  // an entry of 2024: nothing
    doppio(g.model().topRow(2));
    // The child rows have no place on the screen while their parent is collapsed, so both parents
    // are expanded before the orders are clicked.
    g.view()->expand(g.model().topRow(1).index());
    g.view()->expand(g.model().topRow(2).index());
    doppio(g.model().topRow(1).children(Partitari::BandaMandatiPN2).front());
    doppio(g.model().topRow(2).children(Partitari::BandaReversaliPN).front());
    // The whole list is compared: the entry of 2024 left no trace, and a double click on an order
    // didn't also open the entry above it.
    EXPECT_EQ(aperture->aperte, (QStringList{u"PN 4"_s, u"M 1/5"_s, u"R 1/6"_s}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, CercaLiquidazioni, SORVANE_BOTH_KINDS, KindName());

// --- the status of a financial chapter ------------------------------------------------

class SituazioneCapitolo : public Partitari_ {
  protected:
    // Adds an expenditure chapter 1.1 with the given number and item; item 0 is the chapter
    // itself.
    void cap(int capitolo, int voce) {
        c().exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
            u"VALUES "
            u"('U', 1, 1, ?, ?, 'Spese', 'A')"_s,
            {capitolo, voce});
    }
    static QString testo(frmPartitari& f, const char* nome) {
        return f.findChild<QLineEdit*>(QString::fromLatin1(nome))->text();
    }
};

// The amounts go down step by step so that each difference on the panel is distinct from its
// neighbours: 1000 forecast, 600 committed, 400 liquidated, 300 ordered, 100 paid. The amounts sit
// on item 1, while the first find asks for the whole chapter.
TEST_P(SituazioneCapitolo, PanelSumsAndListsOfAnExpenditureChapter) {
    cap(1, 0);
    cap(1, 1);
    cap(1, 2);
    c().exec(
        u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) VALUES "
        u"(2025, 'U', 1, 1, 1, 1, ?, ?)"_s,
        {E(1000), E(1000)});
    c().exec(
        u"INSERT INTO Impegni (Anno, NumReg, FlResiduo, Stato, DataReg, Descrizione) VALUES "
        u"(2025, 1, 0, 'P', ?, 'Forniture')"_s,
        {QDate(2025, 2, 1)});
    c().exec(
        u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataImp, "
        u"Impegnato) VALUES (2025, 1, 1, 'U', 1, 1, 1, 1, ?, ?)"_s,
        {QDate(2025, 2, 1), E(600)});
    // Liquidated 400 by the journal, ordered 300, of which 100 paid (posted).
    c().exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) VALUES (2025, 1, ?), (2025, 2, ?)"_s,
             {QDate(2025, 3, 1), QDate(2025, 4, 1)});
    c().exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoI, Impegno, ProgressivoI) VALUES "
        u"(2025, 1, 1, ?, 2025, 1, 1)"_s,
        {E(400)});
    c().exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg) VALUES (2025, 1, 1, ?), (2025, 1, 2, ?)"_s,
             {QDate(2025, 3, 5), QDate(2025, 3, 6)});
    // Two orders on the same commitment row, 100 + 200 = 300. Only the first is paid below.
    c().exec(
        u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, Importo, AnnoI, Impegno, ProgressivoI) VALUES "
        u"(2025, 1, 1, ?, 2025, 1, 1), (2025, 1, 2, ?, 2025, 1, 1)"_s,
        {E(100), E(200)});
    // A payment is a financial row that names the order by year, series and number, where the
    // liquidation above names the commitment row instead.
    c().exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Importo, AnnoM, SerieM, Mandato) VALUES "
        u"(2025, 2, 1, ?, 2025, 1, 1)"_s,
        {E(100)});
    // A journal row classified on item 2 of the chapter.
    c().exec(
        u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Tipo, Titolo, Categoria, "
        u"Capitolo, Voce, Segno, Importo) VALUES (2025, 1, 1, 10, 1, 1, 'U', 1, 1, 1, 2, 'D', ?)"_s,
        {E(400)});

    auto f = apri();
    auto* tab = f->findChild<QTabWidget*>(u"tabPartitari"_s);
    // The tab is reached by a click on the tab bar; the next line makes sure the click landed,
    // since everything after it depends on being on this tab.
    utente::clicca(tab->tabBar(), tab->tabBar()->tabRect(frmPartitari::SchedaFinanziari).center());
    ASSERT_EQ(tab->currentIndex(), frmPartitari::SchedaFinanziari);
    pulsante(*f, u"Trova"_s);
    EXPECT_EQ(prompt->last(), u"Nessun conto selezionato!"_s);

    // The chapter alone covers all its items.
    auto* conto = f->findChild<ucoPdcF*>(u"ucoPdcF"_s);
    conto->Tipo = u"U"_s;
    conto->Titolo = conto->Categoria = conto->Capitolo = 1;
    conto->Voce = 0;
    conto->Text(u"U 1.1.1"_s);
    pulsante(*f, u"Trova"_s);
    auto* interne = f->findChild<QTabWidget*>(u"tabPdcF"_s);
    ASSERT_TRUE(interne->isVisible());
    EXPECT_EQ(interne->currentIndex(), frmPartitari::Riepilogo);
    // Forecast less committed: 1000 - 600 = 400. The next three follow the same chain: 600 - 400 =
    // 200 still to liquidate, 400 - 300 = 100 still to order, 300 - 100 = 200 ordered but not
    // paid.
    EXPECT_EQ(testo(*f, "txtDispPrevisione"), u"€ 400,00"_s);
    EXPECT_EQ(testo(*f, "txtDispImpAcc"), u"€ 200,00"_s);
    EXPECT_EQ(testo(*f, "txtDispLiqReg"), u"€ 100,00"_s);
    EXPECT_EQ(testo(*f, "txtDispOrdRis"), u"€ 200,00"_s);
    // Liquidated less paid, 400 - 100 = 300, passing over the orders. The next one is committed
    // less paid, 600 - 100 = 500.
    EXPECT_EQ(testo(*f, "txtImpAccDaPagRis"), u"€ 300,00"_s);
    EXPECT_EQ(testo(*f, "txtResiduiFinali"), u"€ 500,00"_s);
    EXPECT_EQ(testo(*f, "txtDispPagVer"), QString());
    EXPECT_EQ(f->findChild<QLineEdit*>(u"txtPrevisione"_s)->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(f->findChild<QLabel*>(u"lblImpAccDaPagRis"_s)->text(), u"Impegni Liquidati da Pagare"_s);
    EXPECT_TRUE(f->findChild<QLineEdit*>(u"txtImpPerLiq"_s)->isVisible());
    // The lists: tabs by rows.
    EXPECT_TRUE(interne->isTabEnabled(frmPartitari::Impegni));
    EXPECT_FALSE(interne->isTabEnabled(frmPartitari::Accertamenti));
    EXPECT_TRUE(interne->isTabEnabled(frmPartitari::Mandati));
    EXPECT_FALSE(interne->isTabEnabled(frmPartitari::Reversali));
    EXPECT_TRUE(interne->isTabEnabled(frmPartitari::PrimaNota));
    EXPECT_FALSE(interne->isTabEnabled(frmPartitari::Variazioni));
    EXPECT_EQ(griglia(*f, "dbgMandati")->model().topRowCount(), 2);
    // The one row is the journal row on item 2, listed because the whole chapter was asked for.
    // The rows of PrimaNotaFin count in the sums of the panel but not in this list.
    EXPECT_EQ(griglia(*f, "dbgF")->model().topRowCount(), 1);

    // Item 1 alone: the journal row of item 2 is no longer listed.
    conto->Voce = 1;
    pulsante(*f, u"Trova"_s);
    EXPECT_FALSE(interne->isTabEnabled(frmPartitari::PrimaNota));
    // The commitment row is on item 1 and stays, so the journal tab went off because of the item
    // and not because the find came back empty.
    EXPECT_TRUE(interne->isTabEnabled(frmPartitari::Impegni));
}

// The cases of a TEST_P suite run only if the suite is instantiated, and a derived fixture doesn't
// inherit this from its base. A new fixture class with TEST_P cases needs a line of its own.
INSTANTIATE_TEST_SUITE_P(Kinds, CercaMovimentiEP, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, frmPartitari_, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, CercaMovimentiCdC, SORVANE_BOTH_KINDS, KindName());
INSTANTIATE_TEST_SUITE_P(Kinds, SituazioneCapitolo, SORVANE_BOTH_KINDS, KindName());

}  // namespace
