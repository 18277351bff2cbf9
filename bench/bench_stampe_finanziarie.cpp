// The lists the financial print window fills when it opens on the payment
// orders report (the series, then the orders of the year and series), on both
// kinds: with 10,000 and with 1,000,000 orders in the table, the year always
// holding 1,000 of them. The targets: flat with the table (the 1,000,000 run
// within 1.3 times the 10,000 one) and within 2 times the same statements
// written by hand with prepared statements ("AMano").

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "reports_financial/ReportStampeF.h"

#include <benchmark/benchmark.h>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

constexpr int kPerAnno = 1000;

template <int N>
struct EnteOrdini {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

template <int N>
EnteOrdini<N>* ente(DbKind kind) {
    return bench::entePerTipo<EnteOrdini<N>>(kind, u"SorvaneBenchStampeF%1"_s.arg(N), [](db::Connection& c) {
        c.exec(u"INSERT INTO TabSerie (Codice, Descrizione) VALUES (1, 'Ordinaria'), (2, 'Economale')"_s);
        bench::tabellaNumeri(c, N);
        c.exec(
            u"INSERT INTO Mandati (Anno, Serie, NumReg, Descrizione) SELECT 2025 - i / %1, 1, i % %1 + 1, "
            u"'Pagamento del canone' FROM Numeri"_s.arg(kPerAnno));
        c.exec(u"DROP TABLE Numeri"_s);
    });
}

template <int N>
bool apri(benchmark::State& state) {
    EnteOrdini<N>* e = ente<N>(DbKind(state.range(0)));
    return bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025);
}

template <int N>
void BM_ListeMandati(benchmark::State& state) {
    if (!apri<N>(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        const auto serie = ReportStampeF::Serie(c);
        const auto ordini = ReportStampeF::Ordini(c, true, 2025, serie.front().codice);
        if (ordini.size() != kPerAnno) return state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(ordini.data());
    }
}

template <int N>
void BM_ListeMandatiAMano(benchmark::State& state) {
    if (!apri<N>(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        QSqlQuery s(c.database()), o(c.database());
        s.setForwardOnly(true);
        o.setForwardOnly(true);
        s.exec(u"SELECT Codice, Descrizione FROM TabSerie ORDER BY Codice"_s);
        QStringList serie;
        int prima = -1;
        while (s.next()) {
            if (prima < 0) prima = s.value(0).toInt();
            serie << s.value(0).toString() + u" - "_s + s.value(1).toString();
        }
        o.prepare(u"SELECT NumReg, Descrizione FROM Mandati WHERE Anno = ? AND Serie = ? ORDER BY NumReg"_s);
        o.bindValue(0, 2025);
        o.bindValue(1, prima);
        o.exec();
        QStringList ordini;
        while (o.next()) ordini << o.value(0).toString() + u" - "_s + o.value(1).toString();
        if (ordini.size() != kPerAnno) return state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(ordini.data());
    }
}

void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_ListeMandati<10000>)->Apply(Tipi);
BENCHMARK(BM_ListeMandati<1000000>)->Apply(Tipi);
BENCHMARK(BM_ListeMandatiAMano<10000>)->Apply(Tipi);
BENCHMARK(BM_ListeMandatiAMano<1000000>)->Apply(Tipi);
