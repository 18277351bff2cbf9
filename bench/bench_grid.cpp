// The grid over a journal-like table of 100,000 rows: time to the first screen
// (read, lay out, draw) and to a screen in the middle after a jump, on both kinds.
// The counter "letti" is the number of rows whose values were read: far below
// the table's size, as rows are read page by page.
//
// BM_GridFirstScreenRatios* measure in one run, as medians of wall-clock times:
// the first screen of the grid over 1,000,000 rows, over 100,000 rows, and of a
// plain QTableView over a trivial model holding the same first 128 rows read by
// one query. Targets: ratio_vista (1M grid / plain view) within 3, ratio_100k
// (1M grid / 100k grid) within 1.5. "totali_ms" is the time the row count and
// the header totals of the 1M band take after the first screen (informative).

#include "common/db/Db.h"
#include "common/widgets/Grid.h"

#include <benchmark/benchmark.h>
#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 100'000;

// Returns null for the server kind with SORVANE_PG_HOST unset or empty, and the callers then skip
// the benchmark. For the file kind the database lies in dir, so the directory must outlive the
// connection; the callers declare dir first, which makes the connection go before it.
std::unique_ptr<db::Connection> connect(DbKind kind, QTemporaryDir& dir) {
    std::unique_ptr<db::Connection> c;
    if (kind == DbKind::File) {
        c = db::Connection::open(
            db::ConnectionOptions::sqlite(dir.filePath(QStringLiteral("grid.db")), true));
    } else {
        const QString host = qEnvironmentVariable("SORVANE_PG_HOST");
        if (host.isEmpty()) return nullptr;
        c = db::Connection::open(db::ConnectionOptions::postgres(
            host, qEnvironmentVariableIntValue("SORVANE_PG_PORT"),
            qEnvironmentVariable("SORVANE_PG_USER", QStringLiteral("postgres")),
            qEnvironmentVariable("SORVANE_PG_PASSWORD"), QStringLiteral("postgres")));
    }
    return c;
}

// Fills `table` with `rows` journal lines.
void fillJournal(db::Connection& c, const QString& table, int rows) {
    const Dialect& d = c.dialect();
    const DbKind kind = c.kind();
    c.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table));
    c.exec(QStringLiteral("CREATE TABLE %3 (%1, NumReg INTEGER, DataReg %2, Mastro INTEGER, "
                          "Conto INTEGER, Descrizione VARCHAR(80), Dare BIGINT, Avere BIGINT)")
               .arg(d.identityColumn(QStringLiteral("Id")), d.columnType(FieldType::DateTime), table));
    // Odd rows are debits and even rows credits: i = 7 gives NumReg 2, Dare 700 and Avere 0, while
    // i = 8 gives NumReg 2, Dare 0 and Avere 800. The largest product, at i = 1,000,000, is
    // 100,000,000 and still fits in 32 bits. Both statements must yield the same values, or the
    // two kinds would be measured on different data.
    const QString fill =
        kind == DbKind::File
            ? QStringLiteral(
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                  "INSERT INTO %2 (NumReg, DataReg, Mastro, Conto, Descrizione, Dare, Avere) "
                  "SELECT i / 3, '2024-01-01 00:00:00', i % 40, i % 97, 'Registrazione ' || i, "
                  "(i % 2) * i * 100, (1 - i % 2) * i * 100 FROM n")
            : QStringLiteral(
                  "INSERT INTO %2 (NumReg, DataReg, Mastro, Conto, Descrizione, Dare, Avere) "
                  "SELECT i / 3, TIMESTAMP '2024-01-01', i % 40, i % 97, 'Registrazione ' || i, "
                  "(i % 2) * i * 100, (1 - i % 2) * i * 100 FROM generate_series(1, %1) AS i");
    // The chained arg() calls fill the lowest place marker first, so rows goes to %1 and table to
    // %2. The modulo signs are left alone because a space, not a digit, follows them.
    c.exec(fill.arg(rows).arg(table));
    // A freshly filled PostgreSQL table may have no planner statistics until it is analyzed, and
    // plans chosen without them could distort the times.
    if (kind == DbKind::Server) c.exec(QStringLiteral("ANALYZE %1").arg(table));
}

std::unique_ptr<db::Connection> journal(DbKind kind, QTemporaryDir& dir) {
    auto c = connect(kind, dir);
    if (c) fillJournal(*c, QStringLiteral("BenchPrimaNota"), kRows);
    return c;
}

// Id is selected, sorted on and used as the key, but is not among the columns defined. Being
// unique, it gives the rows one fixed order, which reading page by page needs. Dare and Avere are
// marked for totals, and gridScreenMs() asks for the one of Dare.
GridBand journalBand(const QString& table = QStringLiteral("BenchPrimaNota")) {
    GridBand b;
    b.key = QStringLiteral("PrimaNota");
    b.select =
        QStringLiteral("SELECT Id, NumReg, DataReg, Mastro, Conto, Descrizione, Dare, Avere FROM ") + table;
    b.orderBy = QStringLiteral("Id");
    b.table = table;
    b.keyColumns = {QStringLiteral("Id")};
    b.identityColumn = QStringLiteral("Id");
    b.columns = {GridColumn(QStringLiteral("NumReg"), QStringLiteral("Num."), 8).intero(),
                 GridColumn(QStringLiteral("DataReg"), QStringLiteral("Data"), 10).data(),
                 GridColumn(QStringLiteral("Mastro"), QStringLiteral("Mastro"), 6).intero(),
                 GridColumn(QStringLiteral("Conto"), QStringLiteral("Conto"), 6).intero(),
                 GridColumn(QStringLiteral("Descrizione"), QStringLiteral("Descrizione"), 30),
                 GridColumn(QStringLiteral("Dare"), QStringLiteral("Dare"), 12)
                     .importo()
                     .totale()
                     .appearance(QStringLiteral("Dare")),
                 GridColumn(QStringLiteral("Avere"), QStringLiteral("Avere"), 12)
                     .importo()
                     .totale()
                     .appearance(QStringLiteral("Avere"))};
    return b;
}

void firstScreen(benchmark::State& state, DbKind kind) {
    QTemporaryDir dir;
    auto c = journal(kind, dir);
    if (!c) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    int fetched = 0;
    for (auto _ : state) {
        // A new grid in each iteration starts with no page read, so each pass pays for the first
        // screen in full.
        Grid grid;
        grid.resize(1000, 700);
        grid.setBands({journalBand()});
        Globale::ImpostaGriglia(grid, true, GridLook{});
        grid.load(*c);
        grid.show();
        QImage img = grid.grab().toImage();  // lays out and draws the first screen
        benchmark::DoNotOptimize(img);
        fetched = grid.model().fetchedTopRows();
        // Hiding the window is not part of reaching the first screen, so the clock is stopped for
        // it.
        state.PauseTiming();
        grid.hide();
        state.ResumeTiming();
    }
    state.counters["letti"] = fetched;
    state.counters["righe"] = kRows;
    // On the server the table would outlast the program; in the file case it would go with the
    // temporary directory.
    c->exec(QStringLiteral("DROP TABLE BenchPrimaNota"));
}

void jumpToMiddle(benchmark::State& state, DbKind kind) {
    QTemporaryDir dir;
    auto c = journal(kind, dir);
    if (!c) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    // One grid serves all the jumps, built and shown outside the measured loop, so letti covers
    // the first screen and the jumps together.
    Grid grid;
    grid.resize(1000, 700);
    grid.setBands({journalBand()});
    Globale::ImpostaGriglia(grid, true, GridLook{});
    grid.load(*c);
    grid.show();
    (void)grid.grab();
    QCoreApplication::processEvents();  // the row count, read after the first screen
    // Rows are 613 apart: 20,000, then 20,613, up to 31,647 at the twentieth jump. The modulo
    // keeps the row between 20,000 and 89,999, inside the table of 100,000.
    int step = 0;
    for (auto _ : state) {
        // A new place each time, so that every jump reads a page not read before.
        const int row = 20'000 + (step++ * 613) % 70'000;
        grid.view()->scrollTo(grid.model().index(row, 0));
        QImage img = grid.grab().toImage();
        benchmark::DoNotOptimize(img);
    }
    state.counters["letti"] = grid.model().fetchedTopRows();
    state.counters["righe"] = kRows;
    c->exec(QStringLiteral("DROP TABLE BenchPrimaNota"));
}

// A trivial model over rows held in memory.
class PlainModel : public QAbstractTableModel {
  public:
    explicit PlainModel(QVector<QVariantList> rows, int cols) : rows_(std::move(rows)), cols_(cols) {}
    // A table view asks only about the root, so the parent can be ignored; a tree view would find
    // children under each row without end.
    int rowCount(const QModelIndex& = {}) const override { return int(rows_.size()); }
    int columnCount(const QModelIndex& = {}) const override { return cols_; }
    // Roles other than the display role get an invalid QVariant, and the view then uses its
    // defaults. A column past the end of a row also gives an invalid value, but the row itself
    // must exist, as operator[] does not check it in release builds.
    QVariant data(const QModelIndex& i, int role) const override {
        return role == Qt::DisplayRole ? rows_[i.row()].value(i.column()) : QVariant();
    }

  private:
    QVector<QVariantList> rows_;
    int cols_;
};

double plainScreenMs(db::Connection& c, const QString& table) {
    QElapsedTimer t;
    t.start();
    QVector<QVariantList> rows;
    db::Query q =
        c.query(QStringLiteral(
                    "SELECT Id, NumReg, DataReg, Mastro, Conto, Descrizione, Dare, Avere FROM %1 ORDER BY Id "
                    "LIMIT 128")
                    .arg(table));
    // Eight columns, as Id is shown here too, against the seven defined in journalBand().
    const int n = q.columnCount();
    while (q.next()) {
        QVariantList r;
        for (int i = 0; i < n; ++i) r << q.value(i);
        rows << r;
    }
    PlainModel model(std::move(rows), n);
    // The view is declared after the model and so is destroyed before it; setModel() does not take
    // ownership.
    QTableView view;
    view.resize(1000, 700);
    view.setModel(&model);
    view.show();
    // Grabbing renders the widget at once, without waiting for the event loop, so the drawing
    // falls inside the measured time.
    QImage img = view.grab().toImage();
    benchmark::DoNotOptimize(img);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    view.hide();
    return ms;
}

// The first screen of the grid; `totalsMs` gets the time the count and totals take after it.
double gridScreenMs(db::Connection& c, const QString& table, double* totalsMs = nullptr) {
    QElapsedTimer t;
    t.start();
    Grid grid;
    grid.resize(1000, 700);
    grid.setBands({journalBand(table)});
    Globale::ImpostaGriglia(grid, true, GridLook{});
    grid.load(c);
    grid.show();
    QImage img = grid.grab().toImage();
    benchmark::DoNotOptimize(img);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // The first-screen time is already fixed here, so this work does not count in it.
    // processEvents() runs the row count put off until after the drawing, and total() then asks
    // for the sum of Dare.
    if (totalsMs) {
        t.restart();
        QCoreApplication::processEvents();
        (void)grid.model().total(0, QStringLiteral("Dare"));
        *totalsMs = double(t.nsecsElapsed()) / 1e6;
    }
    grid.hide();
    return ms;
}

// Takes a copy because it sorts. Nine values give the fifth, at index 4; an even count gives the
// upper of the middle two, so 1, 2, 3, 4 gives 3. An empty list gives 0, a divisor the ratios
// guard against.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void firstScreenRatios(benchmark::State& state, DbKind kind) {
    QTemporaryDir dir;
    auto c = connect(kind, dir);
    if (!c) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    const QString big = QStringLiteral("BenchPrimaNotaMilione"),
                  small = QStringLiteral("BenchPrimaNotaCentomila");
    fillJournal(*c, big, 1'000'000);
    fillJournal(*c, small, 100'000);
    // One round of each first, so that caches are warm alike.
    (void)plainScreenMs(*c, big);
    (void)gridScreenMs(*c, small);
    (void)gridScreenMs(*c, big);
    std::vector<double> plain, grid100k, grid1m, totals;
    for (auto _ : state) {
        // The three kinds of screen alternate within each round, so a slow spell of the machine
        // touches them alike instead of falling on just one.
        for (int round = 0; round < 9; ++round) {
            plain.push_back(plainScreenMs(*c, big));
            grid100k.push_back(gridScreenMs(*c, small));
            double tot = 0;
            grid1m.push_back(gridScreenMs(*c, big, &tot));
            totals.push_back(tot);
        }
    }
    // The ratios are taken between medians, not per round: 30 ms for the large grid over 15 ms for
    // the plain view gives 2.
    const double p = median(plain), g100 = median(grid100k), g1m = median(grid1m);
    state.counters["vista_ms"] = p;
    state.counters["griglia_100k_ms"] = g100;
    state.counters["griglia_1M_ms"] = g1m;
    state.counters["totali_ms"] = median(totals);
    state.counters["ratio_vista"] = p > 0 ? g1m / p : 0;
    state.counters["ratio_100k"] = g100 > 0 ? g1m / g100 : 0;
    std::fprintf(
        stderr, "%s: grid 1M %.2f ms, grid 100k %.2f ms, plain view %.2f ms: 1M/plain %.2fx, 1M/100k %.2fx\n",
        kind == DbKind::File ? "SQLite" : "PostgreSQL", g1m, g100, p, p > 0 ? g1m / p : 0,
        g100 > 0 ? g1m / g100 : 0);
    c->exec(QStringLiteral("DROP TABLE %1").arg(big));
    c->exec(QStringLiteral("DROP TABLE %1").arg(small));
}

void BM_GridFirstScreenRatiosSqlite(benchmark::State& s) {
    firstScreenRatios(s, DbKind::File);
}
void BM_GridFirstScreenRatiosPostgres(benchmark::State& s) {
    firstScreenRatios(s, DbKind::Server);
}
// Filling 1,100,000 rows is costly, and a fixed iteration count keeps the library from calling the
// function repeatedly to find a count of its own. The nine rounds inside supply the samples.
BENCHMARK(BM_GridFirstScreenRatiosSqlite)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_GridFirstScreenRatiosPostgres)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GridFirstScreenSqlite(benchmark::State& s) {
    firstScreen(s, DbKind::File);
}
void BM_GridFirstScreenPostgres(benchmark::State& s) {
    firstScreen(s, DbKind::Server);
}
void BM_GridJumpSqlite(benchmark::State& s) {
    jumpToMiddle(s, DbKind::File);
}
void BM_GridJumpPostgres(benchmark::State& s) {
    jumpToMiddle(s, DbKind::Server);
}
BENCHMARK(BM_GridFirstScreenSqlite)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GridFirstScreenPostgres)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GridJumpSqlite)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_GridJumpPostgres)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
