// The grid: bands from flat queries, buffered row editing with vetoes, totals,
// value lists, column ordering, text search; Qt's model tester on the model.

#include "common/excel/Esportazione.h"
#include "common/excel/LettoreExcel.h"
#include "common/run/Errors.h"
#include "common/run/Log.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/testing/InputUtente.h"
#include "common/testing/RunDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/testing/TestDb.h"
#include "common/tests/ImportiProva.h"
#include "common/widgets/Applicazione.h"
#include "common/widgets/Aspetto.h"
#include "common/widgets/Grid.h"
#include "common/widgets/claRowLoop.h"
#include "common/widgets/ucoToolbar.h"

#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

class QtEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "sorvane_grid_tests";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) app_ = new QApplication(argc, argv);
    }

  private:
    QApplication* app_ = nullptr;
};
const auto* const kAmbienteQtGriglia = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Two bands: headers (Testate) and their rows (Righe), related by Testate.Id = Righe.IdTesta.
class GridTest : public ::testing::TestWithParam<DbKind> {
  protected:
    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        scratch_ = std::make_unique<testing_db::ScratchDb>(GetParam());
        conn_ = scratch_->connect();
        const Dialect& d = conn_->dialect();
        conn_->exec(QStringLiteral("CREATE TABLE Testate (%1, Nome VARCHAR(50) NOT NULL, Importo BIGINT)")
                        .arg(d.identityColumn(QStringLiteral("Id"))));
        conn_->exec(QStringLiteral("CREATE TABLE Righe (%1, IdTesta INTEGER NOT NULL, Riga INTEGER, "
                                   "Descrizione VARCHAR(50), Importo BIGINT, CodSep INTEGER)")
                        .arg(d.identityColumn(QStringLiteral("Id"))));
        const QString testa = QStringLiteral("INSERT INTO Testate (Nome, Importo) VALUES (?, ?)");
        conn_->exec(testa, {QStringLiteral("ROSSI MARIO"), eur("100")});
        conn_->exec(testa, {QStringLiteral("BIANCHI ANNA"), eur("50")});
        conn_->exec(testa, {QStringLiteral("ROSSINI LUCA"), eur("25,5")});
        const QString riga = QStringLiteral(
            "INSERT INTO Righe (IdTesta, Riga, Descrizione, Importo, CodSep) VALUES (?, ?, ?, ?, ?)");
        conn_->exec(riga, {1, 1, QStringLiteral("Quota"), eur("60"), 1});
        conn_->exec(riga, {1, 2, QStringLiteral("Diritti"), eur("40"), 2});
        conn_->exec(riga, {2, 1, QStringLiteral("Quota"), eur("50"), 1});
        prompt_ = std::make_unique<UseScriptedPrompt>();
        grid_ = std::make_unique<Grid>();
        grid_->resize(640, 300);
        grid_->setBands(bands());
        auto& sep = grid_->model().valueList(QStringLiteral("TabSep"));
        sep.add(1, QStringLiteral("Istituzionale"));
        sep.add(2, QStringLiteral("Commerciale"));
        Globale::ImpostaGriglia(*grid_, true);
        grid_->load(*conn_);
    }

    static QVector<GridBand> bands() {
        GridBand t;
        t.key = QStringLiteral("Testate");
        t.select = QStringLiteral("SELECT Id, Nome, Importo FROM Testate");
        t.orderBy = QStringLiteral("Id");
        t.table = QStringLiteral("Testate");
        t.keyColumns = {QStringLiteral("Id")};
        t.identityColumn = QStringLiteral("Id");
        t.columns = {GridColumn(QStringLiteral("Nome"), QStringLiteral("Nominativo"), 30),
                     GridColumn(QStringLiteral("Importo"), QStringLiteral("Importo"), 12).importo().totale()};
        GridBand r;
        r.key = QStringLiteral("Righe");
        r.caption = QStringLiteral("Dettagli");
        r.parent = 0;
        r.parentKeys = {QStringLiteral("Id")};
        r.childKeys = {QStringLiteral("IdTesta")};
        r.select = QStringLiteral("SELECT Id, IdTesta, Riga, Descrizione, Importo, CodSep FROM Righe");
        r.orderBy = QStringLiteral("Riga");
        r.table = QStringLiteral("Righe");
        r.keyColumns = {QStringLiteral("Id")};
        r.identityColumn = QStringLiteral("Id");
        r.columns = {GridColumn(QStringLiteral("Riga"), QStringLiteral("Riga"), 5).intero(),
                     GridColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 30),
                     GridColumn(QStringLiteral("Importo"), QStringLiteral("Importo"), 12).importo().totale(),
                     GridColumn(QStringLiteral("CodSep"), QStringLiteral("Attività"), 15)
                         .valueList(QStringLiteral("TabSep"))};
        return {t, r};
    }

    GridModel& m() { return grid_->model(); }
    QModelIndex cell(GridRow row, const char* key) { return row.index(QString::fromLatin1(key)); }
    QString shown(GridRow row, const char* key) { return cell(row, key).data().toString(); }
    QString headerText(int section) { return m().headerData(section, Qt::Horizontal).toString(); }

    std::unique_ptr<testing_db::ScratchDb> scratch_;
    std::unique_ptr<db::Connection> conn_;
    std::unique_ptr<UseScriptedPrompt> prompt_;
    std::unique_ptr<Grid> grid_;
};

TEST_P(GridTest, ModelTesterAcceptsReadingEditingAddingAndDeleting) {
    QAbstractItemModelTester tester(&m(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid_->view()->expandAll();
    GridRow bianchi = m().topRow(1);
    GridRow nuova = m().addRow(1, bianchi);
    ASSERT_TRUE(nuova.isValid());
    EXPECT_TRUE(m().setData(cell(nuova, "Descrizione"), QStringLiteral("Bollo")));
    EXPECT_TRUE(m().updateRow(nuova));
    GridRow testa = m().addRow(0);
    m().cancelRow(testa);
    (*prompt_)->answer(Answer::Yes);
    EXPECT_TRUE(m().deleteRows({nuova}));
    GridRow verdi = m().topRow(2);
    GridRow figlia = m().addRow(1, verdi);  // first child of a row without children: header row too
    m().cancelRow(figlia);
    m().requery();
    grid_->view()->expandAll();
    EXPECT_EQ(m().topRowCount(), 3);
}

TEST_P(GridTest, ChildRowsSitUnderTheirParentAfterABandHeader) {
    GridRow rossi = m().topRow(0);
    const QModelIndex p = rossi.index();
    ASSERT_EQ(m().rowCount(p), 3);  // header row of "Righe" and two rows
    EXPECT_TRUE(m().index(0, 0, p).data(GridModel::HeaderRowRole).toBool());
    EXPECT_EQ(m().index(0, 1, p).data().toString(), QStringLiteral("Descrizione"));
    const QVector<GridRow> righe = rossi.children(1);
    ASSERT_EQ(righe.size(), 2);
    EXPECT_EQ(shown(righe[0], "Descrizione"), QStringLiteral("Quota"));
    EXPECT_EQ(shown(righe[1], "Descrizione"), QStringLiteral("Diritti"));
    EXPECT_EQ(righe[1].parent(), rossi);
    EXPECT_EQ(m().rowCount(m().topRow(2).index()), 0);  // ROSSINI has no rows
    EXPECT_EQ(shown(rossi, "Importo"), QStringLiteral("100,00"));
    EXPECT_TRUE(m().columnHidden(0, QStringLiteral("Id")));
}

TEST_P(GridTest, NewChildRowTakesTheParentKeyAndIsWritten) {
    GridRow bianchi = m().topRow(1);
    GridRow r = grid_->addRow(1, bianchi);
    ASSERT_TRUE(r.isValid());
    EXPECT_EQ(r.value(QStringLiteral("IdTesta")).toLongLong(),
              bianchi.value(QStringLiteral("Id")).toLongLong());
    ASSERT_TRUE(m().setData(cell(r, "Descrizione"), QStringLiteral("Bollo")));
    ASSERT_TRUE(m().setData(cell(r, "Importo"), QStringLiteral("2,50")));
    ASSERT_TRUE(grid_->updateData());
    EXPECT_FALSE(r.hasChanges());
    EXPECT_GT(r.value(QStringLiteral("Id")).toLongLong(), 3);
    EXPECT_EQ(conn_->scalarInt(QStringLiteral("SELECT IdTesta FROM Righe WHERE Descrizione = 'Bollo'")), 2);
    EXPECT_EQ(conn_->scalarAmount(QStringLiteral("SELECT Importo FROM Righe WHERE Descrizione = 'Bollo'")),
              eur("2,5"));
}

TEST_P(GridTest, RefusedRowUpdateKeepsTheRowInEditAndWritesNothing) {
    int asked = 0;
    grid_->events().beforeRowUpdate = [&](GridRow&, bool& cancel) {
        ++asked;
        cancel = true;
    };
    GridRow rossi = m().topRow(0);
    grid_->setActiveCell(rossi, QStringLiteral("Nome"));
    ASSERT_TRUE(m().setData(cell(rossi, "Nome"), QStringLiteral("ROSSI MARIA")));
    // Moving to another row tries the write, which is refused: the user stays.
    grid_->view()->setCurrentIndex(cell(m().topRow(1), "Nome"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(grid_->activeRow(), rossi);
    EXPECT_TRUE(rossi.hasChanges());
    EXPECT_EQ(rossi.value(QStringLiteral("Nome")).toString(), QStringLiteral("ROSSI MARIA"));
    EXPECT_FALSE(grid_->updateData());
    EXPECT_EQ(conn_->scalar(QStringLiteral("SELECT Nome FROM Testate WHERE Id = 1")).toString(),
              QStringLiteral("ROSSI MARIO"));
}

TEST_P(GridTest, FailedWriteReportsTheErrorAndKeepsTheTypedValues) {
    grid_->events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
    GridRow r = m().addRow(0);  // Nome is required by the table
    ASSERT_TRUE(m().setData(cell(r, "Importo"), QStringLiteral("7")));
    EXPECT_FALSE(m().updateRow(r));
    ASSERT_EQ((*prompt_)->shown().size(), 1u);
    EXPECT_EQ((*prompt_)->shown()[0].icon, Icon::Warning);
    EXPECT_TRUE(r.hasChanges());
    EXPECT_EQ(r.value(QStringLiteral("Importo")).value<Amount>(), eur("7"));
    EXPECT_EQ(conn_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Testate")), 3);
}

// A band whose table an engine owns hands each write to the engine's writer, which
// may refuse it: the user sees the reason, the row keeps its edits, nothing is written.
TEST_P(GridTest, RowsOfABandWithAWriterAreWrittenThroughIt) {
    struct Scrittore : GridWriter {
        QStringList visti;
        qint64 insert(db::Connection& c, const QString& table, const QVariantMap& values,
                      const QString& identity) override {
            visti << u"insert "_s + table;
            // Column names come as the database gives them (folded to lower case on the server).
            for (auto it = values.cbegin(); it != values.cend(); ++it)
                if (it.key().compare(u"Descrizione"_s, Qt::CaseInsensitive) == 0 &&
                    it.value() == u"Vietata"_s)
                    throw InfrastructureError(u"Riga rifiutata"_s);
            return SqlGridSource(c, {}, {}, {}, table).insert(values, identity);
        }
        void update(db::Connection& c, const QString& table, const QVariantMap& keys,
                    const QVariantMap& values) override {
            visti << u"update "_s + table;
            SqlGridSource(c, {}, {}, {}, table).update(keys, values);
        }
        void remove(db::Connection& c, const QString& table, const QVariantMap& keys) override {
            visti << u"remove "_s + table;
            SqlGridSource(c, {}, {}, {}, table).remove(keys);
        }
    };
    auto scrittore = std::make_shared<Scrittore>();
    QVector<GridBand> b = bands();
    b[1].writer = scrittore;
    grid_->setBands(b);
    grid_->load(*conn_);
    grid_->events().error = [](GridError& e) { Globale::ErroreGriglia(e); };
    GridRow bianchi = m().topRow(1);
    GridRow r = grid_->addRow(1, bianchi);
    ASSERT_TRUE(m().setData(cell(r, "Descrizione"), u"Vietata"_s));
    EXPECT_FALSE(m().updateRow(r));
    ASSERT_EQ((*prompt_)->shown().size(), 1u);
    EXPECT_TRUE((*prompt_)->shown()[0].text.contains(u"Riga rifiutata"_s));
    EXPECT_EQ(r.value(u"Descrizione"_s).toString(), u"Vietata"_s);
    EXPECT_EQ(conn_->scalarInt(u"SELECT COUNT(*) FROM Righe"_s), 3);
    ASSERT_TRUE(m().setData(cell(r, "Descrizione"), u"Bollo"_s));
    ASSERT_TRUE(m().updateRow(r));
    ASSERT_TRUE(m().setData(cell(r, "Importo"), u"2,50"_s));
    ASSERT_TRUE(m().updateRow(r));
    EXPECT_EQ(conn_->scalarAmount(u"SELECT Importo FROM Righe WHERE Descrizione = 'Bollo'"_s), eur("2,5"));
    (*prompt_)->answer(Answer::Yes);
    ASSERT_TRUE(m().deleteRows({r}));
    EXPECT_EQ(conn_->scalarInt(u"SELECT COUNT(*) FROM Righe"_s), 3);
    EXPECT_EQ(scrittore->visti,
              (QStringList{u"insert Righe"_s, u"insert Righe"_s, u"update Righe"_s, u"remove Righe"_s}));
    // The header band, without a writer, is still written by the grid.
    ASSERT_TRUE(m().setData(cell(m().topRow(0), "Nome"), u"ROSSI MARIA"_s));
    ASSERT_TRUE(m().updateRow(m().topRow(0)));
    EXPECT_EQ(scrittore->visti.size(), 4);
}

TEST_P(GridTest, RefusedCellChangeKeepsTheOldValue) {
    grid_->events().beforeCellUpdate = [](GridCellUpdate& u) { u.cancel = u.newValue.toString().isEmpty(); };
    GridRow rossi = m().topRow(0);
    EXPECT_FALSE(m().setData(cell(rossi, "Nome"), QString()));
    EXPECT_EQ(shown(rossi, "Nome"), QStringLiteral("ROSSI MARIO"));
    EXPECT_FALSE(rossi.hasChanges());
    // A value that does not fit the column is refused with the grid's message,
    // which names the field, the text and the form the field takes.
    EXPECT_FALSE(m().setData(cell(rossi, "Importo"), QStringLiteral("dieci")));
    EXPECT_EQ((*prompt_)->last(), QStringLiteral("Il dato inserito non è corretto!\r\nCampo \"Importo\": "
                                                 "\"dieci\" (il campo richiede un importo (es. 1.234,56))"));
    EXPECT_EQ(shown(rossi, "Importo"), QStringLiteral("100,00"));
}

// Rows of a list take their derived cells as they are read; a row stays unchanged
// by them, and a later edit of a stored cell is still seen, written and undone.
TEST_P(GridTest, DerivedCellsOfReadRowsLeaveThemUnchangedAndEditsStillCount) {
    QVector<GridBand> b = bands();
    b.resize(1);
    b[0].columns << GridColumn(QStringLiteral("Etichetta"), QStringLiteral("Etichetta"), 10)
                 << GridColumn(QStringLiteral("Sigla"), QStringLiteral("Sigla"), 5);
    grid_->setBands(b);
    grid_->events().initializeRow = [](GridRow& r, bool) {
        (void)r.setValue(QStringLiteral("Etichetta"),
                         QStringLiteral("N. ") + r.value(QStringLiteral("Id")).toString());
        r.show(QStringLiteral("Sigla"), r.value(QStringLiteral("Nome")).toString().left(3));
    };
    grid_->load(*conn_);
    GridRow rossi = m().topRow(0), bianchi = m().topRow(1);
    EXPECT_EQ(rossi.value(QStringLiteral("Etichetta")).toString(), QStringLiteral("N. 1"));
    EXPECT_EQ(bianchi.value(QStringLiteral("Etichetta")).toString(), QStringLiteral("N. 2"));
    EXPECT_EQ(shown(bianchi, "Sigla"), QStringLiteral("BIA"));
    EXPECT_FALSE(rossi.hasChanges());
    // A stored cell edited: the row is changed, its original is the one read, and
    // only that row is written.
    EXPECT_TRUE(m().setData(cell(rossi, "Nome"), QStringLiteral("ROSSI PAOLO")));
    EXPECT_TRUE(rossi.hasChanges());
    EXPECT_EQ(rossi.original(QStringLiteral("Nome")).toString(), QStringLiteral("ROSSI MARIO"));
    EXPECT_TRUE(m().updateRow(rossi));
    EXPECT_EQ(conn_->scalar(QStringLiteral("SELECT Nome FROM Testate WHERE Id = 1")).toString(),
              QStringLiteral("ROSSI PAOLO"));
    EXPECT_EQ(conn_->scalar(QStringLiteral("SELECT Nome FROM Testate WHERE Id = 2")).toString(),
              QStringLiteral("BIANCHI ANNA"));
    // An edit undone goes back to the value read; the derived cells stay shown.
    EXPECT_TRUE(m().setData(cell(bianchi, "Nome"), QStringLiteral("VERDI")));
    m().cancelRow(bianchi);
    EXPECT_EQ(bianchi.value(QStringLiteral("Nome")).toString(), QStringLiteral("BIANCHI ANNA"));
    EXPECT_FALSE(bianchi.hasChanges());
    EXPECT_EQ(shown(bianchi, "Sigla"), QStringLiteral("BIA"));
    EXPECT_EQ(bianchi.value(QStringLiteral("Etichetta")).toString(), QStringLiteral("N. 2"));
}

// A list described again at every search and given its rights as they stand keeps
// its rows until it is loaded (setBands changes nothing); rights that did change
// make the same description a new one.
TEST_P(GridTest, RightsAsTheyStandLeaveTheSameDescriptionAsItIs) {
    QVector<GridBand> b = bands();
    b.resize(1);
    grid_->setBands(b);
    grid_->load(*conn_);
    grid_->setEditable(true);  // every band of the description allows everything
    grid_->setBands(b);
    EXPECT_TRUE(m().buffer().isLoaded());
    EXPECT_EQ(m().topRowCount(), 3);
    grid_->setEditable(false);
    grid_->setBands(b);
    EXPECT_FALSE(m().buffer().isLoaded());
    grid_->load(*conn_);
    EXPECT_TRUE(m().buffer().band(0).allowAdd);
}

// Cells are found by the text of their key wherever it is kept: a key rewritten in
// place to name another column, or written in another case, finds its own column.
TEST_P(GridTest, CellsAreFoundByTheTextOfTheirKey) {
    grid_->load(*conn_);
    GridRow rossi = m().topRow(0);
    QString chiave = QStringLiteral("Nome");
    chiave.detach();
    const QChar* testo = chiave.constData();
    for (int volta = 0; volta < 2; ++volta)
        EXPECT_EQ(rossi.value(chiave).toString(), QStringLiteral("ROSSI MARIO"));
    chiave.resize(2);
    chiave[0] = u'I';
    chiave[1] = u'd';
    ASSERT_EQ(chiave.constData(), testo);
    EXPECT_EQ(rossi.value(chiave).toString(), QStringLiteral("1"));
    EXPECT_EQ(rossi.value(QStringLiteral("NOME")).toString(), QStringLiteral("ROSSI MARIO"));
    EXPECT_EQ(rossi.value(QStringLiteral("Nome")).toString(), QStringLiteral("ROSSI MARIO"));
}

// An editor's grid emptied between two documents shows no column and no row, and
// loaded again shows its columns as before.
TEST_P(GridTest, EmptiedGridShowsNothingAndLoadedAgainShowsItsColumns) {
    auto visibili = [&] {
        QStringList out;
        for (int s = 0; s < m().columnCount(); ++s)
            if (!grid_->view()->isColumnHidden(s)) out << headerText(s);
        return out;
    };
    const QStringList prima = visibili();
    ASSERT_TRUE(prima.contains(QStringLiteral("Nominativo")));
    // The views are reset when what they show changes: emptied, then loaded; emptied
    // again or described anew before the load they show the same nothing.
    QSignalSpy reset(&m(), &QAbstractItemModel::modelReset);
    grid_->setBands({});
    EXPECT_EQ(reset.count(), 1);
    EXPECT_TRUE(visibili().isEmpty());
    EXPECT_EQ(m().topRowCount(), 0);
    grid_->setBands({});
    grid_->setBands(bands());
    EXPECT_EQ(reset.count(), 1);
    EXPECT_TRUE(visibili().isEmpty());
    EXPECT_EQ(m().rowCount(), 0);
    grid_->load(*conn_);
    EXPECT_EQ(reset.count(), 2);
    EXPECT_EQ(visibili(), prima);
    EXPECT_EQ(m().topRowCount(), 3);
    EXPECT_EQ(grid_->view()->model()->rowCount(), 3);
}

TEST_P(GridTest, HeaderTotalsFollowEditsWritesAndDeletions) {
    EXPECT_EQ(headerText(1), QStringLiteral("Importo\n175,50"));
    GridRow bianchi = m().topRow(1);
    ASSERT_TRUE(m().setData(cell(bianchi, "Importo"), QStringLiteral("1.050")));
    EXPECT_EQ(headerText(1), QStringLiteral("Importo\n1.175,50"));
    ASSERT_TRUE(m().updateRow(bianchi));
    EXPECT_EQ(m().total(0, QStringLiteral("Importo")), eur("1175,5"));
    (*prompt_)->answer(Answer::Yes);
    ASSERT_TRUE(m().deleteRows({m().topRow(2)}));
    EXPECT_EQ(headerText(1), QStringLiteral("Importo\n1.150,00"));
    // Child rows: the total of one parent's rows sits in their band header.
    GridRow rossi = m().topRow(0);
    const QVector<GridRow> righe = rossi.children(1);
    ASSERT_TRUE(m().setData(cell(righe[0], "Importo"), QStringLiteral("10")));
    EXPECT_EQ(m().index(0, 2, rossi.index()).data().toString(), QStringLiteral("Importo 50,00"));
}

TEST_P(GridTest, ValueListColumnStoresTheCodeAndShowsTheDescription) {
    GridRow riga = m().topRow(0).children(1)[1];
    EXPECT_EQ(shown(riga, "CodSep"), QStringLiteral("Commerciale"));
    ASSERT_TRUE(m().setData(cell(riga, "CodSep"), QStringLiteral("Istituzionale")));
    EXPECT_EQ(riga.value(QStringLiteral("CodSep")).toInt(), 1);
    EXPECT_EQ(shown(riga, "CodSep"), QStringLiteral("Istituzionale"));
    EXPECT_FALSE(m().setData(cell(riga, "CodSep"), QStringLiteral("Nessuna")));  // not in the list
    ASSERT_TRUE(m().updateRow(riga));
    EXPECT_EQ(conn_->scalarInt(QStringLiteral("SELECT CodSep FROM Righe WHERE Descrizione = 'Diritti'")), 1);
}

TEST_P(GridTest, DeletionAsksFirstAndEditingCanBeForbidden) {
    (*prompt_)->answer(Answer::No);
    EXPECT_FALSE(m().deleteRows({m().topRow(0)}));
    EXPECT_EQ((*prompt_)->last(), QStringLiteral("Confermi la cancellazione della riga?"));
    EXPECT_EQ(m().topRowCount(), 3);

    Globale::ImpostaGriglia(*grid_, false);
    GridRow rossi = m().topRow(0);
    EXPECT_FALSE(m().flags(cell(rossi, "Nome")) & Qt::ItemIsEditable);
    EXPECT_FALSE(m().setData(cell(rossi, "Nome"), QStringLiteral("X")));
    EXPECT_FALSE(m().addRow(0).isValid());
    EXPECT_FALSE(m().deleteRows({rossi}));
}

TEST_P(GridTest, TextSearchFindsWithoutCaseContinuesThenEnds) {
    claRowLoop loop;
    ASSERT_TRUE(loop.LoopThroughRows(grid_.get(), QStringLiteral("rossi"), {}, true, true, true, true));
    EXPECT_EQ(grid_->activeRow(), m().topRow(0));
    EXPECT_EQ(grid_->activeColumn(), QStringLiteral("Nome"));
    ASSERT_TRUE(loop.LoopThroughRows(grid_.get(), QStringLiteral("rossi"), grid_->activeRow(), true, true,
                                     true, true, grid_->view()->currentIndex()));
    EXPECT_EQ(shown(grid_->activeRow(), "Nome"), QStringLiteral("ROSSINI LUCA"));
    EXPECT_FALSE(loop.LoopThroughRows(grid_.get(), QStringLiteral("rossi"), grid_->activeRow(), true, true,
                                      true, true, grid_->view()->currentIndex()));
    EXPECT_EQ((*prompt_)->last(), QStringLiteral("Ricerca terminata!"));
    EXPECT_FALSE(grid_->activeRow().isValid());
    // Child rows of collapsed parents are searched when told so, and the row opens.
    ASSERT_TRUE(loop.LoopThroughRows(grid_.get(), QStringLiteral("diritti"), {}, true, true, true, false));
    EXPECT_EQ(grid_->activeRow().band(), 1);
    EXPECT_TRUE(grid_->isExpanded(m().topRow(0)));
    // Continued from a child row, the search goes on to the next parents.
    ASSERT_TRUE(loop.LoopThroughRows(grid_.get(), QStringLiteral("bianchi"), grid_->activeRow(), true, true,
                                     true, false, grid_->view()->currentIndex()));
    EXPECT_EQ(grid_->activeRow(), m().topRow(1));
}

// The amounts of a grid's band reach a workbook as numbers, not as stored integers.
TEST_P(GridTest, AmountColumnExportedToAWorkbookReadsBackAsNumbers) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("griglia.xlsx"));
    const QVector<ColonnaExport> colonne = {{0, QStringLiteral("Nominativo"), TipoColonna::Testo},
                                            {1, QStringLiteral("Importo"), TipoColonna::Importo}};
    ASSERT_EQ(Esportazione::EsportaModello(m(), {}, colonne, false, FormatoExport::Excel, file), 3);
    QString errore;
    auto libro = LettoreExcel::Apri(file, &errore);
    ASSERT_TRUE(libro) << errore.toStdString();
    const FoglioExcel& f = libro->fogli()[0];
    EXPECT_EQ(f.cella(1, 0).testo, QStringLiteral("ROSSI MARIO"));
    EXPECT_EQ(f.cella(1, 1).tipo, CellaExcel::Tipo::Numero);
    EXPECT_DOUBLE_EQ(f.cella(1, 1).numero, 100.0);
    EXPECT_DOUBLE_EQ(f.cella(3, 1).numero, 25.5);
}

// An infrastructure error thrown in a grid event, under the application, reaches
// the one boundary: logged, and shown once with the edition's title on the grid.
TEST_P(GridTest, EventErrorReachesTheApplicationsBoundaryOnce) {
    testing_run::ImpostazioniDiProva impostazioni;
    Impostazioni::scrivi(QStringLiteral("Options"), QStringLiteral("DataPath"), impostazioni.dir.path());
    int chiamate = 0;
    grid_->events().keyDown = [&](int, Qt::KeyboardModifiers) -> bool {
        ++chiamate;
        throw InfrastructureError(QStringLiteral("Connessione al database interrotta"));
    };
    QKeyEvent tasto(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    Applicazione::consegna(grid_->view(), &tasto);  // as the program's application delivers every event
    EXPECT_EQ(chiamate, 1);
    ASSERT_EQ((*prompt_)->shown().size(), 1);
    EXPECT_EQ((*prompt_)->last(), u"Si è verificato un errore: Connessione al database interrotta");
    EXPECT_EQ((*prompt_)->shown()[0].icon, Icon::Critical);
    QFile log(Globale::PercorsoErrorLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(u"Connessione al database interrotta"));

    // The grid's own messages carry the edition's title, not a fixed name.
    qputenv("SORVANE_TITOLO", "Edizione di prova");
    Globale::ImpostaGriglia(*grid_, true);
    EXPECT_EQ(grid_->model().texts().title, u"Edizione di prova");
    qunsetenv("SORVANE_TITOLO");
}

TEST_P(GridTest, EditingMomentsReachTheWindow) {
    auto& ev = grid_->events();
    QStringList celle;
    ev.activeCellChanged = [&](GridRow&, const QString& k) { celle << k; };
    // Nome never enters editing; an empty Importo starts from 5.
    ev.beforeEnterEdit = [](GridRow& r, const QString& k, bool& cancel) {
        cancel = k == QStringLiteral("Nome");
        if (k == QStringLiteral("Importo")) r.setValue(k, QVariant::fromValue(eur("5")));
    };
    // Letters are dropped, a point becomes a comma.
    ev.editKeyPress = [](GridKeyPress& k) {
        if (QChar(k.keyAscii).isLetter()) k.keyAscii = 0;
        if (k.keyAscii == '.') k.keyAscii = ',';
    };
    int annullate = 0;
    ev.afterRowCancel = [&](GridRow& r) { annullate += r.isValid() ? 1 : 10; };
    grid_->show();
    GridRow rossi = m().topRow(0);
    grid_->setActiveCell(rossi, QStringLiteral("Nome"));
    grid_->view()->edit(cell(rossi, "Nome"));
    EXPECT_FALSE(grid_->isEditing());
    grid_->setActiveCell(rossi, QStringLiteral("Importo"));
    EXPECT_EQ(celle, (QStringList{QStringLiteral("Nome"), QStringLiteral("Importo")}));
    grid_->view()->edit(cell(rossi, "Importo"));
    ASSERT_TRUE(grid_->isEditing());
    auto* editor = grid_->view()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("5,00"));
    editor->selectAll();
    for (const QString& t :
         {QStringLiteral("7"), QStringLiteral("x"), QStringLiteral("."), QStringLiteral("5")}) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, t);
        QApplication::sendEvent(editor, &e);
    }
    EXPECT_EQ(editor->text(), QStringLiteral("7,5"));
    grid_->commitEditor();
    EXPECT_EQ(rossi.value(QStringLiteral("Importo")).value<Amount>(), eur("7,5"));
    grid_->cancelActive();
    EXPECT_EQ(annullate, 1);
    EXPECT_EQ(rossi.value(QStringLiteral("Importo")).value<Amount>(), eur("100"));
    m().cancelRow(m().addRow(0));
    EXPECT_EQ(annullate, 11);
}

// A band's columns in another order than its statement's, with an unbound column
// and values of every form: each value read lands under its own column, when read
// first, when the same description is read again and when it changes. A statement
// naming a column twice (the first is the column's) is read the same way.
TEST_P(GridTest, ReadValuesLandUnderTheirColumnsWhateverTheStatementsOrder) {
    conn_->exec(
        QStringLiteral("CREATE TABLE Valori (Id INTEGER NOT NULL, Nome VARCHAR(20), Importo BIGINT, "
                       "Giorno DATE, Fl INTEGER, Pezzi INTEGER, Nota VARCHAR(20))"));
    const QString ins = QStringLiteral("INSERT INTO Valori VALUES (?, ?, ?, ?, ?, ?, ?)");
    conn_->exec(ins, {1, QStringLiteral("Uno"), eur("12,5"), QDate(2024, 3, 1), 1, 7, QVariant()});
    conn_->exec(ins, {2, QStringLiteral("Due"), QVariant(), QVariant(), 0, 300, QStringLiteral("x")});
    const QString campi = QStringLiteral("Id, Nome, Importo, Giorno, Fl, Pezzi, Nota");
    auto banda = [&](QVector<GridColumn> cols, const QString& altro = {}) {
        GridBand b;
        b.key = QStringLiteral("Valori");
        b.select = QStringLiteral("SELECT ") + campi + altro + QStringLiteral(" FROM Valori");
        b.orderBy = QStringLiteral("Id");
        b.keyColumns = {QStringLiteral("Id")};
        b.columns = std::move(cols);
        return b;
    };
    QVector<GridColumn> cols{GridColumn(QStringLiteral("Calcolata")), GridColumn(QStringLiteral("Fl")).flag(),
                             GridColumn(QStringLiteral("Giorno")).data(),
                             GridColumn(QStringLiteral("Importo")).importo(),
                             GridColumn(QStringLiteral("Nome"))};
    auto v = [](GridRow r, const char* key) { return r.value(QString::fromLatin1(key)); };
    auto controlla = [&](const char* come) {
        SCOPED_TRACE(come);
        ASSERT_EQ(m().topRowCount(), 2);
        GridRow a = m().buffer().topRow(0), b = m().buffer().topRow(1);
        EXPECT_EQ(v(a, "Id").toInt(), 1);
        EXPECT_EQ(v(a, "Nome"), QVariant(QStringLiteral("Uno")));
        EXPECT_EQ(v(a, "Importo").value<Amount>(), eur("12,5"));
        EXPECT_EQ(v(a, "Giorno").toDate(), QDate(2024, 3, 1));
        EXPECT_EQ(v(a, "Fl"), QVariant(true));
        EXPECT_EQ(v(a, "Pezzi"), QVariant(QStringLiteral("7")));
        EXPECT_FALSE(v(a, "Nota").isValid());
        EXPECT_FALSE(v(a, "Calcolata").isValid());
        EXPECT_EQ(v(b, "Id").toInt(), 2);
        EXPECT_FALSE(v(b, "Importo").isValid());
        EXPECT_FALSE(v(b, "Giorno").isValid());
        EXPECT_EQ(v(b, "Fl"), QVariant(false));
        EXPECT_EQ(v(b, "Pezzi"), QVariant(QStringLiteral("300")));
        EXPECT_EQ(v(b, "Nota"), QVariant(QStringLiteral("x")));
    };
    grid_->setBands({banda(cols)});
    grid_->load(*conn_);
    controlla("first read");
    (void)m().buffer().topRow(0).setValue(QStringLiteral("Calcolata"), 5);
    const QStringList shown = m().buffer().visibleColumns(0);
    m().buffer().setColumnHidden(0, QStringLiteral("Nome"), true);
    ASSERT_FALSE(m().buffer().visibleColumns(0).contains(QStringLiteral("Nome")));
    grid_->setBands({banda(cols)});
    grid_->load(*conn_);
    controlla("the same description read again");
    EXPECT_EQ(m().buffer().visibleColumns(0), shown);  // a column hidden after a load comes back
    std::reverse(cols.begin(), cols.end());
    grid_->setBands({banda(cols)});
    grid_->load(*conn_);
    controlla("another order");
    grid_->setBands({banda(cols, QStringLiteral(", Nome AS NOME"))});
    grid_->load(*conn_);
    controlla("a column named twice");
}

// Rows read in turn that repeat the row before (a text, a day, a number shown as
// text) each hold their own values, and a change to one leaves the others alone.
TEST_P(GridTest, RowsThatRepeatTheRowBeforeHoldTheirOwnValues) {
    conn_->exec(QStringLiteral(
        "CREATE TABLE Ripetute (Id INTEGER NOT NULL, Nome VARCHAR(20), Giorno DATE, Anno INTEGER)"));
    struct Riga {
        QString nome;
        QDate giorno;
        int anno;
    };
    const QDate d1(2025, 5, 20), d2(2025, 5, 21);
    const QVector<Riga> righe{{u"Città"_s, d1, 2025}, {u"Città"_s, d1, 2025}, {u"Uno"_s, d2, 2026},
                              {u"Uno"_s, d2, -5},     {u"Uno "_s, d1, 2025},  {u"U"_s, d1, 2025}};
    for (int i = 0; i < righe.size(); ++i)
        conn_->exec(QStringLiteral("INSERT INTO Ripetute VALUES (?, ?, ?, ?)"),
                    {i + 1, righe[i].nome, righe[i].giorno, righe[i].anno});
    GridBand b;
    b.key = QStringLiteral("Ripetute");
    b.select = QStringLiteral("SELECT Id, Nome, Giorno, Anno FROM Ripetute");
    b.orderBy = QStringLiteral("Id");
    b.keyColumns = {QStringLiteral("Id")};
    b.columns = {GridColumn(QStringLiteral("Nome")), GridColumn(QStringLiteral("Giorno")).data(),
                 GridColumn(QStringLiteral("Anno"))};
    grid_->setBands({b});
    grid_->load(*conn_);
    ASSERT_EQ(m().topRowCount(), righe.size());
    for (int i = 0; i < righe.size(); ++i) {
        SCOPED_TRACE(i);
        GridRow r = m().buffer().topRow(i);
        EXPECT_EQ(r.value(QStringLiteral("Nome")), QVariant(righe[i].nome));
        EXPECT_EQ(r.value(QStringLiteral("Giorno")), QVariant(righe[i].giorno));
        EXPECT_EQ(r.value(QStringLiteral("Anno")), QVariant(QString::number(righe[i].anno)));
    }
    GridRow primo = m().buffer().topRow(0);
    ASSERT_TRUE(primo.setValue(QStringLiteral("Nome"), u"Altra"_s));
    EXPECT_EQ(m().buffer().topRow(1).value(QStringLiteral("Nome")), QVariant(u"Città"_s));
    EXPECT_EQ(m().buffer().topRow(1).original(QStringLiteral("Nome")), QVariant(u"Città"_s));
}

// A list searched again: its rows take the room of the rows let go, and hold only
// their own values (a null where the row before had a text). Cells found once per
// set-up follow the columns when the statement gives them in another order.
TEST_P(GridTest, ListSearchedAgainHoldsOnlyItsOwnRowsAndCells) {
    conn_->exec(
        QStringLiteral("CREATE TABLE Elenco (Id INTEGER NOT NULL, Nome VARCHAR(20), Nota VARCHAR(20))"));
    auto riempi = [&](const QVector<std::pair<QVariant, QVariant>>& righe) {
        conn_->exec(QStringLiteral("DELETE FROM Elenco"));
        for (int i = 0; i < righe.size(); ++i)
            conn_->exec(QStringLiteral("INSERT INTO Elenco VALUES (?, ?, ?)"),
                        {i + 1, righe[i].first, righe[i].second});
    };
    auto banda = [](const QString& colonne) {
        GridBand b;
        b.key = QStringLiteral("Elenco");
        b.select = QStringLiteral("SELECT ") + colonne + QStringLiteral(" FROM Elenco");
        b.orderBy = QStringLiteral("Id");
        b.keyColumns = {QStringLiteral("Id")};
        b.allowAdd = b.allowDelete = b.allowUpdate = false;
        return b;
    };
    GridColumns celle({QStringLiteral("Nome"), QStringLiteral("Nota")});
    auto controlla = [&](const QVector<std::pair<QVariant, QVariant>>& attese) {
        ASSERT_EQ(m().topRowCount(), attese.size());
        for (int i = 0; i < attese.size(); ++i) {
            SCOPED_TRACE(i);
            const GridRow r = m().buffer().topRow(i);
            EXPECT_EQ(r.value(QStringLiteral("Nome")), attese[i].first);
            EXPECT_EQ(r.value(QStringLiteral("Nota")), attese[i].second);
            EXPECT_EQ(celle.value(r, 0), attese[i].first);
            EXPECT_EQ(celle.value(r, 1), attese[i].second);
        }
    };
    const QVariant nulla;
    const QVector<std::pair<QVariant, QVariant>> prime{
        {u"Uno"_s, u"a"_s}, {u"Due"_s, u"b"_s}, {u"Tre"_s, u"c"_s}};
    riempi(prime);
    grid_->setBands({banda(QStringLiteral("Id, Nome, Nota"))});
    grid_->load(*conn_);
    controlla(prime);
    const QVector<std::pair<QVariant, QVariant>> seconde{{nulla, u"x"_s}, {u"Due"_s, nulla}};
    riempi(seconde);
    for (const QString& colonne : {QStringLiteral("Id, Nome, Nota"), QStringLiteral("Nota, Id, Nome")}) {
        SCOPED_TRACE(colonne.toStdString());
        QCoreApplication::processEvents();  // the rows let go by the last search
        grid_->setBands({banda(colonne)});
        grid_->load(*conn_);
        controlla(seconde);
    }
    EXPECT_EQ(celle.value(GridRow(), 0), nulla);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GridTest, SORVANE_BOTH_KINDS, KindName());

// A band read page by page by key: 1,000 rows ordered by a column with nulls, then a
// compound key in mixed directions, changed meanwhile through another connection.
class GridPagingTest : public ::testing::TestWithParam<DbKind> {
  protected:
    static constexpr const char* kOrder = "Gruppo, Anno DESC, Numero";

    void SetUp() override {
        SORVANE_REQUIRE_KIND(GetParam());
        scratch_ = std::make_unique<testing_db::ScratchDb>(GetParam());
        conn_ = scratch_->connect();
        other_ = scratch_->connect();
        conn_->exec(
            QStringLiteral("CREATE TABLE Registro (Anno INTEGER NOT NULL, Numero INTEGER NOT NULL, "
                           "Gruppo INTEGER, Importo BIGINT, PRIMARY KEY (Anno, Numero))"));
        db::Transaction t(*conn_);
        for (int i = 0; i < 1000; ++i)
            conn_->exec(
                QStringLiteral("INSERT INTO Registro (Anno, Numero, Gruppo, Importo) VALUES (?, ?, ?, ?)"),
                {2020 + i % 5, i / 5 + 1, i % 7 == 0 ? QVariant() : QVariant(i % 3),
                 QVariant::fromValue(Amount::fromRaw(qint64(i) * 1371))});
        t.commit();
    }

    GridBand band(const QString& where = {}) const {
        GridBand b;
        b.key = QStringLiteral("Registro");
        b.select = QStringLiteral("SELECT Anno, Numero, Gruppo, Importo FROM Registro") + where;
        b.orderBy = QString::fromLatin1(kOrder);
        b.table = QStringLiteral("Registro");
        b.keyColumns = {QStringLiteral("Anno"), QStringLiteral("Numero")};
        b.columns = {GridColumn(QStringLiteral("Importo"), QStringLiteral("Importo"), 12).importo().totale()};
        return b;
    }

    // Keys in the order the database gives now.
    QStringList expected() {
        QStringList out;
        db::Query q = conn_->query(QStringLiteral("SELECT Anno, Numero FROM Registro ORDER BY ") +
                                   QString::fromLatin1(kOrder));
        while (q.next()) out << q.value(0).toString() + u'/' + q.value(1).toString();
        return out;
    }

    static QStringList shown(GridBuffer& b) {
        QStringList out;
        for (int i = 0; i < b.topRowCount(); ++i) {
            const GridRow r = b.topRow(i);
            out << r.value(QStringLiteral("Anno")).toString() + u'/' +
                       r.value(QStringLiteral("Numero")).toString();
        }
        return out;
    }

    std::unique_ptr<testing_db::ScratchDb> scratch_;
    std::unique_ptr<db::Connection> conn_, other_;
};

TEST_P(GridPagingTest, ReadingToTheEndShowsEveryRowOnceInOrderWhateverOthersChanged) {
    struct Case {
        const char* name;
        bool insert, remove;
        bool countFirst, lastPageFirst;  // count / last page read before the change
    };
    const Case cases[] = {
        {"unchanged", false, false, false, false},
        {"insert and delete", true, true, true, false},
        {"insert, count after", true, false, false, false},
        {"delete", false, true, true, false},
        {"insert, last page read", true, false, true, true},
        {"insert and delete, last page read", true, true, true, true},
    };
    int serial = 0;
    // A read-only band that gives its keys is read by key too.
    for (const bool readOnly : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(readOnly ? "read only" : "writable");
            GridBand gb = band();
            if (readOnly) gb.table.clear();
            GridBuffer b;
            b.setBands({gb});
            b.load(conn_.get());
            // Only the first page is read: no count, no totals, no keys of the rest.
            EXPECT_FALSE(b.topComplete());
            EXPECT_EQ(b.fetchedTopRows(), 128);
            if (c.countFirst) b.topRowCount();
            if (c.lastPageFirst) (void)b.topRow(b.topRowCount() - 1);
            if (c.insert)  // in group 1, far past the first page
                other_->exec(
                    QStringLiteral(
                        "INSERT INTO Registro (Anno, Numero, Gruppo, Importo) VALUES (2030, ?, 1, 7)"),
                    {9000 + serial++});
            if (c.remove) {
                const QStringList now = expected();
                const QStringList k = now[600].split(u'/');
                other_->exec(QStringLiteral("DELETE FROM Registro WHERE Anno = ? AND Numero = ?"),
                             {k[0], k[1]});
            }
            EXPECT_EQ(shown(b), expected());
            EXPECT_LT(b.fetchedTopRows(), 1200);
        }
}

// A paged child band: a parent's rows are counted and read a page at a time as
// they are shown; asking the parent for its rows or totals reads the rest.
// The same statement loaded again reads its rows under the names the database
// gives now: a table made anew with its columns in another order and one more.
TEST_P(GridPagingTest, LoadedAgainAfterItsTableChangedReadsTheNewColumns) {
    GridBand b = band();
    b.select = QStringLiteral("SELECT * FROM Registro");
    GridBuffer buffer;
    buffer.setBands({b});
    buffer.load(conn_.get());
    ASSERT_GT(buffer.topRowCount(), 0);
    const GridRow prima = buffer.topRow(0);
    const QString anno = prima.value(QStringLiteral("Anno")).toString();
    const QString numero = prima.value(QStringLiteral("Numero")).toString();
    const Amount importo = GridBuffer::amountOf(prima.value(QStringLiteral("Importo")));
    buffer.load(conn_.get());  // unchanged: the same first row
    EXPECT_EQ(buffer.topRow(0).value(QStringLiteral("Numero")).toString(), numero);
    conn_->exec(
        QStringLiteral("CREATE TABLE Nuovo (Importo BIGINT, Nota VARCHAR(10), Numero INTEGER NOT NULL, "
                       "Gruppo INTEGER, Anno INTEGER NOT NULL, PRIMARY KEY (Anno, Numero))"));
    conn_->exec(
        QStringLiteral("INSERT INTO Nuovo (Importo, Nota, Numero, Gruppo, Anno) SELECT Importo, 'n' "
                       "|| Numero, Numero, Gruppo, Anno FROM Registro"));
    conn_->exec(QStringLiteral("DROP TABLE Registro"));
    conn_->exec(QStringLiteral("ALTER TABLE Nuovo RENAME TO Registro"));
    buffer.load(conn_.get());
    const GridRow dopo = buffer.topRow(0);
    EXPECT_EQ(dopo.value(QStringLiteral("Anno")).toString(), anno);
    EXPECT_EQ(dopo.value(QStringLiteral("Numero")).toString(), numero);
    EXPECT_EQ(GridBuffer::amountOf(dopo.value(QStringLiteral("Importo"))), importo);
    EXPECT_EQ(dopo.value(QStringLiteral("Nota")).toString(), QStringLiteral("n") + numero);
}

TEST_P(GridPagingTest, PagedChildRowsAreReadAsTheyAreShown) {
    GridBand anni;
    anni.key = QStringLiteral("Anni");
    anni.select = QStringLiteral("SELECT DISTINCT Anno FROM Registro");
    anni.orderBy = QStringLiteral("Anno");
    anni.keyColumns = {QStringLiteral("Anno")};
    GridBand righe;
    righe.key = QStringLiteral("Registro");
    righe.select = QStringLiteral("SELECT Anno, Numero, Gruppo, Importo FROM Registro");
    righe.orderBy = QStringLiteral("Numero");
    righe.parent = 0;
    righe.parentKeys = righe.childKeys = {QStringLiteral("Anno")};
    righe.allowAdd = righe.allowDelete = righe.allowUpdate = false;
    righe.pagedRows = true;
    righe.columns = {GridColumn(QStringLiteral("Importo"), QStringLiteral("Importo"), 12).importo().totale()};
    // A second band under the same parent, below the first one's page.
    GridBand altre = righe;
    altre.key = QStringLiteral("Altre");
    altre.select += QStringLiteral(" WHERE Gruppo = 1");
    GridBuffer b;
    b.setBands({anni, righe, altre});
    int letti = 0, altreLette = 0;
    b.events().rowsRead = [&](const QVector<GridRow>& r) {
        for (const GridRow& x : r) {
            letti += x.band() == 1;
            altreLette += x.band() == 2;
        }
    };
    b.load(conn_.get());
    auto numero = [&](GridRowData* p, int i) {
        const GridRowData* r = b.childAt(p, i);
        return r->cur.at(b.requireCol(r->band, QStringLiteral("Numero"))).toInt();
    };

    // 2020 has 200 rows: the header and every place, the first page read; the
    // second band only counted, its header in place.
    const int nAltre = int(
        conn_->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Registro WHERE Anno = 2020 AND Gruppo = 1")));
    GridRowData* p = b.childAt(b.root(), 0);
    b.ensureChildren(p);
    ASSERT_EQ(int(p->children.size()), 201 + 1 + nAltre);
    EXPECT_EQ(letti, 128);
    EXPECT_EQ(altreLette, 0);
    EXPECT_TRUE(p->children[201]->header);
    EXPECT_EQ(p->children[201]->band, 2);
    EXPECT_EQ(numero(p, 202), conn_->scalarInt(QStringLiteral(
                                  "SELECT MIN(Numero) FROM Registro WHERE Anno = 2020 AND Gruppo = 1")));
    EXPECT_EQ(altreLette, nAltre);
    EXPECT_EQ(numero(p, 1), 1);
    EXPECT_EQ(numero(p, 128), 128);
    EXPECT_EQ(letti, 128);
    EXPECT_EQ(numero(p, 200), 200);  // the second page, read once
    EXPECT_EQ(numero(p, 129), 129);
    EXPECT_EQ(letti, 200);

    // 2021 asked for its rows and its total: all read, in order.
    const GridRow q = b.topRow(1);
    const Amount somma =
        conn_->scalarAmount(QStringLiteral("SELECT SUM(Importo) FROM Registro WHERE Anno = 2021"));
    EXPECT_EQ(b.total(1, QStringLiteral("Importo"), q), somma);
    const QVector<GridRow> tutte = q.children(1);
    ASSERT_EQ(tutte.size(), 200);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(tutte[i].value(QStringLiteral("Numero")).toInt(), i + 1);
    EXPECT_EQ(letti, 400);
}

TEST_P(GridPagingTest, TotalsEqualTheSumsOnceRead) {
    const Amount all = conn_->scalarAmount(QStringLiteral("SELECT SUM(Importo) FROM Registro"));
    const Amount few =
        conn_->scalarAmount(QStringLiteral("SELECT SUM(Importo) FROM Registro WHERE Numero <= 10"));
    {
        // A small band: its totals come from its only page.
        GridBuffer b;
        b.setBands({band(QStringLiteral(" WHERE Numero <= 10"))});
        b.load(conn_.get());
        EXPECT_TRUE(b.topComplete());
        EXPECT_EQ(b.total(0, QStringLiteral("Importo")), few);
        EXPECT_EQ(b.topRowCount(), 50);
    }
    // A large one in a grid: the header shows the total once it is read after the first screen.
    Grid grid;
    grid.setBands({band()});
    Globale::ImpostaGriglia(grid, true);
    grid.load(*conn_);
    EXPECT_FALSE(grid.model().buffer().topComplete());
    EXPECT_EQ(grid.model().rowCount(), 128);
    QCoreApplication::processEvents();
    ASSERT_TRUE(grid.model().buffer().topComplete());
    EXPECT_EQ(grid.model().rowCount(), 1000);
    EXPECT_EQ(grid.model().total(0, QStringLiteral("Importo")), all);
    const GridBuffer& gb = grid.model().buffer();
    const int col = int(gb.visibleCols(0).indexOf(gb.colIndex(0, QStringLiteral("Importo"))));
    EXPECT_TRUE(grid.model()
                    .headerData(col, Qt::Horizontal)
                    .toString()
                    .endsWith(all.format(gb.column(0, QStringLiteral("Importo"))->decimals)));
}

TEST_P(GridPagingTest, ViewScrolledToTheEndFollowsTheRowsFoundMeanwhile) {
    Grid grid;
    grid.resize(640, 300);
    grid.setBands({band()});
    Globale::ImpostaGriglia(grid, true);
    QAbstractItemModelTester tester(&grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.load(*conn_);
    grid.show();
    (void)grid.grab();
    QCoreApplication::processEvents();
    ASSERT_EQ(grid.model().rowCount(), 1000);
    // Others add rows past the first page and remove one: the view scrolled to the
    // end then down from the top shows the table as it is now.
    for (int n = 0; n < 3; ++n)
        other_->exec(
            QStringLiteral("INSERT INTO Registro (Anno, Numero, Gruppo, Importo) VALUES (2031, ?, 1, 7)"),
            {n + 1});
    other_->exec(QStringLiteral("DELETE FROM Registro WHERE Anno = 2022 AND Numero = 150"));
    grid.view()->scrollToBottom();
    (void)grid.grab();
    for (int row = 0; row < grid.model().rowCount(); row += 20) {
        grid.view()->scrollTo(grid.model().index(row, 0));
        (void)grid.grab();
    }
    EXPECT_EQ(shown(grid.model().buffer()), expected());
}

INSTANTIATE_TEST_SUITE_P(Kinds, GridPagingTest, SORVANE_BOTH_KINDS, KindName());

// Routines shared by the windows, on one kind.
class GridRoutinesTest : public GridTest {};

TEST_P(GridRoutinesTest, OrdinaColonneMovesColumnsToTheirTags) {
    // Band 0 in order Nome, Importo, Id (hidden): tags ask Importo 0, Nome 1.
    m().setColumnTag(0, QStringLiteral("Nome"), 1);
    m().setColumnTag(0, QStringLiteral("Importo"), 0);
    EXPECT_EQ(Globale::OrdinaColonne(*grid_, 0), 2);
    EXPECT_EQ(m().visibleColumns(0), QStringList({QStringLiteral("Importo"), QStringLiteral("Nome")}));
    EXPECT_EQ(Globale::OrdinaColonne(*grid_, 0), 1);  // already in place: one pass

    // Band 1: Riga, Descrizione, Importo, CodSep, then the hidden Id, IdTesta.
    // Tags 3, 1, 2 on Riga, Descrizione, Importo.
    m().setColumnTag(1, QStringLiteral("Riga"), 3);
    m().setColumnTag(1, QStringLiteral("Descrizione"), 1);
    m().setColumnTag(1, QStringLiteral("Importo"), 2);
    EXPECT_LE(Globale::OrdinaColonne(*grid_, 1), 6);
    const QStringList order = m().columnOrder(1);
    EXPECT_EQ(order.indexOf(QStringLiteral("Riga")), 3);
    EXPECT_EQ(order.indexOf(QStringLiteral("Descrizione")), 1);
    EXPECT_EQ(order.indexOf(QStringLiteral("Importo")), 2);
    EXPECT_EQ(m().visibleColumns(1), QStringList({QStringLiteral("CodSep"), QStringLiteral("Descrizione"),
                                                  QStringLiteral("Importo"), QStringLiteral("Riga")}));
}

TEST_P(GridRoutinesTest, StandardLayoutKeepsAWindowsOwnAppearance) {
    Grid g;
    GridAppearance mine;
    mine.fore = QColor(0, 128, 0);
    g.model().appearances().insert(QStringLiteral("Dare"), mine);
    Globale::ImpostaGriglia(g, true);
    EXPECT_EQ(g.model().appearances().value(QStringLiteral("Dare")).fore, QColor(0, 128, 0));
    EXPECT_EQ(g.model().appearances().value(QStringLiteral("Avere")).fore, QColor(255, 0, 0));
    EXPECT_TRUE(g.model().appearances().contains(QStringLiteral("Header")));
    EXPECT_TRUE(g.model().appearances().contains(QStringLiteral("Active")));
    EXPECT_EQ(GridLook::leggiColore(QStringLiteral("&HFFFFFFFF")), -1);
    EXPECT_EQ(GridLook::colore(0xFF0000), QColor(0, 0, 255));  // &H00BBGGRR: blue
}

TEST_P(GridRoutinesTest, ErrorChangesAndRereadsFollowTheSharedRules) {
    GridError silent{QStringLiteral("x"), 3619};
    Globale::ErroreGriglia(silent);
    EXPECT_TRUE(silent.handled);
    EXPECT_TRUE((*prompt_)->shown().empty());
    GridError relation{QStringLiteral("A data error has occurred."), 1};
    Globale::ErroreGriglia(relation);
    EXPECT_EQ(
        (*prompt_)->last(),
        QStringLiteral("Attenzione, l'operazione richiesta viola le regole di relazione fra le tabelle!"));

    conn_->exec(QStringLiteral("INSERT INTO Testate (Nome, Importo) VALUES ('NERI', 0)"));
    GridRow rossi = m().topRow(0);
    grid_->setActiveCell(rossi, QStringLiteral("Nome"));
    ASSERT_TRUE(m().setData(cell(rossi, "Nome"), QStringLiteral("ROSSI MARIA")));
    grid_->tag = QStringLiteral("Requery");
    Globale::AggiornaGriglia(*grid_);  // pending change: nothing, the tag stays
    EXPECT_EQ(m().topRowCount(), 3);
    EXPECT_EQ(grid_->tag, QStringLiteral("Requery"));

    (*prompt_)->answer(Answer::No);
    EXPECT_TRUE(Globale::AnnullaModifiche(*grid_));
    EXPECT_TRUE(rossi.hasChanges());
    (*prompt_)->answer(Answer::Yes);
    EXPECT_FALSE(Globale::AnnullaModifiche(*grid_));
    EXPECT_EQ(rossi.value(QStringLiteral("Nome")).toString(), QStringLiteral("ROSSI MARIO"));
    EXPECT_EQ((*prompt_)->last(), QStringLiteral("Vuoi annullare le modifiche in corso?"));

    Globale::AggiornaGriglia(*grid_);
    EXPECT_EQ(m().topRowCount(), 4);
    EXPECT_TRUE(grid_->tag.isEmpty());
    EXPECT_TRUE(Condivisa::EsisteCella(m().topRow(0), QStringLiteral("Nome")));
    EXPECT_FALSE(Condivisa::EsisteCella(m().topRow(0), QStringLiteral("CodiceFiscale")));
}

TEST_P(GridRoutinesTest, RowsAreReadPageByPage) {
    const QString ins = QStringLiteral("INSERT INTO Testate (Nome, Importo) VALUES (?, ?)");
    db::Transaction t(*conn_);
    for (int i = 0; i < 1000; ++i) conn_->exec(ins, {QStringLiteral("N%1").arg(i), eur("1")});
    t.commit();
    grid_->load(*conn_);
    grid_->show();
    (void)grid_->grab();  // the view lays out every row but reads only the shown ones
    EXPECT_EQ(m().topRowCount(), 1003);
    EXPECT_EQ(headerText(1), QStringLiteral("Importo\n1.175,50"));
    EXPECT_LT(m().fetchedTopRows(), 200);
    EXPECT_EQ(shown(m().topRow(900), "Nome"), QStringLiteral("N897"));
    EXPECT_LT(m().fetchedTopRows(), 400);
}

// The look for the eye: a two-band grid with totals, written next to the tests.
TEST_P(GridRoutinesTest, RendersTwoBandsWithTotals) {
    grid_->setCaption(QStringLiteral("Quote e righe"));
    grid_->events().initializeRow = [](GridRow& r, bool) {
        if (r.band() == 1) r.setCellAppearance(QStringLiteral("Importo"), QStringLiteral("Dare"));
    };
    grid_->load(*conn_);
    grid_->expand(m().topRow(0));
    grid_->expand(m().topRow(1));
    grid_->setActiveCell(m().topRow(2), QStringLiteral("Nome"));
    grid_->show();
    QApplication::processEvents();
    const QImage img = grid_->grab().toImage();
    EXPECT_FALSE(img.isNull());
    const QString file = QDir::current().filePath(
        QStringLiteral("grid-%1.png").arg(QString::fromLatin1(testing_db::kindName(GetParam()))));
    EXPECT_TRUE(img.save(file));
}

INSTANTIATE_TEST_SUITE_P(Kinds, GridRoutinesTest, ::testing::Values(DbKind::File), KindName());

}  // namespace

namespace {

// Columns of a band's table take type and size from the column catalogue unless
// the window says otherwise.
// A look given again leaves the grid as it is; any change of it reaches the widgets.
TEST(GridAspetto, ALookGivenAgainKeepsItAndAChangedOneIsApplied) {
    Grid g;
    GridLook a;
    a.even.font = QFont(QStringLiteral("DejaVu Sans"), 9);
    a.caption.back = QColor(Qt::yellow);
    g.applyLook(a);
    g.applyLook(a);
    EXPECT_EQ(g.view()->font(), a.even.font);
    GridLook b = a;
    b.even.font.setBold(true);
    g.applyLook(b);
    EXPECT_TRUE(g.view()->font().bold());
    GridLook c = b;
    c.border = 1;
    g.applyLook(c);
    EXPECT_EQ(g.view()->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(g.model().evenRows().font, c.even.font);
}

TEST(GridCatalogo, UndeclaredColumnsTakeTheirKindFromTheCatalogue) {
    testing_db::ScratchDb scratch(DbKind::File);
    auto conn = scratch.connect();
    conn->exec(
        QStringLiteral("CREATE TABLE TabPagSca (Codice VARCHAR(10), Riga SMALLINT, PercRata BIGINT, "
                       "PercIVA BIGINT)"));
    conn->exec(QStringLiteral("INSERT INTO TabPagSca VALUES ('30', 1, 12345600, 1000000)"));
    GridBand b;
    b.key = QStringLiteral("Regole");
    b.select = QStringLiteral("SELECT Codice, Riga, PercRata, PercIVA FROM TabPagSca");
    b.table = QStringLiteral("TabPagSca");
    b.keyColumns = {QStringLiteral("Codice"), QStringLiteral("Riga")};
    b.columns = {GridColumn(QStringLiteral("Codice")),
                 GridColumn(QStringLiteral("PercRata"), QStringLiteral("%")),
                 GridColumn(QStringLiteral("PercIVA")).intero()};
    Grid g;
    g.setBands({b});
    g.load(*conn);
    GridModel& m = g.model();
    GridRow r = m.topRow(0);
    EXPECT_EQ(r.index(QStringLiteral("PercRata")).data().toString(), u"1.234,56");
    EXPECT_EQ(r.index(QStringLiteral("PercIVA")).data().toString(), u"1000000");  // the window's format stays
    EXPECT_EQ(m.band(0).columns[1].caption, u"%");
    EXPECT_EQ(m.band(0).columns[0].maxLen, 10);

    // A table the catalogue does not know keeps the columns as described.
    conn->exec(QStringLiteral("CREATE TABLE Libera (PercRata BIGINT)"));
    conn->exec(QStringLiteral("INSERT INTO Libera VALUES (12345600)"));
    b.select = QStringLiteral("SELECT PercRata FROM Libera");
    b.table = QStringLiteral("Libera");
    b.keyColumns = {QStringLiteral("PercRata")};
    b.columns = {GridColumn(QStringLiteral("PercRata"))};
    g.setBands({b});
    g.load(*conn);
    EXPECT_EQ(m.topRow(0).index(QStringLiteral("PercRata")).data().toString(), u"12345600");
}

}  // namespace

// A band laid on two lines under a group caption, with a child band of one line.
TEST(GridDueLinee, TwoLineBandPassesTheModelTesterAndRenders) {
    GridBand testa =
        GridBand::inMemory(QStringLiteral("Righe"),
                           {QStringLiteral("Id"), QStringLiteral("Numero"), QStringLiteral("Oggetto"),
                            QStringLiteral("Importo"), QStringLiteral("Nascosta")},
                           {{1, 15, QStringLiteral("Cancelleria"), 1000000, 0},
                            {2, 16, QStringLiteral("Forniture"), 2500000, 0}});
    testa.lines = 2;
    testa.groupCaption = QStringLiteral("Righe");
    testa.keyColumns = {QStringLiteral("Id")};
    testa.columns = {
        GridColumn(QStringLiteral("Oggetto"), QStringLiteral("Descrizione"), 30).at(2, 0),
        GridColumn(QStringLiteral("Numero"), QStringLiteral("Impegno"), 10).at(1, 0),
        GridColumn(QStringLiteral("Importo"), QStringLiteral("Impegnato"), 12).importo().at(1, 1),
        GridColumn(QStringLiteral("Nascosta")).hide(), GridColumn(QStringLiteral("Id")).hide()};
    GridBand righe =
        GridBand::inMemory(QStringLiteral("Dettaglio"), {QStringLiteral("IdTesta"), QStringLiteral("Voce")},
                           {{1, QStringLiteral("Carta")}, {1, QStringLiteral("Penne")}});
    righe.parent = 0;
    righe.parentKeys = {QStringLiteral("Id")};
    righe.childKeys = {QStringLiteral("IdTesta")};
    righe.columns = {GridColumn(QStringLiteral("Voce"), QStringLiteral("Voce"), 20),
                     GridColumn(QStringLiteral("IdTesta")).hide()};

    Grid grid;
    grid.setBands({testa, righe});
    Globale::ImpostaGriglia(grid, false);
    grid.load();
    Globale::OrdinaColonne(grid, 0);
    GridModel& m = grid.model();
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.view()->expandAll();

    // Line 1 side by side, line 2 below in its own order; hidden columns take no place.
    const QModelIndex primo = m.index(0, 0);
    EXPECT_EQ(m.data(primo).toString(), QStringLiteral("15"));
    EXPECT_EQ(m.data(primo, int(GridModel::SecondLineRole) + Qt::DisplayRole).toString(),
              QStringLiteral("Cancelleria"));
    EXPECT_EQ(m.data(primo, GridModel::LinesRole).toInt(), 2);
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), QStringLiteral("250,00"));
    EXPECT_FALSE(m.data(m.index(1, 1), int(GridModel::SecondLineRole) + Qt::DisplayRole).isValid());
    EXPECT_EQ(m.keyAt(primo), QStringLiteral("Numero"));
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Impegno\nDescrizione"));
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Impegnato"));
    EXPECT_EQ(grid.groupCaption(), QStringLiteral("Righe"));
    EXPECT_FALSE(grid.view()->isColumnHidden(1));
    EXPECT_TRUE(grid.view()->isColumnHidden(2));
    EXPECT_EQ(m.buffer().topRow(0).index(QStringLiteral("Oggetto")).column(), 0);

    // The child rows keep one line.
    const QModelIndex figli = m.index(0, 0);
    ASSERT_EQ(m.rowCount(figli), 3);  // the band's header row, then its two rows
    EXPECT_EQ(m.data(m.index(1, 0, figli)).toString(), QStringLiteral("Carta"));
    EXPECT_EQ(m.data(m.index(1, 0, figli), GridModel::LinesRole).toInt(), 1);

    // Two-line rows are twice as high as the rows of one line.
    grid.resize(600, 300);
    grid.show();
    const int alta = grid.view()->visualRect(m.index(0, 0)).height();
    const int bassa = grid.view()->visualRect(m.index(1, 0, figli)).height();
    EXPECT_GE(alta, 2 * bassa - 2);
    const QString png = QDir::temp().filePath(QStringLiteral("griglia-due-linee.png"));
    EXPECT_TRUE(grid.grab().save(png));
}

// The cells of line 2 are worked on like those of line 1: the line clicked is the
// line whose column is active, typed, ticked and whose button is pressed.
TEST(GridDueLinee, TheSecondLineIsEditedTickedAndSearchedLikeTheFirst) {
    GridBand b =
        GridBand::inMemory(QStringLiteral("Righe"),
                           {QStringLiteral("Id"), QStringLiteral("Numero"), QStringLiteral("Oggetto"),
                            QStringLiteral("Fl"), QStringLiteral("Conto")},
                           {{1, 15, QStringLiteral("Cancelleria"), false, QString()}});
    b.lines = 2;
    b.keyColumns = {QStringLiteral("Id")};
    b.columns = {GridColumn(QStringLiteral("Numero"), QStringLiteral("Numero"), 10).at(1, 0),
                 GridColumn(QStringLiteral("Id")).hide(),
                 GridColumn(QStringLiteral("Oggetto"), QStringLiteral("Oggetto"), 20).at(2, 0),
                 GridColumn(QStringLiteral("Fl"), QStringLiteral("Fl"), 8).flag().at(2, 1),
                 GridColumn(QStringLiteral("Conto"), QStringLiteral("Conto"), 20).button().at(2, 2)};
    Grid grid;
    grid.setBands({b});
    Globale::ImpostaGriglia(grid, true);
    QStringList pulsanti;
    grid.events().clickCellButton = [&](GridRow&, const QString& k) { pulsanti << k; };
    grid.load();
    Globale::OrdinaColonne(grid, 0);
    grid.resize(700, 300);
    grid.show();
    GridModel& m = grid.model();
    GridRow r = m.topRow(0);

    grid.setActiveCell(r, QStringLiteral("Oggetto"));
    EXPECT_EQ(grid.activeColumn(), QStringLiteral("Oggetto"));
    EXPECT_TRUE(m.flags(r.index(QStringLiteral("Oggetto"))) & Qt::ItemIsEditable);
    EXPECT_TRUE(m.setData(r.index(QStringLiteral("Oggetto")), QStringLiteral("Carta"),
                          int(GridModel::SecondLineRole) + Qt::EditRole));
    EXPECT_EQ(r.value(QStringLiteral("Oggetto")).toString(), QStringLiteral("Carta"));
    EXPECT_EQ(r.value(QStringLiteral("Numero")).toInt(), 15);

    // Clicks in the lower half tick the flag and press the button of line 2.
    QWidget* vp = grid.view()->viewport();
    const QRect fl = grid.view()->visualRect(r.index(QStringLiteral("Fl")));
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(fl.center().x(), fl.bottom() - 2));
    EXPECT_TRUE(r.value(QStringLiteral("Fl")).toBool());
    const QRect conto = grid.view()->visualRect(r.index(QStringLiteral("Conto")));
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(conto.right() - 4, conto.bottom() - 2));
    EXPECT_EQ(pulsanti, QStringList{QStringLiteral("Conto")});
    EXPECT_EQ(grid.activeColumn(), QStringLiteral("Conto"));

    // A click in the upper half is line 1 again.
    const QRect numero = grid.view()->visualRect(r.index(QStringLiteral("Numero")));
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(numero.center().x(), numero.top() + 2));
    EXPECT_EQ(grid.activeColumn(), QStringLiteral("Numero"));
    EXPECT_EQ(r.value(QStringLiteral("Oggetto")).toString(), QStringLiteral("Carta"));
}

// A place of line 2 with nothing above it on line 1 is worked from either half:
// the click in the upper half, the first the user makes, types into line 2's column.
TEST(GridDueLinee, AnEmptyPlaceOfLineOneWorksTheColumnBelow) {
    GridBand b = GridBand::inMemory(
        QStringLiteral("Righe"),
        {QStringLiteral("Id"), QStringLiteral("Conto"), QStringLiteral("Note"), QStringLiteral("Importo")},
        {{1, QStringLiteral("Cancelleria"), QString(), QVariant()}});
    b.lines = 2;
    b.keyColumns = {QStringLiteral("Id")};
    b.columns = {GridColumn(QStringLiteral("Conto"), QStringLiteral("Conto"), 20).at(1, 0),
                 GridColumn(QStringLiteral("Id")).hide(),
                 GridColumn(QStringLiteral("Note"), QStringLiteral("Note"), 20).at(2, 0),
                 GridColumn(QStringLiteral("Importo"), QStringLiteral("Previsione"), 12).importo().at(2, 1)};
    Grid grid;
    grid.setBands({b});
    Globale::ImpostaGriglia(grid, true);
    grid.load();
    Globale::OrdinaColonne(grid, 0);
    grid.resize(700, 300);
    grid.show();
    GridModel& m = grid.model();
    GridRow r = m.topRow(0);
    const QModelIndex i = r.index(QStringLiteral("Importo"));
    EXPECT_EQ(m.keyAt(i), QStringLiteral("Importo"));
    EXPECT_TRUE(m.flags(i) & Qt::ItemIsEditable);
    QWidget* vp = grid.view()->viewport();
    const QRect cella = grid.view()->visualRect(i);
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(cella.center().x(), cella.top() + 2));
    EXPECT_EQ(grid.activeColumn(), QStringLiteral("Importo"));
    EXPECT_EQ(i.column(), 1);
    EXPECT_EQ(m.keyAt(r.index(QStringLiteral("Conto"))), QStringLiteral("Conto"));
}

// A column group hidden at load hides its columns whatever their own state, and
// shows them again as one; a band grown to three lines puts a column on the third
// line, worked on (read, typed, clicked, ticked) like the other two.
TEST(GridTreLinee, AHiddenGroupAndAThirdLine) {
    GridBand b = GridBand::inMemory(
        QStringLiteral("Righe"),
        {QStringLiteral("Id"), QStringLiteral("Numero"), QStringLiteral("Giro"), QStringLiteral("Oggetto"),
         QStringLiteral("Note"), QStringLiteral("Fl")},
        {{1, 15, QStringLiteral("Partita"), QStringLiteral("Carta"), QStringLiteral("Errore"), false}});
    b.lines = 2;
    b.groupCaption = QStringLiteral("Righe");
    b.keyColumns = {QStringLiteral("Id")};
    b.hiddenGroups = {QStringLiteral("PdG")};
    b.columns = {GridColumn(QStringLiteral("Numero"), QStringLiteral("Numero"), 10).at(1, 0),
                 GridColumn(QStringLiteral("Giro"), QStringLiteral("Giro"), 10)
                     .inGroup(QStringLiteral("PdG"))
                     .at(1, 1),
                 GridColumn(QStringLiteral("Id")).hide(),
                 GridColumn(QStringLiteral("Oggetto"), QStringLiteral("Oggetto"), 20).at(2, 0),
                 GridColumn(QStringLiteral("Note"), QStringLiteral("Note"), 20).at(2, 1),
                 GridColumn(QStringLiteral("Fl"), QStringLiteral("Fl"), 8).flag().at(3, 0)};
    Grid grid;
    grid.setBands({b});
    Globale::ImpostaGriglia(grid, true);
    grid.load();
    Globale::OrdinaColonne(grid, 0);
    grid.resize(700, 300);
    grid.show();
    GridModel& m = grid.model();
    GridBuffer& buf = m.buffer();
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    GridRow r = m.topRow(0);

    // The group hidden: its column takes no place; shown, it comes back in its place.
    EXPECT_TRUE(buf.columnHidden(0, QStringLiteral("Giro")));
    EXPECT_FALSE(r.index(QStringLiteral("Giro")).isValid());
    buf.setGroupHidden(0, QStringLiteral("PdG"), false);
    EXPECT_FALSE(buf.columnHidden(0, QStringLiteral("Giro")));
    EXPECT_EQ(r.index(QStringLiteral("Giro")).column(), 1);
    // A column hidden by itself stays hidden when its group shows.
    buf.setColumnHidden(0, QStringLiteral("Giro"), true);
    buf.setGroupHidden(0, QStringLiteral("PdG"), true);
    buf.setGroupHidden(0, QStringLiteral("PdG"), false);
    EXPECT_TRUE(buf.columnHidden(0, QStringLiteral("Giro")));

    // Two lines: the column placed on line 3 shows on the last line, beside "Note".
    const QModelIndex primo = m.index(0, 0);
    EXPECT_EQ(m.data(primo, GridModel::LinesRole).toInt(), 2);
    EXPECT_EQ(r.index(QStringLiteral("Fl")).column(), 2);
    const int dueLinee = grid.view()->visualRect(primo).height();

    // Three lines: the flag on line 3, the row a third higher.
    buf.setBandLines(0, 3);
    EXPECT_EQ(m.data(primo, GridModel::LinesRole).toInt(), 3);
    EXPECT_EQ(r.index(QStringLiteral("Fl")).column(), 0);
    EXPECT_EQ(m.data(primo, GridModel::lineRole(3) + GridModel::ColumnKeyRole).toString(),
              QStringLiteral("Fl"));
    EXPECT_EQ(m.data(m.index(0, 1), GridModel::lineRole(2) + Qt::DisplayRole).toString(),
              QStringLiteral("Errore"));
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Numero\nOggetto\nFl"));
    QApplication::processEvents();
    const QRect cella = grid.view()->visualRect(primo);
    EXPECT_GE(cella.height(), dueLinee * 3 / 2 - 2);

    // A click in the lower third ticks the flag of line 3; one in the middle is line 2.
    QWidget* vp = grid.view()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(cella.center().x(), cella.bottom() - 2));
    EXPECT_EQ(grid.activeColumn(), QStringLiteral("Fl"));
    EXPECT_TRUE(r.value(QStringLiteral("Fl")).toBool());
    QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(cella.center().x(), cella.center().y()));
    EXPECT_EQ(grid.activeColumn(), QStringLiteral("Oggetto"));
    EXPECT_TRUE(m.setData(r.index(QStringLiteral("Oggetto")), QStringLiteral("Penne"),
                          GridModel::lineRole(2) + Qt::EditRole));
    EXPECT_EQ(r.value(QStringLiteral("Oggetto")).toString(), QStringLiteral("Penne"));
    grid.setActiveCell(r, QStringLiteral("Fl"));
    EXPECT_EQ(grid.activeColumn(), QStringLiteral("Fl"));
}

// A grid over rows in memory: its rows read by key in and out of their order, new
// rows taken under the columns as they stand, and a grid over a query refused.
TEST(GridInMemoria, NewRowsKeepTheColumnsAndKeysAreFoundInAnyOrder) {
    MemoryGridSource fonte(
        {QStringLiteral("Id"), QStringLiteral("Voce")},
        {{1, QStringLiteral("Carta")}, {2, QStringLiteral("Penne")}, {3, QStringLiteral("Toner")}});
    const QStringList chiave{QStringLiteral("Id")};
    auto voci = [](const GridSource::Rows& righe) {
        QStringList out;
        for (const QVariantList& r : righe) out << r.value(1).toString();
        return out;
    };
    EXPECT_EQ(voci(fonte.rowsByKeys(chiave, {{1}, {2}, {3}})),
              (QStringList{QStringLiteral("Carta"), QStringLiteral("Penne"), QStringLiteral("Toner")}));
    EXPECT_EQ(voci(fonte.rowsByKeys(chiave, {{3}, {QStringLiteral("1")}, {9}})),
              (QStringList{QStringLiteral("Toner"), QStringLiteral("Carta")}));

    GridBand b = GridBand::inMemory(QStringLiteral("Righe"), {QStringLiteral("Id"), QStringLiteral("Voce")},
                                    {{1, QStringLiteral("Carta")}, {2, QStringLiteral("Penne")}});
    b.keyColumns = {QStringLiteral("Id")};
    b.columns = {GridColumn(QStringLiteral("Voce"), QStringLiteral("Voce"), 20)};
    GridBuffer buf;
    EXPECT_FALSE(buf.replaceRows({}));  // nothing loaded yet
    buf.setBands({b});
    buf.load(nullptr);
    buf.setColumnHidden(0, QStringLiteral("Voce"), true);
    ASSERT_TRUE(buf.replaceRows({{7, QStringLiteral("Buste")}}));
    ASSERT_EQ(buf.topRowCount(), 1);
    EXPECT_EQ(buf.topRow(0).value(QStringLiteral("Voce")).toString(), QStringLiteral("Buste"));
    EXPECT_TRUE(buf.columnHidden(0, QStringLiteral("Voce")));
    EXPECT_TRUE(buf.replaceRows({}));
    EXPECT_EQ(buf.topRowCount(), 0);

    GridBuffer interrogazione;
    interrogazione.setBands(
        {GridBand::workTable(QStringLiteral("T"), QStringLiteral("T"), {QStringLiteral("Id")})});
    EXPECT_FALSE(interrogazione.replaceRows({}));
}

// A field that holds a real number (an e-invoice line's unit price is kept as a
// Double) shows its value in an amount column made with `reale`; an amount
// field (ten-thousandths in a whole number) is read as before.
TEST(GridFormati, ARealFieldShowsItsValueAndAnAmountFieldItsTenThousandths) {
    GridBand b = GridBand::inMemory(
        QStringLiteral("Linee"), {QStringLiteral("Id"), QStringLiteral("Prezzo"), QStringLiteral("Totale")},
        {{1, 100.0, qint64(1000000)}, {2, 10.125, qint64(101250)}, {3, 0.0, qint64(0)}});
    b.keyColumns = {QStringLiteral("Id")};
    b.columns = {GridColumn(QStringLiteral("Prezzo"), QStringLiteral("Prezzo Un."), 15).reale(4).zeroVuoto(),
                 GridColumn(QStringLiteral("Totale"), QStringLiteral("Prezzo Tot."), 15).importo(),
                 GridColumn(QStringLiteral("Id")).hide()};
    Grid grid;
    grid.setBands({b});
    Globale::ImpostaGriglia(grid, false);
    grid.load();
    GridModel& m = grid.model();
    QStringList viste;
    for (int r = 0; r < 3; ++r)
        viste << m.data(m.index(r, 0)).toString() + QStringLiteral(" | ") + m.data(m.index(r, 1)).toString();
    EXPECT_EQ(viste, (QStringList{QStringLiteral("100,0000 | 100,00"), QStringLiteral("10,1250 | 10,13"),
                                  QStringLiteral(" | 0,00")}));
    EXPECT_FALSE(m.flags(m.index(0, 0)).testFlag(Qt::ItemIsEditable));
}

// A coded cell whose list has nothing to choose (a new body's order series)
// says in its drop-down where the values are made; filled, it offers them.
TEST(GridFormati, AnEmptyValueListSaysWhereItsValuesAreMade) {
    GridBand b = GridBand::inMemory(QStringLiteral("Ordini"), {QStringLiteral("Id"), QStringLiteral("Serie")},
                                    {{1, QVariant()}});
    b.keyColumns = {QStringLiteral("Id")};
    b.columns = {
        GridColumn(QStringLiteral("Serie"), QStringLiteral("Serie"), 15).valueList(QStringLiteral("S")),
        GridColumn(QStringLiteral("Id")).hide()};
    Grid grid;
    grid.setBands({b});
    Globale::ImpostaGriglia(grid, false);
    GridValueList& lista = grid.model().valueList(QStringLiteral("S"));
    lista.add(QVariant(), QString());
    const QString dove =
        QStringLiteral("(le serie si inseriscono in Tabelle ▸ Numerazioni Mandati/Reversali)");
    lista.setPercheVuota(dove);
    grid.model().setAllowed(0, true, true, true);
    grid.load();
    grid.resize(600, 200);
    grid.show();
    const QModelIndex serie = grid.model().index(0, 0);
    auto combo = [&] {
        grid.setActiveCell(grid.model().topRow(0), QStringLiteral("Serie"));
        grid.view()->edit(serie);
        return grid.view()->viewport()->findChild<QComboBox*>();
    };
    QComboBox* c = combo();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->count(), 0);
    EXPECT_EQ(c->placeholderText(), QStringLiteral("Nessuna voce: Tabelle ▸ Numerazioni Mandati/Reversali"));
    EXPECT_EQ(c->toolTip(), dove);
    QPointer<QComboBox> chiusa(c);
    QTest::keyClick(c, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(chiusa.isNull());

    lista.clear();
    lista.add(1, QStringLiteral("Ordinaria"));
    EXPECT_EQ(lista.percheVuota(), dove);
    c = combo();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->count(), 1);
    EXPECT_EQ(c->itemText(0), QStringLiteral("Ordinaria"));
    EXPECT_TRUE(c->placeholderText().isEmpty());
}

// What a user types reaches the cell meant for it: Tab walks a row in the order
// the row shows its cells (line 1, then line 2, then the next row; Shift+Tab
// back), a row added from a toolbar takes the keys typed next, and a typed value
// the column refuses is named with its field and stays in the cell to correct.
TEST(GridTastiera, TabFollowsTheLinesANewRowTakesTheKeysAndARefusedValueStays) {
    GridBand b = GridBand::inMemory(
        QStringLiteral("Righe"),
        {QStringLiteral("Id"), QStringLiteral("Conto"), QStringLiteral("Voce"), QStringLiteral("Fl"),
         QStringLiteral("Anno"), QStringLiteral("Data"), QStringLiteral("Importo")},
        {{1, QStringLiteral("Cancelleria"), QStringLiteral("Carta"), false, QVariant(), QVariant(),
          QVariant()},
         {2, QStringLiteral("Forniture"), QStringLiteral("Toner"), false, QVariant(), QVariant(),
          QVariant()}});
    b.lines = 2;
    b.keyColumns = {QStringLiteral("Id")};
    b.columns = {GridColumn(QStringLiteral("Conto"), QStringLiteral("Conto"), 20).at(1, 0),
                 GridColumn(QStringLiteral("Voce"), QStringLiteral("Descrizione"), 20).at(1, 1),
                 GridColumn(QStringLiteral("Fl"), QStringLiteral("Vincolato"), 8).flag().at(1, 2),
                 GridColumn(QStringLiteral("Anno"), QStringLiteral("Anno CE"), 8).intero().at(1, 3),
                 GridColumn(QStringLiteral("Data"), QStringLiteral("Data Imp."), 12).data().at(2, 0),
                 GridColumn(QStringLiteral("Importo"), QStringLiteral("Impegnato"), 12).importo().at(2, 1),
                 GridColumn(QStringLiteral("Id")).hide()};
    QWidget finestra;
    auto* barra = new ucoToolbar(&finestra);
    auto* grid = new Grid(&finestra);
    auto* l = new QVBoxLayout(&finestra);
    l->addWidget(barra);
    l->addWidget(grid);
    grid->setBands({b});
    Globale::ImpostaGriglia(*grid, true);
    grid->model().setAllowed(0, true, true, true);
    grid->load();
    Globale::OrdinaColonne(*grid, 0);
    barra->UltraGrid(grid);
    barra->ButtonNuovo(true);
    finestra.resize(900, 400);
    finestra.show();
    QApplication::setActiveWindow(&finestra);
    UseScriptedPrompt prompt;
    GridModel& m = grid->model();

    // Tab from the first cell: along line 1, down to line 2, then the next row.
    grid->setActiveCell(m.topRow(0), QStringLiteral("Conto"));
    grid->view()->setFocus();
    QStringList visti;
    for (int i = 0; i < 6; ++i) {
        utente::premi(Qt::Key_Tab);
        visti << QString::number(grid->activeRow().value(QStringLiteral("Id")).toInt()) + u':' +
                     grid->activeColumn();
    }
    EXPECT_EQ(visti,
              (QStringList{u"1:Voce"_s, u"1:Fl"_s, u"1:Anno"_s, u"1:Data"_s, u"1:Importo"_s, u"2:Conto"_s}));
    utente::premi(Qt::Key_Backtab);
    EXPECT_EQ(grid->activeColumn(), u"Importo"_s);
    EXPECT_EQ(grid->activeRow().value(QStringLiteral("Id")).toInt(), 1);
    // Typed into the date after Tab from "Anno CE": the date takes it, and Tab
    // from the editor goes on to the amount.
    grid->setActiveCell(m.topRow(0), QStringLiteral("Anno"));
    grid->view()->setFocus();
    utente::premi(Qt::Key_Tab);
    utente::digita(u"15/01/2025"_s);
    utente::premi(Qt::Key_Tab);
    EXPECT_EQ(m.topRow(0).value(QStringLiteral("Data")).toDate(), QDate(2025, 1, 15));
    EXPECT_EQ(grid->activeColumn(), u"Importo"_s);
    utente::digita(u"12,50"_s);
    utente::premi(Qt::Key_Return);
    EXPECT_EQ(GridBuffer::amountOf(m.topRow(0).value(QStringLiteral("Importo"))), *Amount::parseC(u"12.5"_s));
    EXPECT_TRUE(m.topRow(0).value(QStringLiteral("Anno")).isNull());

    // A text the column cannot take: the message names the field, the text stays.
    grid->setActiveCell(m.topRow(0), QStringLiteral("Anno"));
    grid->view()->setFocus();
    utente::digita(u"12,50"_s);
    utente::premi(Qt::Key_Return);
    EXPECT_EQ(prompt->last(),
              u"Il dato inserito non è corretto!\r\nCampo \"Anno CE\": \"12,50\" (il campo "
              u"richiede un numero intero)"_s);
    EXPECT_TRUE(grid->isEditing());
    EXPECT_EQ(grid->editorText(), u"12,50"_s);
    utente::premi(Qt::Key_A, Qt::ControlModifier);
    utente::digita(u"2026"_s);
    utente::premi(Qt::Key_Return);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(m.topRow(0).value(QStringLiteral("Anno")).toInt(), 2026);

    // "Nuovo" on the toolbar: the keys typed next go into the new row's first cell.
    QToolBar* tb = barra->findChild<QToolBar*>();
    QTest::mouseClick(tb->widgetForAction(Globale::Pulsante(tb, QStringLiteral("Nuovo"))), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(m.topRowCount(), 3);
    utente::digita(u"Utenze"_s);
    utente::premi(Qt::Key_Return);
    EXPECT_EQ(m.topRow(2).value(QStringLiteral("Conto")).toString(), u"Utenze"_s);
}
