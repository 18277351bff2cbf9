// The grid over a journal-like table of 100,000 rows: time to the first screen
// (read, lay out, draw) and to a screen in the middle after a jump, on both kinds.
// The counter "letti" is the number of rows whose values were read: far below
// the table's size, as rows are read page by page.

#include "common/db/Db.h"
#include "common/widgets/Grid.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

constexpr int kRows = 100'000;

std::unique_ptr<db::Connection> journal(DbKind kind, QTemporaryDir& dir) {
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
    const Dialect& d = c->dialect();
    c->exec(QStringLiteral("DROP TABLE IF EXISTS BenchPrimaNota"));
    c->exec(QStringLiteral("CREATE TABLE BenchPrimaNota (%1, NumReg INTEGER, DataReg %2, Mastro INTEGER, "
                           "Conto INTEGER, Descrizione VARCHAR(80), Dare BIGINT, Avere BIGINT)")
                .arg(d.identityColumn(QStringLiteral("Id")), d.columnType(FieldType::DateTime)));
    const QString fill =
        kind == DbKind::File
            ? QStringLiteral(
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                  "INSERT INTO BenchPrimaNota (NumReg, DataReg, Mastro, Conto, Descrizione, Dare, Avere) "
                  "SELECT i / 3, '2024-01-01 00:00:00', i % 40, i % 97, 'Registrazione ' || i, "
                  "(i % 2) * i * 100, (1 - i % 2) * i * 100 FROM n")
            : QStringLiteral(
                  "INSERT INTO BenchPrimaNota (NumReg, DataReg, Mastro, Conto, Descrizione, Dare, Avere) "
                  "SELECT i / 3, TIMESTAMP '2024-01-01', i % 40, i % 97, 'Registrazione ' || i, "
                  "(i % 2) * i * 100, (1 - i % 2) * i * 100 FROM generate_series(1, %1) AS i");
    c->exec(fill.arg(kRows));
    if (kind == DbKind::Server) c->exec(QStringLiteral("ANALYZE BenchPrimaNota"));
    return c;
}

GridBand journalBand() {
    GridBand b;
    b.key = QStringLiteral("PrimaNota");
    b.select = QStringLiteral(
        "SELECT Id, NumReg, DataReg, Mastro, Conto, Descrizione, Dare, Avere FROM BenchPrimaNota");
    b.orderBy = QStringLiteral("Id");
    b.table = QStringLiteral("BenchPrimaNota");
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
        Grid grid;
        grid.resize(1000, 700);
        grid.setBands({journalBand()});
        Globale::ImpostaGriglia(grid, true, GridLook{});
        grid.load(*c);
        grid.show();
        QImage img = grid.grab().toImage();  // lays out and draws the first screen
        benchmark::DoNotOptimize(img);
        fetched = grid.model().fetchedTopRows();
        state.PauseTiming();
        grid.hide();
        state.ResumeTiming();
    }
    state.counters["letti"] = fetched;
    state.counters["righe"] = kRows;
    c->exec(QStringLiteral("DROP TABLE BenchPrimaNota"));
}

void jumpToMiddle(benchmark::State& state, DbKind kind) {
    QTemporaryDir dir;
    auto c = journal(kind, dir);
    if (!c) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    Grid grid;
    grid.resize(1000, 700);
    grid.setBands({journalBand()});
    Globale::ImpostaGriglia(grid, true, GridLook{});
    grid.load(*c);
    grid.show();
    (void)grid.grab();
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
