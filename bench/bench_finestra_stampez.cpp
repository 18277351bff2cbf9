// The second print window opened on the trial balance (made, shown and its
// events run) on an entity with no journal and on the journal of 1,000,000 rows
// (GiornalePN.h): target flat with the journal (1M rows / none within 1.3). The
// window reads its lists (categories, cost centres) and nothing of the journal
// until a print is asked. The median of each round's figures.

#include "bench/BenchServer.h"
#include "bench/GiornalePN.h"
#include "bench/Mediana.h"
#include "common/run/RunState.h"
#include "reports_general/frmStampeZ.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGiri = 5;

struct EnteVuoto {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

double apertura(const db::ConnectionOptions& o) {
    Globale::Run().cnAzienda = db::Connection::open(o);
    Globale::Run().AnnoCorrente = 2024;
    std::vector<double> tempi;
    for (int giro = 0; giro < kGiri; ++giro) {
        QElapsedTimer t;
        t.start();
        {
            frmStampeZ f;
            f.setNome(14);
            f.show();
            QCoreApplication::processEvents();
        }
        tempi.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    Globale::AzzeraRun();
    return bench::mediana(tempi);
}

void BM_FinestraStampeZ(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* vuoto = bench::entePerTipo<EnteVuoto>(kind, u"SorvaneBenchStampeZVuoto"_s, [](db::Connection&) {});
    auto* grande = bench::giornale(kind);
    if (!vuoto || !grande) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    for (auto _ : state) {
        const double piccolo = apertura(vuoto->opzioni);
        const double milione = apertura(grande->opzioni);
        state.counters["vuoto_ms"] = piccolo;
        state.counters["milione_ms"] = milione;
        state.counters["ratio"] = milione / piccolo;
    }
}

}  // namespace

BENCHMARK(BM_FinestraStampeZ)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
