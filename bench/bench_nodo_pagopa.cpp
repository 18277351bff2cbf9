// Reading a day report of the node's web service into its records
// (ClienteNodoHttp::LeggiReport, the answer's parsing and the checks of every
// member): BM_ReportNodo over answers of 10,000 and 100,000 records, each round
// timing both sizes and taking their ratio (counters ms_10k, ms_100k, ratio,
// medians of the rounds): 10 times the records within 12 times the time.
//   build/bench/sorvane_bench --benchmark_filter=ReportNodo

#include "bench/Mediana.h"
#include "pagopa/ClienteNodoHttp.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>

namespace {

QByteArray risposta(int n) {
    QByteArray r = R"({"esito":"OK","record":[)";
    r.reserve(n * 400);
    for (int i = 0; i < n; ++i) {
        if (i) r += ',';
        const QByteArray k = QByteArray::number(i);
        r +=
            R"({"canalePagamento":"97735020584_01","causale":"Tassa rifiuti rata )" + k +
            R"(","codiceFiscalePagatore":"RSSMRA80A01H501U","codiceRiferimento":"RIF-)" + k +
            R"(","dataPagamento":"2025-06-02","dataRegistrazione":"2025-06-02","dataRegolamento":"2025-06-03",)"
            R"("idFlussoRiversamento":"2025-06-03PSPPROVA01-0001","idRiscossione":"RIC)" +
            k + R"(","iuv":"0125)" + k + R"(","importo":)" + QByteArray::number(1000 + i) +
            R"(,"nomePagatore":"Mario Rossi","tipoRiferimento":"TARI"})";
    }
    r += "]}";
    return r;
}

double millisecondi(const QByteArray& r, int atteso) {
    QElapsedTimer t;
    t.start();
    const QList<RecordReportNodo> l = ClienteNodoHttp::LeggiReport(r);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    if (l.size() != atteso) return -1;
    benchmark::DoNotOptimize(l);
    return ms;
}

void BM_ReportNodo(benchmark::State& state) {
    const QByteArray piccolo = risposta(10000), grande = risposta(100000);
    std::vector<double> p, g, rapporti;
    for (auto _ : state) {
        const double a = millisecondi(piccolo, 10000), b = millisecondi(grande, 100000);
        if (a <= 0 || b <= 0) {
            state.SkipWithError("day report not read");
            return;
        }
        p.push_back(a);
        g.push_back(b);
        rapporti.push_back(b / a);
    }
    state.counters["ms_10k"] = bench::mediana(p);
    state.counters["ms_100k"] = bench::mediana(g);
    state.counters["ratio"] = bench::mediana(rapporti);
}
BENCHMARK(BM_ReportNodo)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
