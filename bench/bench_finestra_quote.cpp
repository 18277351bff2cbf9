// The member fee window's first screen (made, shown and its events run) on an
// entity with no journal and on the journal of 1,000,000 rows (GiornalePN.h),
// against the same statements by hand (the resolutions, the payment terms and
// the categories): target flat with the journal (1M rows / none within 1.3).
// The median of each round's figures.

#include "bench/BenchServer.h"
#include "bench/GiornalePN.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "fees_window/frmQuote.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGiri = 5;

struct EnteVuoto {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

void riempiVuoto(db::Connection& c) {
    c.exec(u"INSERT INTO TabPag (Codice, Descrizione) VALUES ('R30', 'Rimessa 30 giorni')"_s);
}

// The median time of the first screen on the entity, and of its statements by hand.
std::pair<double, double> primaSchermata(const db::ConnectionOptions& o) {
    Globale::Run().cnAzienda = db::Connection::open(o);
    Globale::Run().AnnoCorrente = 2024;
    db::Connection& c = *Globale::Run().cnAzienda;
    std::vector<double> finestra, mano;
    for (int giro = 0; giro < kGiri; ++giro) {
        QElapsedTimer t;
        t.start();
        {
            frmQuote f;
            f.show();
            QCoreApplication::processEvents();
        }
        finestra.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        for (const QString& sql :
             {u"SELECT Descrizione FROM TabArticoliRegolamentoDelibere ORDER BY Descrizione"_s,
              u"SELECT Descrizione, Codice FROM TabPag ORDER BY Descrizione"_s,
              u"SELECT Codice, Descrizione FROM TabCategorieCF ORDER BY Codice"_s}) {
            db::Query q = c.query(sql);
            while (q.next()) benchmark::DoNotOptimize(q.text(0));
        }
        mano.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    Globale::AzzeraRun();
    return {bench::mediana(finestra), bench::mediana(mano)};
}

void BM_FinestraQuote(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* vuoto = bench::entePerTipo<EnteVuoto>(kind, u"SorvaneBenchQuoteVuoto"_s, riempiVuoto);
    auto* grande = bench::giornale(kind);
    if (!vuoto || !grande) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    for (auto _ : state) {
        const auto [piccolo, manoPiccolo] = primaSchermata(vuoto->opzioni);
        const auto [milione, manoMilione] = primaSchermata(grande->opzioni);
        state.counters["vuoto_ms"] = piccolo;
        state.counters["milione_ms"] = milione;
        state.counters["ratio"] = milione / piccolo;
        std::fprintf(stderr,
                     "%s frmQuote first screen: %.1f ms with no journal, %.1f ms at 1M rows (ratio %.2f); "
                     "its statements by hand %.2f / %.2f ms\n",
                     kind == DbKind::File ? "SQLite" : "PostgreSQL", piccolo, milione, milione / piccolo,
                     manoPiccolo, manoMilione);
    }
}

}  // namespace

BENCHMARK(BM_FinestraQuote)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
