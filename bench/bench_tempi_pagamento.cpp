// The average payment times over 5,000 and 50,000 payment orders of three rows
// each (15,000 and 150,000 order rows), each row's document found among its
// party's journal rows, against the same work by hand (the same rows read, the
// same indexed look-ups of the commitment, the candidates and the entry, the
// same rows written); and the payments list over the same orders (one line per
// order) against its rows read, each row's commitment row looked up and the
// lines written by hand. Targets: linear in the orders (10 times the orders
// within 12 times the time) and within 3 times the work by hand. The median of
// each round's figures.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "reports_financial/CostruttoriStampa.h"
#include "reports_general/StampaElencoPagamenti.h"
#include "reports_general/StampaTempiPagamento.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Compares two report fills, the average payment times and the payments list, with hand-written
// versions over N orders. riempi<N> makes the data, and tempi<N> and elenco<N> ask
// bench::entePerTipo for it under the same name. A round runs the engine's fill, checks its row
// count, then does the work by hand into a work table of the same name. One timer serves both
// halves and is restarted between them; the medians over kGiri rounds become the counters.
constexpr int kGiri = 3;

// N is not used inside: it only makes the two sizes distinct types, so entePerTipo is instantiated
// separately for 5,000 and for 50,000 orders.
template <int N>
struct EntePagamenti {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// N commitments of 2025, each liquidated by the invoice of one of 500 parties
// and paid by one order of three rows.
template <int N>
void riempi(db::Connection& c) {
    db::Transaction t(c);
    // The statements below take i as counting from 0, so i + 1 is the number shared by a
    // commitment, its invoice entry and its payment order.
    bench::tabellaNumeri(c, N);
    // Parties are assigned as i % 500 + 1, so i = 499 gives 500 and i = 500 gives 1 again. A party
    // therefore has 10 entries at N = 5,000 but 100 at N = 50,000, and a search through all of a
    // party's entries would show up as worse than linear growth.
    c.exec(u"INSERT INTO CliFor (Codice, RagSoc) SELECT i + 1, 'Fornitore' FROM Numeri WHERE i < 500"_s);
    c.exec(u"INSERT INTO Impegni (Anno, NumReg, FlResiduo, DataReg) SELECT 2025, i + 1, 0, ? FROM Numeri"_s,
           {QDate(2025, 1, 2)});
    // Each commitment has a single row, Progressivo 1, and the later inserts refer to it with a
    // fixed 1.
    c.exec(
        u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataImp, "
        u"Impegnato) SELECT 2025, i + 1, 1, 'U', 1, 1, 1, 0, ?, 30000 FROM Numeri"_s,
        {QDate(2025, 1, 2)});
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, NumDoc, DataDoc, CliFor, TotDoc) SELECT 2025, i "
        u"+ 1, ?, "
        u"'F', ?, i % 500 + 1, 30000 FROM Numeri"_s,
        {QDate(2025, 2, 1), QDate(2025, 1, 28)});
    // The party formula must be the same here, in the entry's head and in the order, because the
    // look-ups match the order's party together with its commitment.
    c.exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, CliFor, AnnoI, Impegno, ProgressivoI, Importo) "
        u"SELECT 2025, "
        u"i + 1, 1, i % 500 + 1, 2025, i + 1, 1, 30000 FROM Numeri"_s);
    // The hand-written run writes this 1 March as a constant payment date, so the two must change
    // together.
    c.exec(
        u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, CliFor) SELECT 2025, 1, i + 1, ?, i % 500 + 1 "
        u"FROM "
        u"Numeri"_s,
        {QDate(2025, 3, 1)});
    // Each pass adds one row to every order. After three passes there are 3N rows, and the three
    // amounts of 10,000 make up the invoice's 30,000.
    for (int k = 0; k < 3; ++k)
        c.exec(
            u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, AnnoI, Impegno, ProgressivoI, Importo) SELECT "
            u"2025, 1, "
            u"i + 1, 2025, i + 1, 1, 10000 FROM Numeri"_s);
    // Numeri serves only the filling and is gone before the commit.
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

template <int N>
void tempi(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* e =
        bench::entePerTipo<EntePagamenti<N>>(kind, u"SorvaneBenchTempi"_s + QString::number(N), riempi<N>);
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    OpzioniStampa o;
    o.Anno = 2025;
    o.spunte[u"optCalcGG_0"_s] = true;
    std::vector<double> calcolo, mano, rapporti;
    for (auto _ : state) {
        for (int giro = 0; giro < kGiri; ++giro) {
            QElapsedTimer t;
            t.start();
            QString nonTrovati;
            // Success alone is not enough: text in nonTrovati also fails the benchmark, since the
            // data gives every payment row its document.
            if (!StampeGenerali::ElaboraTempiPagamento(c, o, nonTrovati) || !nonTrovati.isEmpty())
                return state.SkipWithError("the fill failed");
            // There are 3N payment rows but N results, one for each entry and party. The count
            // runs before the time is taken, so it is included in the engine's figure.
            if (c.scalarInt(u"SELECT COUNT(*) FROM TmpTempiMediPagamento"_s) != N)
                return state.SkipWithError("wrong rows");
            const double a = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            // By hand: the rows read, each one's commitment, candidates and entry
            // looked up by index, one row per entry written.
            struct Riga {
                qint64 cliFor;
                int impegno;
            };
            std::vector<Riga> righe;
            // The query lives only in the loop header, so it is closed before the work table is
            // made and the look-ups begin. The join to ImpegniRighe supplies no column; it is
            // there as part of the reading being compared.
            for (db::Query q = c.query(u"SELECT O.CliFor, R.Impegno FROM MandatiRighe R INNER JOIN Mandati O "
                                       u"ON (R.Anno = O.Anno AND "
                                       u"R.Serie = O.Serie AND R.NumReg = O.NumReg) LEFT JOIN ImpegniRighe I "
                                       u"ON (I.Anno = R.AnnoI AND "
                                       u"I.NumReg = R.Impegno AND I.Progressivo = R.ProgressivoI) WHERE "
                                       u"R.Anno = ? AND R.ProgressivoI "
                                       u"IS NOT NULL ORDER BY O.Anno, O.Serie, O.NumReg, R.Progressivo"_s,
                                       {2025});
                 q.next();)
                righe.push_back({q.integer(0), int(q.integer(1))});
            // Remembers which entry and party pairs have been written, as the three rows of an
            // order lead to the same one.
            std::set<std::pair<int, qint64>> scritte;
            // Must come after the count above, which reads the engine's rows from the table of
            // this name.
            db::creaTabellaLavoro(c, u"TmpTempiMediPagamento"_s);
            // The chained calls that write a row carry no names, so they must follow this column
            // order.
            db::BulkInsert b(c, u"TmpTempiMediPagamento"_s,
                             {u"Anno"_s, u"NumReg"_s, u"CliFor"_s, u"NumDoc"_s, u"DataDoc"_s, u"Importo"_s,
                              u"DataLiq"_s, u"DataPag"_s});
            for (const Riga& r : righe) {
                // The values are not needed, only the cost of the look-up. It is repeated for all
                // 3N rows, with nothing remembered between rows.
                benchmark::DoNotOptimize(
                    c.query(
                         u"SELECT FlResiduo, NumRegRes, DataReg FROM Impegni WHERE Anno = ? AND NumReg = ?"_s,
                         {2025, r.impegno})
                        .next());
                // Only the first candidate is used, the lowest by Anno, NumReg and Riga; riempi
                // creates exactly one for each commitment.
                db::Query k = c.query(
                    u"SELECT Anno, NumReg, Importo, FlRegFat FROM PrimaNotaFin WHERE CliFor = ? AND AnnoI = "
                    u"? AND "
                    u"Impegno = ? AND ProgressivoI = ? ORDER BY Anno, NumReg, Riga"_s,
                    {r.cliFor, 2025, r.impegno, 1});
                if (!k.next()) continue;
                const int numReg = int(k.integer(1));
                benchmark::DoNotOptimize(
                    c.query(
                         u"SELECT FlRegFat, IDFatturaPA FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s,
                         {2025, numReg})
                        .next());
                // The second and third rows of an order stop here, after paying for their
                // look-ups. This brings 3N rows down to N written ones.
                if (!scritte.insert({numReg, r.cliFor}).second) continue;
                // The same head was already looked up above for its cost; this time the values are
                // used, and only for rows that will be written.
                db::Query h = c.query(
                    u"SELECT NumDoc, DataDoc, DataReg, TotDoc FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s,
                    {2025, numReg});
                if (!h.next()) continue;
                b.integer(2025).integer(numReg).integer(r.cliFor).text(h.text(0)).value(h.value(1));
                // The head was selected as NumDoc, DataDoc, DataReg, TotDoc, so index 3 is the
                // amount and index 2 the liquidation date.
                b.amount(h.amount(3)).value(h.value(2)).value(QDate(2025, 3, 1));
                b.endRow();
            }
            // Finishing before the clock is read puts the whole writing of the rows into the
            // hand-written time.
            b.finish();
            const double m = double(t.nsecsElapsed()) / 1e6;
            calcolo.push_back(a);
            mano.push_back(m);
            rapporti.push_back(a / m);
        }
    }
    // Each median is taken on its own, so ratio need not equal calcola_ms divided by mano_ms. With
    // 10, 20, 30 against 10, 5, 10 the medians give 2, while the rounds' ratios 1, 4, 3 give 3.
    state.counters["calcola_ms"] = bench::mediana(calcolo);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
    // Goes to the error stream, so it does not mix with results the library writes to standard
    // output.
    std::fprintf(stderr, "%s ElaboraTempiPagamento %d orders: %.1f ms against %.1f ms by hand, ratio %.2fx\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", N, bench::mediana(calcolo),
                 bench::mediana(mano), bench::mediana(rapporti));
    // Kept for last because c was reached through the run that is reset here.
    Globale::AzzeraRun();
}

template <int N>
void elenco(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    // Name and filler are the same as in tempi, so both reports are measured over the same kind of
    // data.
    auto* e =
        bench::entePerTipo<EntePagamenti<N>>(kind, u"SorvaneBenchTempi"_s + QString::number(N), riempi<N>);
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    OpzioniStampa o;
    o.Anno = 2025;
    std::vector<double> calcolo, mano, rapporti;
    for (auto _ : state) {
        for (int giro = 0; giro < kGiri; ++giro) {
            QElapsedTimer t;
            t.start();
            QString avvisi;
            if (!StampeGenerali::ElaboraElencoPagamenti(c, o, avvisi))
                return state.SkipWithError("the fill failed");
            // One line per order is expected, although each order has three rows.
            if (c.scalarInt(u"SELECT COUNT(*) FROM TmpElencoPagamenti"_s) != N)
                return state.SkipWithError("wrong rows");
            const double a = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            // By hand: the rows read, each one's commitment row by index, one line per order.
            struct Riga {
                int numReg;
                qint64 cliFor;
                int impegno;
                Amount importo;
            };
            std::vector<Riga> righe;
            // riempi gives the orders no Note. Without COALESCE a NULL note would make the NOT
            // LIKE condition unknown, and the order would be dropped.
            for (db::Query q = c.query(
                     u"SELECT O.NumReg, O.CliFor, R.Impegno, R.Importo FROM MandatiRighe R INNER JOIN "
                     u"Mandati O ON "
                     u"(R.Anno = O.Anno AND R.Serie = O.Serie AND R.NumReg = O.NumReg) WHERE R.Anno = ? AND "
                     u"R.ProgressivoI IS NOT NULL AND UPPER(COALESCE(O.Note, '')) NOT LIKE ? ORDER BY "
                     u"O.Anno, "
                     u"O.Serie, O.NumReg, R.Progressivo"_s,
                     {2025, u"%NOELENCOPAGAMENTI%"_s});
                 q.next();)
                righe.push_back({int(q.integer(0)), q.integer(1), int(q.integer(2)), q.amount(3)});
            // The order number is enough as a key because the data has one year and one series.
            // The map is sorted, so lines come out in ascending order number.
            std::map<int, Amount> linee;
            for (const Riga& r : righe) {
                // Looked up for every row, not once per order, and used only for its cost.
                benchmark::DoNotOptimize(c.query(u"SELECT Tipo, Titolo, Categoria, Capitolo FROM "
                                                 u"ImpegniRighe WHERE Anno = ? AND NumReg = ? "
                                                 u"AND Progressivo = ?"_s,
                                                 {2025, r.impegno, 1})
                                             .next());
                // The first row of an order creates its entry and the other two add to it, so each
                // order ends with the sum of its three rows.
                linee[r.numReg] += r.importo;
            }
            db::creaTabellaLavoro(c, u"TmpElencoPagamenti"_s);
            db::BulkInsert b(c, u"TmpElencoPagamenti"_s,
                             {u"Anno"_s, u"NumReg"_s, u"Serie"_s, u"Progressivo"_s, u"Importo"_s});
            // Incremented before use, so the lines are numbered from 1 to N.
            int progressivo = 0;
            for (const auto& [numReg, importo] : linee) {
                b.integer(2025).integer(numReg).integer(1).integer(++progressivo).amount(importo);
                b.endRow();
            }
            b.finish();
            const double m = double(t.nsecsElapsed()) / 1e6;
            calcolo.push_back(a);
            mano.push_back(m);
            rapporti.push_back(a / m);
        }
    }
    state.counters["calcola_ms"] = bench::mediana(calcolo);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
    std::fprintf(stderr,
                 "%s ElaboraElencoPagamenti %d orders: %.1f ms against %.1f ms by hand, ratio %.2fx\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", N, bench::mediana(calcolo),
                 bench::mediana(mano), bench::mediana(rapporti));
    Globale::AzzeraRun();
}

// Fixes the size at compile time under a name of its own. No counter holds the growth from 5,000
// to 50,000 orders; it is read by comparing calcola_ms of the two benchmarks.
void BM_TempiPagamento5000(benchmark::State& s) {
    tempi<5'000>(s);
}
void BM_TempiPagamento50000(benchmark::State& s) {
    tempi<50'000>(s);
}

void BM_ElencoPagamenti5000(benchmark::State& s) {
    elenco<5'000>(s);
}
void BM_ElencoPagamenti50000(benchmark::State& s) {
    elenco<50'000>(s);
}

}  // namespace

// A single iteration already contains kGiri rounds, and the reported time covers the engine and
// the hand-written work together; the counters keep them apart.
BENCHMARK(BM_ElencoPagamenti5000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElencoPagamenti50000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TempiPagamento5000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TempiPagamento50000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
