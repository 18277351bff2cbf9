// Amount formatting and row reading of the data layer.

#include "common/Amount.h"
#include "common/Db.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

void BM_FormatMillionAmounts(benchmark::State& state) {
    for (auto _ : state) {
        qint64 chars = 0;
        for (qint64 i = 0; i < 1'000'000; ++i) chars += Amount::fromRaw(i * 7919 - 3'000'000'000LL).format().size();
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_FormatMillionAmounts)->Unit(benchmark::kMillisecond);

std::unique_ptr<db::Connection> prepared(DbKind kind, QTemporaryDir& dir) {
    std::unique_ptr<db::Connection> c;
    if (kind == DbKind::File) {
        c = db::Connection::open(db::ConnectionOptions::sqlite(dir.filePath(QStringLiteral("bench.db")), true));
    } else {
        const QString host = qEnvironmentVariable("SORVANE_PG_HOST");
        if (host.isEmpty()) return nullptr;
        auto o = db::ConnectionOptions::postgres(host, qEnvironmentVariableIntValue("SORVANE_PG_PORT"),
                                                 qEnvironmentVariable("SORVANE_PG_USER", QStringLiteral("postgres")),
                                                 qEnvironmentVariable("SORVANE_PG_PASSWORD"), QStringLiteral("postgres"));
        c = db::Connection::open(o);
    }
    c->exec(QStringLiteral("DROP TABLE IF EXISTS BenchRighe"));
    c->exec(QStringLiteral("CREATE TABLE BenchRighe (Id INTEGER, Conto VARCHAR(20), Importo BIGINT, DataReg %1)")
                .arg(c->dialect().columnType(FieldType::DateTime)));
    const QString fill =
        kind == DbKind::File
            ? QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
                             "INSERT INTO BenchRighe SELECT i, 'C' || (i % 997), i * 13, '2024-01-01 00:00:00' FROM n")
            : QStringLiteral("INSERT INTO BenchRighe SELECT i, 'C' || (i % 997), i * 13, TIMESTAMP '2024-01-01' "
                             "FROM generate_series(1, 1000000) AS i");
    c->exec(fill);
    return c;
}

void readRows(benchmark::State& state, DbKind kind) {
    QTemporaryDir dir;
    auto c = prepared(kind, dir);
    if (!c) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    for (auto _ : state) {
        db::Query q = c->query(QStringLiteral("SELECT Id, Conto, Importo FROM BenchRighe"));
        const int iConto = q.indexOf(QStringLiteral("Conto")), iImporto = q.indexOf(QStringLiteral("Importo"));
        Amount total;
        qint64 n = 0;
        while (q.next()) {
            total += q.amount(iImporto);
            n += q.text(iConto).size();
        }
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
    c->exec(QStringLiteral("DROP TABLE BenchRighe"));
}

void BM_ReadMillionRowsSqlite(benchmark::State& s) { readRows(s, DbKind::File); }
void BM_ReadMillionRowsPostgres(benchmark::State& s) { readRows(s, DbKind::Server); }
BENCHMARK(BM_ReadMillionRowsSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadMillionRowsPostgres)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The grid and report benchmarks draw; without a display they draw offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
