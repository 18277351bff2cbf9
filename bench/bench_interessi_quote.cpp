// Interest on late fees. The computation over 2,000 and 20,000 open items (a due
// and a payment each, 4,000 and 40,000 rows of the journal's open items),
// against its ordered read and the work-table inserts by hand (the same
// statement read row by row, the same number of rows written): targets linear
// in the open items (10 times the rows within 12 times the time) and within
// 3 times the work by hand. The median of each round's figures.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "fees/InteressiQuote.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGiri = 5;

template <int N>
struct EnteInteressi {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// N customers, each with the due of its fee (31/01/2025) and its payment, made
// from 20 days early to 39 days late.
template <int N>
void riempi(db::Connection& c) {
    db::Transaction t(c);
    bench::tabellaNumeri(c, N);
    c.exec(u"INSERT INTO CliFor (Codice, RagSoc, Categoria) SELECT i + 1, 'Iscritto', 'ODC' FROM Numeri"_s);
    c.exec(
        u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, DataSca, Importo, Segno) "
        u"SELECT 2025, i + 1, i + 1, 2025, ?, 1000000, 'D' FROM Numeri"_s,
        {QDate(2025, 1, 31)});
    for (int giorni = -20; giorni < 40; ++giorni)
        c.exec(
            u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, DataSca, Importo, Segno) "
            u"SELECT 2025, ? + i + 1, i + 1, 2025, ?, 1000000, 'A' FROM Numeri WHERE i % 60 = ?"_s,
            {N, QDate(2025, 1, 31).addDays(giorni), giorni + 20});
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

template <int N>
void calcola(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* e = bench::entePerTipo<EnteInteressi<N>>(kind, u"SorvaneBenchInteressi"_s + QString::number(N),
                                                   riempi<N>);
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    std::vector<double> calcolo, mano, rapporti;
    for (auto _ : state) {
        for (int giro = 0; giro < kGiri; ++giro) {
            QElapsedTimer t;
            t.start();
            InteressiQuote q;
            q.CaricaPartite({}, Amount::fromUnits(5));
            if (int(q.Partite().size()) != N) return state.SkipWithError("wrong number of open items");
            int interessi = 0;
            for (const PartitaInteressi& p : q.Partite()) interessi += int(p.Interessi.size());
            const double a = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            // By hand: the same ordered statement read, the same rows written.
            db::creaTabellaLavoro(c, u"TmpQuoteInteressi"_s);
            db::Query r = c.query(
                u"SELECT s.CliFor, s.Partita, s.Riga, s.Anno, s.NumReg, s.DataSca, s.Importo, s.Segno, "
                u"cf.Categoria, cf.RagSoc FROM PrimaNotaScad s LEFT JOIN CliFor cf ON cf.Codice = s.CliFor "
                u"WHERE s.Segno IN ('D', 'A') AND EXISTS (SELECT 1 FROM PrimaNotaScad d "
                u"LEFT JOIN CliFor cd ON cd.Codice = d.CliFor WHERE d.Segno = 'D' AND d.CliFor = s.CliFor "
                u"AND d.Partita = s.Partita) ORDER BY s.CliFor, s.Partita, s.DataSca, s.Anno, s.NumReg, s.Riga"_s);
            int righe = 0;
            while (r.next()) {
                benchmark::DoNotOptimize(r.amount(u"Importo"_s));
                benchmark::DoNotOptimize(r.date(u"DataSca"_s));
                benchmark::DoNotOptimize(r.text(u"RagSoc"_s));
                ++righe;
            }
            if (righe != 2 * N) return state.SkipWithError("wrong number of rows read");
            db::BulkInsert ins(c, u"TmpQuoteInteressi"_s,
                               {u"CliFor"_s, u"Partita"_s, u"Progressivo"_s, u"DataSca"_s, u"DataPag"_s,
                                u"Importo"_s, u"Giorni"_s, u"Interessi"_s});
            for (int i = 0; i < interessi; ++i) {
                ins.integer(i + 1)
                    .integer(2025)
                    .integer(i + 1)
                    .value(QDate(2025, 1, 31))
                    .value(QDate(2025, 3, 1));
                ins.amount(Amount::fromUnits(100)).integer(29).amount(Amount::fromCents(40));
                ins.endRow();
            }
            ins.finish();
            const double b = double(t.nsecsElapsed()) / 1e6;
            calcolo.push_back(a);
            mano.push_back(b);
            rapporti.push_back(a / b);
        }
    }
    state.counters["calcola_ms"] = bench::mediana(calcolo);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
    std::fprintf(stderr,
                 "%s CaricaPartite %d open items: %.1f ms against %.1f ms by hand, median ratio %.2fx\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", N, bench::mediana(calcolo),
                 bench::mediana(mano), bench::mediana(rapporti));
    Globale::AzzeraRun();
}

void BM_InteressiQuote2000(benchmark::State& state) {
    calcola<2'000>(state);
}
void BM_InteressiQuote20000(benchmark::State& state) {
    calcola<20'000>(state);
}

}  // namespace

BENCHMARK(BM_InteressiQuote2000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InteressiQuote20000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
