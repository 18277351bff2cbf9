// Shared controls: toolbar buttons and their rights, the grid toolbar, the date and
// amount inputs, the multi-column combo, window centring and account cells.

#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/values/TestoEuro.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Caselle.h"
#include "common/widgets/ComboColonne.h"
#include "common/widgets/DescrizioniConti.h"
#include "common/widgets/Grid.h"
#include "common/widgets/ucoData.h"
#include "common/widgets/ucoToolbar.h"
#include "common/widgets/ucoValuta.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

namespace {

// The widget tests need one QApplication per process; googletest runs this before the first test.
// An application that already exists is kept.
class QtControlli : public ::testing::Environment {
  public:
    void SetUp() override {
        // QApplication keeps references to argc and argv for as long as it lives, so they are
        // static and outlast this call.
        static int argc = 1;
        static char name[] = "sorvane_controlli_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) new QApplication(argc, argv);
    }
};
// The variable exists for its initialiser, which registers the environment before main runs the
// tests. Googletest takes ownership and deletes the object.
const auto* const kAmbienteQtControlli = ::testing::AddGlobalTestEnvironment(new QtControlli);

// --- toolbar buttons ---------------------------------------------------------------

TEST(AggiungiPulsante, KindWithoutItsRightAddsTheButtonHidden) {
    QToolBar barra;
    claAutorizzazione a;
    // Kind 3 reads this right; without it the button is added but hidden, so code that looks it up
    // does not have to handle a missing one.
    a.FlElimina = false;
    QAction* p = Globale::AggiungiPulsante(&barra, QStringLiteral("Nuovo"), QStringLiteral("Nuovo"),
                                           QStringLiteral("Nuovo"), QStringLiteral("Nuovo"), a, 3);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Globale::Pulsante(&barra, QStringLiteral("Nuovo")), p);  // still found by key
    EXPECT_FALSE(p->isVisible());
    // Captions are brought to 14 characters: Nuovo has 5 and gets 9 blanks, while the longer text
    // is cut after its fourteenth character.
    EXPECT_EQ(p->text(), QStringLiteral("Nuovo         "));
    EXPECT_EQ(Globale::Didascalia14(QStringLiteral("Conferma la registrazione")),
              QStringLiteral("Conferma la re"));
}

TEST(AggiungiPulsante, EachKindFollowsItsRight) {
    struct Caso {
        int tipo;
        bool claAutorizzazione::*diritto;  // the right the kind reads; null: none
        bool visibileSenza;                // visible with every right off
    };
    // Kinds 5 and 9 read no right, yet 5 is shown and 9 is hidden.
    const Caso casi[] = {
        {0, &claAutorizzazione::FlVisualizza, false},    {1, &claAutorizzazione::flInserisci, false},
        {2, &claAutorizzazione::FlModifica, false},      {3, &claAutorizzazione::FlElimina, false},
        {4, &claAutorizzazione::FlStampa, false},        {5, nullptr, true},
        {6, &claAutorizzazione::FlAdministrator, false}, {9, nullptr, false},
    };
    for (const Caso& c : casi) {
        QToolBar barra;
        claAutorizzazione nessuno{false, false, false, false, false, false};
        EXPECT_EQ(Globale::AggiungiPulsante(&barra, "K", "K", "K", {}, nessuno, c.tipo)->isVisible(),
                  c.visibileSenza)
            << "tipo " << c.tipo;
        // With just its own right on, the button must show, which proves that the kind reads that
        // flag and not a neighbouring one.
        if (c.diritto) {
            claAutorizzazione uno = nessuno;
            uno.*c.diritto = true;
            EXPECT_TRUE(Globale::AggiungiPulsante(&barra, "J", "J", "J", {}, uno, c.tipo)->isVisible())
                << "tipo " << c.tipo;
        }
    }
}

// --- grid toolbar ------------------------------------------------------------------------

TEST(ucoToolbar, ButtonsByKeyWithoutGrid) {
    ucoToolbar tb;
    tb.ButtonNuovo(true);
    // A key already present is not added twice: the bar ends with two buttons, Nuovo and Stampa.
    tb.ButtonNuovo(true);
    tb.ButtonCustomAdd(QStringLiteral("Stampa"));
    tb.ButtonElimina(false);  // absent: nothing happens
    tb.ButtonHidden(QStringLiteral("Assente"));
    ASSERT_EQ(tb.barra()->actions().size(), 2);
    EXPECT_EQ(tb.pulsante(QStringLiteral("Stampa"))->text(), QStringLiteral("Stampa        "));
    EXPECT_EQ(tb.pulsante(QStringLiteral("Nuovo"))->toolTip(), QStringLiteral("Inserisci una nuova riga"));

    QSignalSpy spy(&tb, &ucoToolbar::ButtonClick);
    tb.pulsante(QStringLiteral("Nuovo"))->trigger();
    ASSERT_EQ(spy.count(), 1);
    // The signal carries the key and not the caption, which is padded with blanks.
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("Nuovo"));
}

// A toolbar bound to a real grid over a small file database, so that a press can be followed from
// the button through the grid to the table.
class ucoToolbarGriglia : public ::testing::Test {
  protected:
    void SetUp() override {
        db_ = std::make_unique<testing_db::ScratchDb>(DbKind::File);
        conn_ = db_->connect();
        // identityColumn supplies the whole definition of Id, name included, because its syntax
        // depends on the dialect.
        conn_->exec(QStringLiteral("CREATE TABLE Voci (%1, Nome VARCHAR(20))")
                        .arg(conn_->dialect().identityColumn(QStringLiteral("Id"))));
        conn_->exec(QStringLiteral("INSERT INTO Voci (Nome) VALUES ('UNO')"));
        conn_->exec(QStringLiteral("INSERT INTO Voci (Nome) VALUES ('DUE')"));
        GridBand b;
        b.key = QStringLiteral("Voci");
        b.select = QStringLiteral("SELECT Id, Nome FROM Voci");
        b.orderBy = QStringLiteral("Id");
        b.table = QStringLiteral("Voci");
        b.keyColumns = {QStringLiteral("Id")};
        b.identityColumn = QStringLiteral("Id");
        b.columns = {GridColumn(QStringLiteral("Nome"), QStringLiteral("Nome"), 20)};
        grid_.setBands({b});
        Globale::ImpostaGriglia(grid_, true);
        grid_.load(*conn_);
        tb_.UltraGrid(&grid_);
        tb_.ButtonNuovo(true);
        tb_.ButtonElimina(true);
        tb_.ButtonConferma(true);
    }
    // Counts in the table and not in the grid, so the tests see what was really written.
    qint64 righe() { return conn_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Voci")); }

    UseScriptedPrompt prompt_;
    // Members are destroyed in reverse order: toolbar, grid, connection, database. A user thus
    // goes before what it uses, so keep this order when adding a field.
    std::unique_ptr<testing_db::ScratchDb> db_;
    std::unique_ptr<db::Connection> conn_;
    Grid grid_;
    ucoToolbar tb_;
};

TEST_F(ucoToolbarGriglia, EliminaOnAChangedRowOnlyUndoesTheChanges) {
    QSignalSpy spy(&tb_, &ucoToolbar::ButtonClick);
    GridRow r = grid_.model().topRow(0);
    grid_.setActiveCell(r, QStringLiteral("Nome"));
    // The row now has an unsaved change, so the first press of Elimina takes it back to UNO, with
    // no deletion and no event.
    r.setValue(QStringLiteral("Nome"), QStringLiteral("TRE"));
    tb_.premi(QStringLiteral("Elimina"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(righe(), 2);
    EXPECT_EQ(grid_.model().topRow(0).value(QStringLiteral("Nome")).toString(), QStringLiteral("UNO"));

    // Without changes the row is deleted after the grid's question, then the event.
    prompt_->answer(Answer::Yes);
    tb_.premi(QStringLiteral("Elimina"));
    EXPECT_EQ(righe(), 1);
    ASSERT_EQ(spy.count(), 1);

    grid_.clearActive();
    tb_.premi(QStringLiteral("Elimina"));  // no active row: nothing, no event
    EXPECT_EQ(spy.count(), 1);
}

// Nuovo makes the new row the active one, still marked as new. Conferma writes it, so the two rows
// in the table become three, and leaves no row active.
TEST_F(ucoToolbarGriglia, NuovoAndConfermaWriteThroughTheGrid) {
    tb_.premi(QStringLiteral("Nuovo"));
    GridRow nuova = grid_.activeRow();
    ASSERT_TRUE(nuova.isValid());
    EXPECT_TRUE(nuova.isNew());
    nuova.setValue(QStringLiteral("Nome"), QStringLiteral("TRE"));
    tb_.premi(QStringLiteral("Conferma"));
    EXPECT_EQ(righe(), 3);
    EXPECT_FALSE(grid_.activeRow().isValid());
}

// --- date and amount inputs --------------------------------------------------------------------

class Inserimento : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* l = new QVBoxLayout(&finestra_);
        data_ = new ucoData;
        valuta_ = new ucoValuta;
        altro_ = new QLineEdit;
        // The layout hands the three fields to the window as children, so the window deletes them
        // and the raw pointers stay valid as long as the fixture.
        l->addWidget(data_);
        l->addWidget(valuta_);
        l->addWidget(altro_);
        finestra_.show();
        finestra_.activateWindow();
        // Focus depends on the window being active. Without this wait the checks on hasFocus would
        // depend on timing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&finestra_));
    }
    // Types into the box as a user does, then moves the focus to another field.
    void digitaEdEsci(CampoMascherato* c, const QString& testo) {
        c->casella()->setFocus();
        QApplication::processEvents();
        QTest::keyClicks(c->casella(), testo);
        altro_->setFocus();
        QApplication::processEvents();
        // A second pass deals with what the first one may have set off, such as the focus going
        // back to a refused field.
        QApplication::processEvents();
    }

    UseScriptedPrompt prompt_;
    QWidget finestra_;
    ucoData* data_;
    ucoValuta* valuta_;
    QLineEdit* altro_;
};

TEST_F(Inserimento, DataOutsideTheYearKeepsTheFocus) {
    // Anno limits the dates to one year. A date outside it shows the message and brings the focus
    // back when the user leaves the box.
    data_->Anno = 2024;
    digitaEdEsci(data_, QStringLiteral("31/12/2023"));
    EXPECT_EQ(prompt_->last(), QStringLiteral("La data indicata non appartiene al 2024!"));
    EXPECT_TRUE(data_->casella()->hasFocus());

    prompt_->clear();
    data_->Clear();
    digitaEdEsci(data_, QStringLiteral("31/12/2024"));
    EXPECT_TRUE(prompt_->shown().empty());
    EXPECT_TRUE(altro_->hasFocus());

    // Anno 0 switches the year check off, but 31/02 further down is still refused because that day
    // does not exist.
    data_->Anno = 0;
    data_->Clear();
    digitaEdEsci(data_, QStringLiteral("31/12/2023"));
    EXPECT_TRUE(prompt_->shown().empty());

    data_->Clear();
    digitaEdEsci(data_, QStringLiteral("31/02/2024"));
    EXPECT_EQ(prompt_->last(), QStringLiteral("La data non è corretta!"));
    EXPECT_TRUE(data_->casella()->hasFocus());
}

TEST_F(Inserimento, DataFilterAndValue) {
    QSignalSpy cambi(data_, &CampoMascherato::Change);
    data_->casella()->setFocus();
    // The dashes are turned into slashes and the x is dropped, so nine keys leave eight
    // characters.
    QTest::keyClicks(data_->casella(), QStringLiteral("1-2-2024x"));
    EXPECT_EQ(data_->Text(), QStringLiteral("1/2/2024"));
    EXPECT_EQ(cambi.count(), 9);  // the swallowed "x" too
    EXPECT_EQ(data_->Value().toDate(), QDate(2024, 2, 1));
    EXPECT_EQ(data_->FormattedText(), QStringLiteral("01/02/2024"));
    data_->Clear();
    EXPECT_TRUE(data_->Value().isNull());
}

TEST_F(Inserimento, ValutaShowsAndReadsEuro) {
    // 123450 cents are 1234.50, shown with a point for thousands and a comma for decimals; reading
    // the box gives the same amount back.
    valuta_->Value(Amount::fromCents(123450));
    EXPECT_EQ(valuta_->Text(), QStringLiteral("€ 1.234,50"));
    EXPECT_EQ(valuta_->Value(), Amount::fromCents(123450));
    valuta_->Value(-Amount::fromCents(50));
    EXPECT_EQ(valuta_->Text(), QStringLiteral("€ -0,50"));
    {
        // The four-decimal mode lasts as long as this object. Within it 1.2345 keeps its four
        // decimals, while 1.50 still shows two; the flag must be off again after the block.
        Globale::SwitchEuro4 quattro;
        valuta_->Value(*Amount::parseC(u"1.2345"));
        EXPECT_EQ(valuta_->Text(), QStringLiteral("€ 1,2345"));
        valuta_->Value(Amount::fromCents(150));
        EXPECT_EQ(valuta_->Text(), QStringLiteral("€ 1,50"));
    }
    EXPECT_FALSE(Globale::FlEuro4());

    valuta_->Clear();
    valuta_->casella()->setFocus();
    QTest::keyClicks(valuta_->casella(), QStringLiteral("-12.345"));
    EXPECT_EQ(valuta_->Text(), QStringLiteral("12,34"));  // no sign, "." is ",", two decimals
    // Text gives the characters as they stand while the box is being edited; FormattedText gives
    // the same amount with the euro sign.
    EXPECT_EQ(valuta_->FormattedText(), QStringLiteral("€ 12,34"));
}

// An amount entered again: the click selects it all, the keys typed replace it.
TEST_F(Inserimento, ValutaTypedOverItsSelectedAmount) {
    valuta_->Value(Amount::fromUnits(1000));
    QTest::mouseClick(valuta_->casella(), Qt::LeftButton, {}, valuta_->casella()->rect().center());
    QApplication::processEvents();
    ASSERT_TRUE(valuta_->casella()->hasFocus());
    // The selection covers the euro sign too; if part of the text were left out, the typed keys
    // would mix with the old amount.
    ASSERT_EQ(valuta_->casella()->selectedText(), valuta_->Text());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("250,5"));
    // The text stays as typed while the box keeps the focus, without the euro sign or a second
    // decimal.
    EXPECT_EQ(valuta_->Text(), QStringLiteral("250,5"));
}

// Date and amount boxes in a column of their own keep the width of their mask.
TEST(Inserimenti, BoxesInAColumnOfTheirOwnFitTheirMask) {
    QWidget f;
    auto* g = new QGridLayout(&f);
    auto* data = new ucoData;
    auto* valuta = new ucoValuta;
    g->addWidget(new QLabel(QStringLiteral("Dal")), 0, 0);
    g->addWidget(data, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Importo")), 1, 0);
    g->addWidget(valuta, 1, 1);
    // This line edit spans both rows and its column takes the spare width, so the boxes get little
    // more than the room they ask for. That is what would reveal a box asking for too little.
    g->addWidget(new QLineEdit, 0, 2, 2, 1);
    g->setColumnStretch(2, 1);
    f.resize(300, 80);
    f.show();
    QApplication::processEvents();
    const QFontMetrics fm(data->casella()->font());
    EXPECT_GT(data->casella()->width(), fm.horizontalAdvance(QStringLiteral("00/00/0000")));
    EXPECT_GT(valuta->casella()->width(), fm.horizontalAdvance(QStringLiteral("000.000.000.000,00")));
    EXPECT_GE(data->width(), data->sizeHint().width());
}

TEST_F(Inserimento, KeyDownMayDropTheKey) {
    // The handler receives the key code by reference, and setting it to 0 discards the key before
    // it reaches the text: 1535 leaves 13.
    QObject::connect(data_, &CampoMascherato::KeyDown, [](int& codice, int&) {
        if (codice == '5') codice = 0;
    });
    data_->casella()->setFocus();
    QTest::keyClicks(data_->casella(), QStringLiteral("1535"));
    EXPECT_EQ(data_->Text(), QStringLiteral("13"));
}

// --- multi-column combo ----------------------------------------------------------------------

// A text given again leaves the box as setText and clear would: the same text,
// cursor, selection, undo and redo, modified flag and signals, whatever was done to
// the box before (typed and undone, selected, moved, marked, made read-only).
TEST(Caselle, ATextGivenAgainLeavesTheBoxAsTheQtCallWould) {
    struct Caso {
        const char* nome;
        std::function<void(QLineEdit&)> prepara;
    };
    // Returns a function that sets t. It captures the bare pointer, so pass string literals, which
    // outlive the table.
    auto scrivi = [](const char* t) { return [t](QLineEdit& e) { e.setText(QString::fromUtf8(t)); }; };
    const Caso casi[] = {
        {"as set", scrivi("0")},
        {"empty as made", [](QLineEdit&) {}},
        {"typed and undone back",
         [](QLineEdit& e) {
             // Ends with the text back at 0 but a redo available. setText would drop that history,
             // so finding the texts equal is not enough to skip the call.
             e.setText(QStringLiteral("0"));
             e.insert(QStringLiteral("5"));
             e.undo();
         }},
        {"typed then emptied",
         [](QLineEdit& e) {
             e.insert(QStringLiteral("7"));
             e.backspace();
         }},
        {"selected",
         [](QLineEdit& e) {
             e.setText(QStringLiteral("0"));
             e.selectAll();
         }},
        {"cursor moved",
         [](QLineEdit& e) {
             e.setText(QStringLiteral("0"));
             e.setCursorPosition(0);
         }},
        {"marked modified",
         [](QLineEdit& e) {
             e.setText(QStringLiteral("0"));
             e.setModified(true);
         }},
        {"typed then read-only",
         [](QLineEdit& e) {
             e.insert(QStringLiteral("0"));
             e.setReadOnly(true);
         }},
        {"masked",
         [](QLineEdit& e) {
             e.setInputMask(QStringLiteral("9"));
             e.setText(QStringLiteral("0"));
         }},
        {"another text", scrivi("12")},
    };
    auto stato = [](QLineEdit& e) {
        // Qt reports no undo or redo for a read-only box. Lifting the flag brings out a history
        // that would otherwise stay hidden, and lets the later undo act on that case too.
        e.setReadOnly(false);
        return QStringList{e.text(),
                           QString::number(e.cursorPosition()),
                           QString::number(e.selectionStart()),
                           e.isModified() ? QStringLiteral("M") : QString(),
                           e.isUndoAvailable() ? QStringLiteral("U") : QString(),
                           e.isRedoAvailable() ? QStringLiteral("R") : QString()};
    };
    for (const QString& testo : {QStringLiteral("0"), QString()}) {
        for (const Caso& c : casi) {
            for (const bool svuota : {false, true}) {
                // Emptying belongs with the empty text alone. A case thus gets three runs: set to
                // 0, set to empty and cleared.
                if (svuota && !testo.isEmpty()) continue;
                SCOPED_TRACE(std::string(c.nome) + (svuota ? " / emptied" : " / set to '") +
                             testo.toStdString() + "'");
                QLineEdit qt, nostra;
                c.prepara(qt);
                c.prepara(nostra);
                // The spies start after the preparation, so they count the signals of the call
                // under test and nothing before.
                QSignalSpy cambiQt(&qt, &QLineEdit::textChanged), cambi(&nostra, &QLineEdit::textChanged);
                QSignalSpy cursoreQt(&qt, &QLineEdit::cursorPositionChanged),
                    cursore(&nostra, &QLineEdit::cursorPositionChanged);
                if (svuota) {
                    qt.clear();
                    Globale::SvuotaTesto(&nostra);
                } else {
                    qt.setText(testo);
                    Globale::ImpostaTesto(&nostra, testo);
                }
                EXPECT_EQ(cambi.count(), cambiQt.count());
                EXPECT_EQ(cursore.count(), cursoreQt.count());
                EXPECT_EQ(stato(nostra), stato(qt));
                // What comes next behaves alike too.
                qt.undo();
                // The state may look equal while the histories differ; one undo on both boxes
                // brings that out.
                nostra.undo();
                EXPECT_EQ(stato(nostra), stato(qt));
            }
        }
    }
}

TEST(ComboColonne, SelectsByColumnAndKeepsTheSelectionWhenNotFound) {
    ComboColonne c;
    c.setColonne({QStringLiteral("Codice"), QStringLiteral("Descrizione")});
    c.aggiungiRiga({1, QStringLiteral("Vendite")});
    c.aggiungiRiga({2, QStringLiteral("Acquisti")});
    Globale::ImpostaCombo(&c, false, true);
    EXPECT_FALSE(c.isEditable());
    EXPECT_TRUE(Globale::ValoreColonnaCombo(&c, QStringLiteral("Descrizione")).isNull());
    // Rows are found by the value in a named column, not by position: Codice 2 is the row at index
    // 1.
    EXPECT_EQ(Globale::SelezionaCombo(&c, QStringLiteral("Codice"), 2), EsitoSelezione::Selezionato);
    EXPECT_EQ(Globale::ValoreColonnaCombo(&c, QStringLiteral("Descrizione")).toString(),
              QStringLiteral("Acquisti"));
    EXPECT_EQ(Globale::SelezionaCombo(&c, QStringLiteral("Codice"), 7), EsitoSelezione::NonTrovato);
    EXPECT_EQ(Globale::SelezionaCombo(&c, QStringLiteral("Manca"), 1), EsitoSelezione::NonTrovato);
    // Neither the missing value 7 nor the missing column has moved the selection.
    EXPECT_EQ(c.currentIndex(), 1);
    EXPECT_TRUE(Globale::ValoreColonnaCombo(&c, QStringLiteral("Manca")).isNull());
}

// A list filled from a query of the server kind has its columns in lower case;
// the callers ask them by their schema names.
TEST(ComboColonne, FindsAColumnWhateverTheCaseOfItsName) {
    ComboColonne c;
    c.setColonne({QStringLiteral("codice"), QStringLiteral("descrizione"), QStringLiteral("Codice2")});
    c.aggiungiRiga({7, QStringLiteral("Bonifico"), 1});
    Globale::ImpostaCombo(&c, false, true);
    c.setCurrentIndex(0);
    // The names are compared without regard to case but as a whole: Codice finds index 0 and not
    // Codice2, and Codice3 finds nothing and gives -1.
    EXPECT_EQ(c.colonna(QStringLiteral("Codice")), 0);
    EXPECT_EQ(Globale::ValoreColonnaCombo(&c, QStringLiteral("Codice")).toInt(), 7);
    EXPECT_EQ(c.colonna(QStringLiteral("codice2")), 2);
    EXPECT_EQ(c.colonna(QStringLiteral("Codice3")), -1);
}

// --- window look ------------------------------------------------------------------------------

TEST(CentraForm, ChildLargerThanTheAreaGoesToTheCorner) {
    QMainWindow principale;
    auto* area = new QMdiArea;
    principale.setCentralWidget(area);
    principale.resize(600, 400);
    principale.show();
    auto* grande = new QWidget;
    grande->resize(900, 700);
    QMdiSubWindow* sub = area->addSubWindow(grande);
    sub->resize(900, 700);
    // Moved off the corner first, so that ending at 0,0 proves that CentraForm moved it.
    sub->move(50, 50);
    // Given the inner widget, it moves the subwindow around it; the second case passes the
    // subwindow itself. Centring a width of 900 in an area of about 600 would give around -150, so
    // the position is held at 0 and the title bar stays in reach.
    Globale::CentraForm(grande);
    EXPECT_EQ(sub->pos(), QPoint(0, 0));

    auto* piccolo = new QWidget;
    QMdiSubWindow* sub2 = area->addSubWindow(piccolo);
    sub2->resize(100, 80);
    Globale::CentraForm(sub2);
    const QSize libero = area->viewport()->size();
    EXPECT_EQ(sub2->pos(), QPoint((libero.width() - 100) / 2, (libero.height() - 80) / 2));
}

// --- account cells and account search -----------------------------------------------------------

class Conti : public ::testing::Test {
  protected:
    // Fills one row with codes and one without, and replaces the account searches with small
    // functions that build their text from the codes received, so a wrong argument shows in the
    // description.
    void SetUp() override {
        db_ = std::make_unique<testing_db::ScratchDb>(DbKind::File);
        conn_ = db_->connect();
        conn_->exec(
            QStringLiteral("CREATE TABLE Righe (Id INTEGER PRIMARY KEY, Tipo VARCHAR(1), Titolo INTEGER, "
                           "Categoria INTEGER, Capitolo INTEGER, Voce INTEGER, Mastro INTEGER, "
                           "Conto INTEGER, Partita INTEGER)"));
        conn_->exec(QStringLiteral("INSERT INTO Righe VALUES (1, 'U', 1, 2, 3, 0, 30, 1, 1)"));
        conn_->exec(QStringLiteral("INSERT INTO Righe VALUES (2, '', 0, 0, 0, 0, 0, 0, 0)"));
        GridBand b;
        b.key = QStringLiteral("Righe");
        b.select = QStringLiteral("SELECT * FROM Righe");
        b.orderBy = QStringLiteral("Id");
        // These two columns are not in the table, so the query does not fill them; what they hold
        // is what the tests or the code under test wrote there.
        b.columns = {GridColumn(QStringLiteral("DesPdcF")), GridColumn(QStringLiteral("DesPdcEP"))};
        grid_.setBands({b});
        grid_.load(*conn_);
        auto p = std::make_unique<Pickers>();
        // The leading :: is needed, because inside this class plain Conti names the fixture. The
        // two texts differ by Voce, which the chapter description leaves out.
        p->add(::Conti::CercaPdcF, [](const QVariantMap& a) -> std::optional<QVariantMap> {
            const QString codice = QStringLiteral("%1.%2.%3")
                                       .arg(a["Titolo"].toInt())
                                       .arg(a["Categoria"].toInt())
                                       .arg(a["Capitolo"].toInt());
            return QVariantMap{
                {"DescrizioneExt", a["Tipo"].toString() + " " + codice + "." + a["Voce"].toString()},
                {"DescrizioneExtCapitolo", a["Tipo"].toString() + " " + codice + " - Capitolo"}};
        });
        p->add(::Conti::CercaPdcEP, [](const QVariantMap& a) -> std::optional<QVariantMap> {
            if (a["Partita"].toInt() == 9) return std::nullopt;
            return QVariantMap{{"DescrizioneExt", QStringLiteral("%1.%2.%3 - Banca")
                                                      .arg(a["Mastro"].toInt())
                                                      .arg(a["Conto"].toInt())
                                                      .arg(a["Partita"].toInt())}};
        });
        // Records the arguments for the tests and answers with scelta_; while that is empty it
        // behaves as a search closed without a choice.
        p->add(::Conti::Ricerche, [this](const QVariantMap& a) -> std::optional<QVariantMap> {
            argomenti_ = a;
            return scelta_;
        });
        Seams::setPickers(std::move(p));
    }
    // The search function holds a pointer to this fixture, so it must be gone before the fixture
    // is destroyed.
    void TearDown() override { Seams::setPickers(nullptr); }

    std::unique_ptr<testing_db::ScratchDb> db_;
    std::unique_ptr<db::Connection> conn_;
    Grid grid_;
    QVariantMap argomenti_;
    std::optional<QVariantMap> scelta_;
};

TEST_F(Conti, DescriptionCellsFollowTheCodes) {
    GridRow r = grid_.model().topRow(0);
    // DesPdcFCapitolo is not a column of the grid: it asks for the chapter text, which is written
    // into DesPdcF.
    Globale::ImpostaDescrizioneConto(QStringLiteral("DesPdcFCapitolo"), r);
    EXPECT_EQ(r.value(QStringLiteral("DesPdcF")).toString(), QStringLiteral("U 1.2.3 - Capitolo"));
    Globale::ImpostaDescrizioneConto(QStringLiteral("DesPdcEP"), r);
    EXPECT_EQ(r.value(QStringLiteral("DesPdcEP")).toString(), QStringLiteral("30.1.1 - Banca"));
    for (int partita : {9, 300}) {  // not in the chart; beyond a byte
        r.setValue(QStringLiteral("DesPdcEP"), QStringLiteral("prima"));
        r.setValue(QStringLiteral("Partita"), partita);
        Globale::ImpostaDescrizioneConto(QStringLiteral("DesPdcEP"), r);
        // A search for 300 would answer "30.1.300 - Banca", so the empty cell shows that the
        // number is turned down rather than described.
        EXPECT_EQ(r.value(QStringLiteral("DesPdcEP")).toString(), QString()) << partita;
    }

    // Without codes the cell keeps its text, whereas codes that match no account empty it. DataReg
    // is not a description column, so it changes nothing.
    GridRow vuota = grid_.model().topRow(1);
    vuota.setValue(QStringLiteral("DesPdcEP"), QStringLiteral("prima"));
    vuota.setValue(QStringLiteral("DesPdcF"), QStringLiteral("prima"));
    Globale::ImpostaDescrizioneConto(QStringLiteral("DesPdcEP"), vuota);  // Mastro 0
    Globale::ImpostaDescrizioneConto(QStringLiteral("DesPdcF"), vuota);   // Tipo empty
    Globale::ImpostaDescrizioneConto(QStringLiteral("DataReg"), vuota);
    EXPECT_EQ(vuota.value(QStringLiteral("DesPdcEP")).toString(), QStringLiteral("prima"));
    EXPECT_EQ(vuota.value(QStringLiteral("DesPdcF")).toString(), QStringLiteral("prima"));
}

// A list's rows in turn, each with its own account, the same as the row before or
// another, or none: each shows the description of its own codes.
TEST_F(Conti, ListRowsShowTheirOwnAccounts) {
    conn_->exec(QStringLiteral("DELETE FROM Righe"));
    // The order covers a repeat (1, 1), a change, a return to an earlier account, a gap and a
    // repeated miss (9, 9), where a remembered result could end up in the wrong row.
    const int partite[] = {1, 1, 2, 1, 0, 1, 9, 9, 1};  // 0: no account; 9: not in the chart
    for (int i = 0; i < int(std::size(partite)); ++i)
        conn_->exec(QStringLiteral("INSERT INTO Righe VALUES (?, 'U', 1, 2, 3, 0, ?, 1, ?)"),
                    {i + 1, partite[i] == 0 ? 0 : 30, partite[i]});
    grid_.load(*conn_);
    Globale::DescrizioniContiElenco elenco;
    for (int giro = 0; giro < 2; ++giro) {
        for (int i = 0; i < int(std::size(partite)); ++i) {
            SCOPED_TRACE(QStringLiteral("giro %1, riga %2").arg(giro).arg(i).toStdString());
            GridRow r = grid_.model().topRow(i);
            // Three outcomes have to be told apart: text left as prima, emptied, or replaced.
            r.setValue(QStringLiteral("DesPdcEP"), QStringLiteral("prima"));
            elenco.Imposta(QStringLiteral("DesPdcEP"), r);
            const QString atteso = partite[i] == 0   ? QStringLiteral("prima")
                                   : partite[i] == 9 ? QString()
                                                     : QStringLiteral("30.1.%1 - Banca").arg(partite[i]);
            EXPECT_EQ(r.value(QStringLiteral("DesPdcEP")).toString(), atteso);
        }
        elenco.Clear();
    }
}

TEST_F(Conti, CercaContoAcceptsByKindAndFlag) {
    QString codice = QStringLiteral("x"), descrizione = QStringLiteral("y");
    EXPECT_FALSE(
        Globale::CercaConto(QStringLiteral("EC"), {}, codice, descrizione));  // closed: nothing chosen
    EXPECT_EQ(codice, QStringLiteral("x"));

    scelta_ =
        QVariantMap{{"Mastro", 300}, {"Conto", 1}, {"Partita", 2}, {"Flag", "X"}, {"Descrizione", "Fondo"}};
    // Kind EC refuses the row with flag X although it was chosen; kind C accepts the same row. The
    // arguments were recorded before the refusal, so they can still be checked: EC has become Tipo
    // E.
    EXPECT_FALSE(Globale::CercaConto(QStringLiteral("EC"), QStringLiteral("fon"), codice, descrizione));
    EXPECT_EQ(argomenti_.value("Tipo").toString(), QStringLiteral("E"));
    EXPECT_EQ(argomenti_.value("HelpTipo").toString(), QStringLiteral("PdcEP"));
    EXPECT_EQ(argomenti_.value("Ricerca").toString(), QStringLiteral("fon"));
    EXPECT_TRUE(Globale::CercaConto(QStringLiteral("C"), {}, codice, descrizione));
    EXPECT_EQ(descrizione, QStringLiteral("300.1.2 - Fondo"));

    scelta_ = QVariantMap{{"Tipo", "U"},   {"Titolo", 1}, {"Categoria", 2},
                          {"Capitolo", 3}, {"Voce", 4},   {"Descrizione", "Spese postali"}};
    EXPECT_TRUE(Globale::CercaConto(QStringLiteral("U"), {}, codice, descrizione));
    // Kind U searches the other chart, and its code has the type in front and four numbers: Titolo
    // 1, Categoria 2, Capitolo 3, Voce 4.
    EXPECT_EQ(codice, QStringLiteral("U 1.2.3.4"));
    EXPECT_EQ(descrizione, QStringLiteral("U 1.2.3.4 - Spese postali"));
    EXPECT_EQ(argomenti_.value("HelpTipo").toString(), QStringLiteral("PdcF"));
}

}  // namespace
