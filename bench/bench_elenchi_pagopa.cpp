// The two lists of the PagoPA window: the flows of positions grouped (2,000
// flows, the positions under them) and the reporting flows with their payments
// (2,000 flows), each read for its first screen on an entity with 10,000
// positions and payments and on one with 1,000,000. Target: flat with the rows
// (1M / 10k within 1.3) and within 2x of the first page of the flows written
// by hand (for the payments list, with the figures of each flow). The median of
// each round's figures.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/widgets/Grid.h"
#include "pagopa_window/widgets/ElencoPosizioni.h"
#include "pagopa_window/widgets/ElencoVersamenti.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Each figure reported for a database is the median over this many rounds of the same measurement.
constexpr int kGiri = 5;
// This count applies to each of the two kinds: IdPagoPA 1 to 2,000 are flows of positions and
// 2,001 to 4,000 are reporting flows. It stays the same at both sizes, so only the rows under each
// flow grow.
constexpr int kFlussi = 2'000;

// N is used by no member. It makes the small and the large entity two distinct types, so each has
// its own instantiation of entePerTipo. The QTemporaryDir deletes its directory when destroyed, so
// the struct must outlive any use of opzioni on a database kept there.
template <int N>
struct EnteElenchi {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// kFlussi flows of positions and kFlussi reporting flows of 2025; n positions
// and n payments spread over them (thin rows: the lists' cost is the rows').
void riempi(db::Connection& c, int n) {
    // The number table must reach 2 * kFlussi even for a small n, because the flows are drawn from
    // it as well as the rows.
    bench::tabellaNumeri(c, std::max(n, 2 * kFlussi));
    // i = 0 gives flow 1 of type 'I', i = 2,000 gives flow 2,001 of type 'R'. All flows share one
    // DataReg, so in the handwritten statements IdPagoPA alone decides the order.
    c.exec(
        u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, Descrizione, NomeFile, "
        u"flWS) "
        u"SELECT i + 1, CASE WHEN i < ? THEN 'I' ELSE 'R' END, 'E', ?, i, CASE WHEN i < ? THEN 'Quote' "
        u"ELSE 'RENDICONTAZIONE' END, 'F' || i, 0 FROM Numeri WHERE i < ?"_s,
        {kFlussi, QDate(2025, 2, 1).startOfDay(), kFlussi, 2 * kFlussi});
    // Position i goes under flow 1 + i % 2,000, which makes 5 positions a flow at 10,000 rows and
    // 500 at 1,000,000.
    c.exec(
        u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, Importo, flRiscosso, flDaCancellare, flStornato, "
        u"flPubblicato, flInviato) SELECT i + 1, 1 + i % ?, 1000, 0, 0, 0, 1, 1 FROM Numeri WHERE i < ?"_s,
        {kFlussi, n});
    // Payments go under the 'R' flows only: i = 0 lands on flow 2,001. IdPagoPaRiga repeats the i
    // + 1 of the insert above, so each payment points to an existing position, itself under an 'I'
    // flow.
    c.exec(
        u"INSERT INTO PagoPaVersamenti (IdPagoPaVersamento, IdPagoPA, IdPagoPaRiga, ImportoPagato, "
        u"ImportoPN, "
        u"IdentificativoFlusso, Stato, flChiuso) SELECT i + 1, ? + 1 + i % ?, i + 1, 1000, 0, 'FL', 'E', 0 "
        u"FROM Numeri WHERE i < ?"_s,
        {kFlussi, kFlussi, n});
    c.exec(u"DROP TABLE Numeri"_s);
}

double misura(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

struct Tempi {
    double posizioni, versamenti, manoPosizioni, manoVersamenti;
};

// One connection serves all the rounds and is opened before any clock starts, so its cost is in
// none of the times. The four measurements alternate within a round, which spreads a slow moment
// of the machine over all of them.
Tempi primaSchermata(const db::ConnectionOptions& o) {
    auto c = db::Connection::open(o);
    std::vector<double> pos, ver, manoPos, manoVer;
    for (int giro = 0; giro < kGiri; ++giro) {
        // The grid is built, shown and destroyed inside the clock. processEvents is needed because
        // showing a widget only queues its painting.
        pos.push_back(misura([&] {
            Grid g;
            g.resize(1200, 600);
            PagoPA::CaricaElencoPosizioni(g, *c, PagoPA::FiltriPosizioni{});
            g.show();
            QCoreApplication::processEvents();
        }));
        // The year must match the DataReg given by riempi, 1 February 2025.
        ver.push_back(misura([&] {
            Grid g;
            g.resize(1200, 600);
            PagoPA::CaricaElencoVersamenti(g, *c, 2025);
            g.show();
            QCoreApplication::processEvents();
        }));
        manoPos.push_back(misura([&] {
            db::Query q = c->query(
                u"SELECT IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, DataFineValidita, Descrizione, "
                u"NomeFile, flWS FROM PagoPA WHERE (Tipo = 'I' OR Tipo = 'C') ORDER BY DataReg DESC, "
                u"IdPagoPA "
                u"DESC LIMIT 100"_s);
            while (q.next()) benchmark::DoNotOptimize(q.text(6));
        }));
        // The last subquery counts the payments with a non-empty flow identifier, as NULLIF turns
        // '' into NULL and COUNT skips it. The rows added up for each flow grow from 5 to 500
        // between the two sizes, so this yardstick has more to read on the large entity too.
        manoVer.push_back(misura([&] {
            db::Query q = c->query(
                u"SELECT p.IdPagoPA, p.NomeFile, (SELECT SUM(v.ImportoPagato) FROM PagoPaVersamenti v WHERE "
                u"v.IdPagoPA = p.IdPagoPA), (SELECT COUNT(*) FROM PagoPaVersamenti v WHERE v.IdPagoPA = "
                u"p.IdPagoPA), (SELECT COUNT(NULLIF(v.IdentificativoFlusso, '')) FROM PagoPaVersamenti v "
                u"WHERE v.IdPagoPA = p.IdPagoPA) FROM PagoPA p WHERE p.Tipo = 'R' AND p.Descrizione = "
                u"'RENDICONTAZIONE' ORDER BY p.DataReg DESC, p.IdPagoPA DESC LIMIT 100"_s);
            while (q.next()) benchmark::DoNotOptimize(q.text(1));
        }));
    }
    // The values are matched to the fields of Tempi by position: keep the two orders alike.
    return {bench::mediana(pos), bench::mediana(ver), bench::mediana(manoPos), bench::mediana(manoVer)};
}

void BM_ElenchiPagoPA(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* piccolo = bench::entePerTipo<EnteElenchi<10'000>>(kind, u"SorvaneBenchElenchiPagoPA10k"_s,
                                                            [](db::Connection& c) { riempi(c, 10'000); });
    auto* grande = bench::entePerTipo<EnteElenchi<1'000'000>>(
        kind, u"SorvaneBenchElenchiPagoPA1M"_s, [](db::Connection& c) { riempi(c, 1'000'000); });
    if (!piccolo || !grande) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    for (auto _ : state) {
        const Tempi p = primaSchermata(piccolo->opzioni);
        const Tempi g = primaSchermata(grande->opzioni);
        // The large entity is divided by the small one: 12 ms against 10 ms gives 1.2. The
        // handwritten times are only printed, not kept as counters.
        state.counters["posizioni_ratio"] = g.posizioni / p.posizioni;
        state.counters["versamenti_ratio"] = g.versamenti / p.versamenti;
        const char* tipo = kind == DbKind::File ? "SQLite" : "PostgreSQL";
        std::fprintf(
            stderr,
            "%s positions grouped over %d flows: %.1f ms at 10k, %.1f ms at 1M (ratio %.2f); by hand "
            "%.2f / %.2f ms\n",
            tipo, kFlussi, p.posizioni, g.posizioni, g.posizioni / p.posizioni, p.manoPosizioni,
            g.manoPosizioni);
        std::fprintf(stderr,
                     "%s payments under %d flows: %.1f ms at 10k, %.1f ms at 1M (ratio %.2f); by hand %.2f / "
                     "%.2f ms\n",
                     tipo, kFlussi, p.versamenti, g.versamenti, g.versamenti / p.versamenti, p.manoVersamenti,
                     g.manoVersamenti);
    }
}

}  // namespace

// One iteration is enough, since it already runs kGiri rounds on both entities.
BENCHMARK(BM_ElenchiPagoPA)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
