// Making an entity database from the definitions, and running the update again
// on an up-to-date one (which changes no schema: it only writes the version and
// its summary lines), on both kinds.

#include "common/db/Db.h"
#include "common/run/Seams.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

// Times the making of an entity database, the update of one already current and the opening of a
// server connection, on SQLite files and on PostgreSQL. The SORVANE_PG_ variables supply the
// server options; without a host this function returns nothing, and the server benchmarks test for
// that first and report themselves as skipped. Server databases are named by nomeServer and
// removed by drop, while SQLite files disappear with their temporary folder.
std::optional<db::ConnectionOptions> server(const QString& database) {
    const QString host = qEnvironmentVariable("SORVANE_PG_HOST");
    if (host.isEmpty()) return std::nullopt;
    auto o =
        db::ConnectionOptions::postgres(host, qEnvironmentVariableIntValue("SORVANE_PG_PORT"),
                                        qEnvironmentVariable("SORVANE_PG_USER", QStringLiteral("postgres")),
                                        qEnvironmentVariable("SORVANE_PG_PASSWORD"), database);
    return o;
}

// Connects to the postgres database because PostgreSQL cannot drop the one a session is connected
// to; FORCE ends other sessions still using it. The options are dereferenced untested, so callers
// must have checked for a host.
void drop(const QString& nome) {
    auto m = db::Connection::open(*server(QStringLiteral("postgres")));
    m->exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(nome));
}

// The process id keeps simultaneous runs apart: process 4242 with i = 3 gives SorvaneBench4242x3.
QString nomeServer(int i) {
    return QStringLiteral("SorvaneBench%1x%2").arg(QCoreApplication::applicationPid()).arg(i);
}

void creaAzienda(benchmark::State& state, DbKind kind) {
    // The empty database name is never connected to; the call only asks whether a host is
    // configured.
    if (kind == DbKind::Server && !server({})) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    CreazioneDatabase maker;
    QTemporaryDir dir;
    int i = 0;
    for (auto _ : state) {
        // A new number for each iteration means Crea always starts from a database that does not
        // exist yet.
        ++i;
        if (kind == DbKind::File) {
            maker.Crea(TipoDatabase::Azienda,
                       db::ConnectionOptions::sqlite(dir.filePath(QStringLiteral("Sorvane%1.db").arg(i))));
        } else {
            maker.Crea(TipoDatabase::Azienda, *server(nomeServer(i)));
            // The drop is needed to avoid piling up databases but is not part of making one, so
            // the clock stops for it.
            state.PauseTiming();
            drop(nomeServer(i));
            state.ResumeTiming();
        }
    }
}

void riaggiornaAzienda(benchmark::State& state, DbKind kind) {
    if (kind == DbKind::Server && !server({})) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    CreazioneDatabase maker;
    QTemporaryDir dir;
    // Number 0 cannot clash with creaAzienda, which counts from 1.
    const db::ConnectionOptions o =
        kind == DbKind::File ? db::ConnectionOptions::sqlite(dir.filePath(QStringLiteral("Sorvane1.db")))
                             : *server(nomeServer(0));
    // Removes a database of the same name if there is one, so the creation below starts from
    // nothing.
    if (kind == DbKind::Server) drop(o.database);
    // Runs before the timed loop, so every timed Aggiorna meets a database that is already up to
    // date.
    maker.Crea(TipoDatabase::Azienda, o);
    for (auto _ : state) maker.Aggiorna(TipoDatabase::Azienda, o);
    if (kind == DbKind::Server) drop(o.database);
}

BENCHMARK_CAPTURE(creaAzienda, SQLite, DbKind::File)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(riaggiornaAzienda, SQLite, DbKind::File)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(creaAzienda, PostgreSQL, DbKind::Server)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(riaggiornaAzienda, PostgreSQL, DbKind::Server)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace
// For reading the figures above: what opening one server connection costs here
// (every update of a server database opens its own).
namespace {
void apriConnessione(benchmark::State& state) {
    auto o = server(QStringLiteral("postgres"));
    if (!o) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    for (auto _ : state) {
        // The connection goes out of scope at the end of each pass, so closing it is timed as
        // well.
        auto c = db::Connection::open(*o);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(apriConnessione)->Unit(benchmark::kMillisecond);
}  // namespace
