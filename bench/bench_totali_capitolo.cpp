// Commitment rows written in bulk (as the updater and the copies of the
// movements write them) on one chapter, 100,000 rows under 10,000 heads, dates
// spread over the year: the rows inserted and the chapter totals rebuilt once at
// the end, in one transaction, against the same inserts alone. Each round times
// both and takes its own ratio (counters programma_ms, mano_ms and ratio,
// medians of the rounds): within 2 times.
// Argument: kind (0 file, 1 server), e.g.
//   build/bench/sorvane_bench --benchmark_filter=RigheImpegnoInBlocco

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/db/TotaliCapitolo.h"
#include "common/run/RunState.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRighe = 100'000;

struct Blocco {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

void riempi(db::Connection& c) {
    db::Transaction t(c);
    bench::tabellaNumeri(c, kRighe);
    c.exec(
        u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
        u"VALUES (2024, 'U', 1, 1, 1, 0, 900000000000000, 0)"_s);
    c.exec(u"INSERT INTO Impegni (Anno, NumReg, FlResiduo, DataReg) SELECT 2024, i + 1, 0, "_s +
           c.dialect().dateLiteral(QDate(2024, 1, 1)) + u" FROM Numeri WHERE i < "_s +
           QString::number(kRighe / 10));
    t.commit();
}

void scrivi(db::Connection& c) {
    c.exec(
        u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataImp, Impegnato) SELECT 2024, i / 10 + 1, i + 1, 'U', 1, 1, 1, 0, "_s +
        c.dialect().addDays(c.dialect().dateLiteral(QDate(2024, 1, 1)),
                            u"(i * 300) / "_s + QString::number(kRighe)) +
        u", 10000 FROM Numeri"_s);
}

double millisecondi(db::Connection& c, bool totali) {
    {
        db::Transaction t(c);
        c.exec(u"DELETE FROM ImpegniRighe WHERE Anno = 2024"_s);
        TotaliCapitolo::Ricostruisci(c, 2024);
        t.commit();
    }
    QElapsedTimer tempo;
    tempo.start();
    db::Transaction t(c);
    scrivi(c);
    if (totali) TotaliCapitolo::Ricostruisci(c, 2024);
    t.commit();
    return double(tempo.nsecsElapsed()) / 1e6;
}

void BM_RigheImpegnoInBlocco(benchmark::State& state) {
    Blocco* b = bench::entePerTipo<Blocco>(DbKind(state.range(0)), u"SorvaneBenchTotaliCapitolo"_s, riempi);
    if (!bench::apriEnte(state, b ? &b->opzioni : nullptr, 2024)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    std::vector<double> programma, mano, rapporti;
    for (auto _ : state) {
        const double m = millisecondi(c, false);
        const double p = millisecondi(c, true);
        mano.push_back(m);
        programma.push_back(p);
        rapporti.push_back(p / m);
    }
    state.counters["programma_ms"] = bench::mediana(programma);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
    Globale::AzzeraRun();
}

}  // namespace

BENCHMARK(BM_RigheImpegnoInBlocco)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
