// Amount formatting and row reading of the data layer.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/values/Amount.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Times amount formatting and the reading of a million rows, each beside a floor that does the
// same job with the C library or the engine's own client library. For the reading, prepared builds
// and fills BenchRighe, then readRows goes through the data layer and readRowsClient through
// SQLite or libpq; both add up the amounts and text lengths and drop the table at the end. main
// sets up Qt first and then runs the registered benchmarks.
void BM_FormatMillionAmounts(benchmark::State& state) {
    for (auto _ : state) {
        qint64 chars = 0;
        // Raw values run from -3,000,000,000 to 4,918,992,081, so negative and positive amounts of
        // varying length are both covered.
        for (qint64 i = 0; i < 1'000'000; ++i)
            chars += Amount::fromRaw(i * 7919 - 3'000'000'000LL).format().size();
        // Keeps the compiler from discarding a loop whose sum is not otherwise used.
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_FormatMillionAmounts)->Unit(benchmark::kMillisecond);

// The same amounts written by the C library (without thousands separators), as the floor.
void BM_FormatMillionAmountsSnprintf(benchmark::State& state) {
    char buf[32];
    for (auto _ : state) {
        qint64 chars = 0;
        for (qint64 i = 0; i < 1'000'000; ++i) {
            const qint64 raw = i * 7919 - 3'000'000'000LL;
            // Integer division cuts towards zero, so half a cent is added on the side of the sign:
            // raw 50 becomes 1 cent, -50 becomes -1 and 49 becomes 0.
            const qint64 cents = (raw >= 0 ? raw + 50 : raw - 50) / 100;
            const qint64 a = cents < 0 ? -cents : cents;
            // The sign comes from the rounded cents, so raw -49 prints as 0,00 without a minus;
            // raw -3,000,000,000 prints as -300000,00. snprintf fills buf while the arguments are
            // evaluated, before fromLatin1 reads it, and its return value is the length.
            chars += QString::fromLatin1(buf, std::snprintf(buf, sizeof buf, "%s%lld,%02lld",
                                                            cents < 0 ? "-" : "", a / 100, a % 100))
                         .size();
        }
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_FormatMillionAmountsSnprintf)->Unit(benchmark::kMillisecond);

// Returns null only for the server kind when no server is configured, which callers must test. The
// file kind creates bench.db inside dir, so dir has to outlive the connection.
std::unique_ptr<db::Connection> prepared(DbKind kind, QTemporaryDir& dir) {
    std::unique_ptr<db::Connection> c;
    if (kind == DbKind::File) {
        c = db::Connection::open(
            db::ConnectionOptions::sqlite(dir.filePath(QStringLiteral("bench.db")), true));
    } else {
        const auto o = bench::serverOptions();
        if (!o) return nullptr;
        c = db::Connection::open(*o);
    }
    // On the server the table outlives the connection, so an interrupted run may have left one
    // behind.
    c->exec(QStringLiteral("DROP TABLE IF EXISTS BenchRighe"));
    c->exec(
        QStringLiteral("CREATE TABLE BenchRighe (Id INTEGER, Conto VARCHAR(20), Importo BIGINT, DataReg %1)")
            .arg(c->dialect().columnType(FieldType::DateTime)));
    // Both statements make the same rows, each with its engine's way of counting to a million.
    // Conto cycles through 997 values: row 1 has 'C1' and Importo 13, row 997 has 'C0' and 12961.
    const QString fill =
        kind == DbKind::File
            ? QStringLiteral(
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000) "
                  "INSERT INTO BenchRighe SELECT i, 'C' || (i % 997), i * 13, '2024-01-01 00:00:00' FROM n")
            : QStringLiteral(
                  "INSERT INTO BenchRighe SELECT i, 'C' || (i % 997), i * 13, TIMESTAMP '2024-01-01' "
                  "FROM generate_series(1, 1000000) AS i");
    c->exec(fill);
    return c;
}

void readRows(benchmark::State& state, DbKind kind) {
    // Declared before the connection, so it is destroyed after it and the directory goes once the
    // file is closed.
    QTemporaryDir dir;
    auto c = prepared(kind, dir);
    if (!c) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    for (auto _ : state) {
        db::Query q = c->query(QStringLiteral("SELECT Id, Conto, Importo FROM BenchRighe"));
        // Columns are looked up by name once per statement, outside the row loop, so the lookup
        // does not weigh on each row.
        const int iConto = q.indexOf(QStringLiteral("Conto")),
                  iImporto = q.indexOf(QStringLiteral("Importo"));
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
    // Each query ended with its loop pass, so no open read stands in the way of the drop.
    c->exec(QStringLiteral("DROP TABLE BenchRighe"));
}

// The same reading through the engines' client libraries (texts made QStrings
// as the program needs them), as the floor of the ratios.
void readRowsClient(benchmark::State& state, DbKind kind) {
    QTemporaryDir dir;
    // This connection only fills the table and drops it at the end; the timed reading uses a
    // separate client connection.
    auto c = prepared(kind, dir);
    if (!c) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    const char* sql = "SELECT Id, Conto, Importo FROM BenchRighe";
    sqlite3* lite = nullptr;
    PGconn* pg = nullptr;
    if (kind == DbKind::File) {
        sqlite3_open_v2(dir.filePath(QStringLiteral("bench.db")).toUtf8().constData(), &lite,
                        SQLITE_OPEN_READONLY, nullptr);
    } else {
        pg = bench::clientConnection();
    }
    for (auto _ : state) {
        qint64 total = 0, n = 0;
        if (lite) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(lite, sql, -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                total += sqlite3_column_int64(st, 2);
                n += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                       sqlite3_column_bytes(st, 1))
                         .size();
            }
            sqlite3_finalize(st);
        } else {
            // Row by row, as the data layer reads (memory does not follow the table).
            PQsendQuery(pg, sql);
            // libpq accepts this only after the query is sent and before its first result is
            // fetched.
            PQsetSingleRowMode(pg);
            // Results must be fetched until null before the connection can take the next pass's
            // query.
            while (PGresult* r = PQgetResult(pg)) {
                // In single-row mode the rows are followed by a closing result with none, which is
                // skipped here but still cleared.
                if (PQntuples(r) == 1) {
                    total += QByteArray(PQgetvalue(r, 0, 2)).toLongLong();
                    n += QString::fromUtf8(PQgetvalue(r, 0, 1), PQgetlength(r, 0, 1)).size();
                }
                PQclear(r);
            }
        }
        benchmark::DoNotOptimize(total);
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
    // The client connection is closed before the other one drops the table it was reading.
    if (lite) sqlite3_close(lite);
    if (pg) PQfinish(pg);
    c->exec(QStringLiteral("DROP TABLE BenchRighe"));
}

BENCHMARK_CAPTURE(readRowsClient, ReadMillionRowsSqliteClient, DbKind::File)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(readRowsClient, ReadMillionRowsPostgresClient, DbKind::Server)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
void BM_ReadMillionRowsSqlite(benchmark::State& s) {
    readRows(s, DbKind::File);
}
void BM_ReadMillionRowsPostgres(benchmark::State& s) {
    readRows(s, DbKind::Server);
}
// Three passes, as for the client readings, so the two sets of times compare directly.
BENCHMARK(BM_ReadMillionRowsSqlite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadMillionRowsPostgres)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    // The grid and report benchmarks draw; without a display they draw offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin in this constructor, so the variable above must already be set.
    // It also removes Qt's own options from argv before the benchmark library parses the rest.
    QApplication app(argc, argv);
#ifndef __OPTIMIZE__
    // Written to stderr, which keeps the warning out of results sent to stdout.
    std::fprintf(stderr,
                 "*** These benchmarks were built without optimisation: their figures do not count.\n");
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
