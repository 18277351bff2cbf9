// The yearly summary by party to a date: 2,000 and 20,000 commitment rows, each
// recomputed to the date from its journal rows and its payment orders, against
// the same work by hand (the same source statement read, the same per-row sums
// of the journal and of the orders by their indexes, the same rows written):
// targets linear in the rows (10 times the rows within 12 times the time) and
// within 3 times the work by hand. Also the members' contributions over ten
// years for 500 and 5,000 members against their statements by hand. The median
// of each round's figures.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "reports_financial/RiepilogoNominativo.h"
#include "reports_general/Contributi.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The rounds run inside one library iteration, since each benchmark below is registered with
// Iterations(1). An odd count gives the median a middle round: with three, one slow round cannot
// become the reported figure.
constexpr int kGiri = 3;

// The size is part of the type, so the 2,000 and 20,000 row databases are separate instantiations
// and do not share an object.
template <int N>
struct EnteRiepilogo {
    // QTemporaryDir deletes its folder and contents when destroyed, so a database file placed
    // there lasts only as long as this object.
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// N commitments of 2025 of 500 parties, registered over 2013-2025, each
// liquidated by a journal entry of February and ordered, the even ones in March
// (the 250 parties of even number), the odd ones in September.
template <int N>
void riempi(db::Connection& c) {
    db::Transaction t(c);
    // Numeri supplies i from 0 to N - 1, and the inserts below derive their keys from it.
    // Commitment, journal entry and row of the same i thus share the number i + 1 without any
    // lookup.
    bench::tabellaNumeri(c, N);
    // The parties also come from Numeri, so N must be at least 500 for all of them to exist. A
    // smaller N would also break the check for 250 rows in riepilogo.
    c.exec(
        u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) SELECT i + 1, 'Fornitore', 'CF' FROM Numeri WHERE i < 500"_s);
    // The 13 years match the 13 remainders of i % 13, so each commitment is inserted exactly once.
    // For example i = 14 leaves 1 and is registered in 2014. Only those with remainder 12,
    // registered in 2025, have FlResiduo false; Anno is 2025 for all.
    for (int anno = 2013; anno <= 2025; ++anno)
        c.exec(
            u"INSERT INTO Impegni (Anno, NumReg, NumRegRes, FlResiduo, DataReg, Descrizione, CliFor, Stato) "
            u"SELECT 2025, i + 1, i + 1, ?, ?, 'Spesa', i % 500 + 1, 'A' FROM Numeri WHERE i % 13 = ?"_s,
            {anno < 2025, QDate(anno, 5, 1), anno - 2013});
    // Ordinato must not be zero and DataImp must not be after the date asked for, or the source
    // statement would drop the row. The stored 40000 is the year's total, whatever the order's
    // date, so the recomputation to a date has to go back to the orders.
    c.exec(
        u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataImp, "
        u"Impegnato, Liquidato, Ordinato) SELECT 2025, i + 1, 1, 'U', 1, 1, 1, 0, ?, 100000, 100000, 40000 "
        u"FROM "
        u"Numeri"_s,
        {QDate(2025, 1, 2)});
    c.exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) SELECT 2025, i + 1, ? FROM Numeri"_s,
           {QDate(2025, 2, 1)});
    c.exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, AnnoI, Impegno, ProgressivoI, Importo) "
        u"SELECT 2025, i + 1, 1, 2025, i + 1, 1, 100000 FROM Numeri"_s);
    // Just two orders exist, each with N / 2 rows. Both are inserted with the March date, and the
    // next statement moves number 2 to September.
    c.exec(
        u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg) SELECT 2025, 1, i + 1, ? FROM Numeri WHERE i < 2"_s,
        {QDate(2025, 3, 1)});
    c.exec(u"UPDATE Mandati SET DataReg = ? WHERE NumReg = 2"_s, {QDate(2025, 9, 1)});
    // Even i goes to order 1, odd i to order 2. As 500 is even, i and i % 500 have the same
    // parity, so a party's commitments all fall in the same order. Party 1 (i = 0, 500, 1000...)
    // is wholly in March and party 2 wholly in September, which leaves exactly 250 parties by the
    // end of June.
    c.exec(
        u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, AnnoI, Impegno, ProgressivoI, Importo) "
        u"SELECT 2025, 1, i % 2 + 1, 2025, i + 1, 1, 40000 FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

// Times the fill and the manual equivalent one after the other in each round, on the same
// connection and data. The library's own time covers both together, so the figures to read are the
// counters set at the end.
template <int N>
void riepilogo(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    // N is in the name too, which keeps the databases of the two sizes apart. The result is null
    // when the kind has no server to use, hence the test before its options are taken.
    auto* e = bench::entePerTipo<EnteRiepilogo<N>>(kind, u"SorvaneBenchRiepilogo"_s + QString::number(N),
                                                   riempi<N>);
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025)) return;
    // The run owns this connection and apriEnte has to succeed before it is dereferenced. The
    // reference is last used before AzzeraRun.
    db::Connection& c = *Globale::Run().cnAzienda;
    StampeFinanziarie::OpzioniRiepilogo o;
    o.anno = 2025;
    o.accertamenti = false;
    o.vista = StampeFinanziarie::OpzioniRiepilogo::Vista::RiscossoPagato;
    // The date lies between the two orders, so half of the rows are read and computed but add
    // nothing to the result.
    o.fino = QDate(2025, 6, 30);
    std::vector<double> calcolo, mano, rapporti;
    for (auto _ : state) {
        for (int giro = 0; giro < kGiri; ++giro) {
            QElapsedTimer t;
            t.start();
            QString colonne;
            if (!StampeFinanziarie::ElaboraRiepilogoAnni(c, o, colonne))
                return state.SkipWithError("the fill failed");
            // The count is inside the timed part and adds one small statement to the figure. From
            // the second round on, TmpRRQ still holds the manual rows of the round before, so 250
            // also depends on the fill not adding to them.
            if (c.scalarInt(u"SELECT COUNT(*) FROM TmpRRQ"_s) != 250)
                return state.SkipWithError("wrong rows");
            const double a = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            // By hand: the source read, each row's journal and order sums to the date.
            struct Riga {
                qint64 cliFor;
                int numReg;
            };
            std::vector<Riga> righe;
            // The conditions on R discard headers without a row, despite the LEFT JOIN. The rows
            // are copied to a vector, and the query ends with the loop, before the per-row
            // statements start on the same connection.
            for (db::Query q = c.query(
                     u"SELECT H.CliFor, R.NumReg, R.Progressivo FROM Impegni H LEFT JOIN ImpegniRighe R ON "
                     u"R.NumReg = H.NumReg AND R.Anno = H.Anno WHERE H.Anno = ? AND R.Ordinato <> 0 AND "
                     u"R.DataImp "
                     u"<= ? GROUP BY H.CliFor, R.NumReg, R.Progressivo ORDER BY H.CliFor"_s,
                     {2025, o.fino});
                 q.next();)
                righe.push_back({q.integer(0), int(q.integer(1))});
            std::map<qint64, std::pair<Amount, Amount>> parti;
            const Dialect& d = c.dialect();
            for (const Riga& r : righe) {
                // The four statements below take the same four values in the same order, so one
                // list serves them all. Progressivo can be the constant 1 because riempi writes a
                // single row per commitment.
                const QVariantList k{2025, r.numReg, 1, o.fino};
                // The values are not used: the row is read for its cost alone, and DoNotOptimize
                // keeps the result of next() alive.
                benchmark::DoNotOptimize(c.query(u"SELECT FlVincolato, Impegnato, LiquidatoPrec FROM "
                                                 u"ImpegniRighe WHERE Anno = ? AND NumReg = ? "
                                                 u"AND Progressivo = ? AND DataImp <= ?"_s,
                                                 k)
                                             .next());
                const Amount l = c.scalarAmount(
                    u"SELECT "_s + d.sumExact(u"F.Importo"_s) +
                        u" FROM PrimaNotaFin F INNER JOIN PrimaNotaTesta O ON F.Anno = O.Anno AND F.NumReg = "
                        u"O.NumReg WHERE F.AnnoI = ? AND F.Impegno = ? AND F.ProgressivoI = ? AND O.DataReg <= ?"_s,
                    k);
                Amount ordinato;
                // riempi writes no Reversali, so that sum finds nothing, but its statement still
                // counts. Each commitment costs four statements in all: 8,000 a round for 2,000
                // rows, 80,000 for 20,000.
                for (const QString& ordini : {u"Mandati"_s, u"Reversali"_s}) {
                    ordinato = ordinato +
                               c.scalarAmount(u"SELECT "_s + d.sumExact(u"R.Importo"_s) + u" FROM "_s +
                                                  ordini + u"Righe R INNER JOIN "_s + ordini +
                                                  u" O ON R.Anno = O.Anno AND R.Serie = O.Serie AND "
                                                  u"R.NumReg = O.NumReg WHERE R.AnnoI = ? AND R.Impegno = "
                                                  u"? AND R.ProgressivoI = ? AND O.DataReg <= ?"_s,
                                              k);
                }
                // Skips the commitments ordered in September, whose journal sum has been read by
                // now all the same. With 2,000 rows, 1,000 remain, four per party: party 1 ends
                // with 400000 from the journal and 160000 ordered.
                if (ordinato.isZero()) continue;
                auto& p = parti[r.cliFor];
                p.first += l;
                p.second += ordinato;
            }
            db::creaTabellaLavoro(c, u"TmpRRQ"_s);
            db::BulkInsert b(c, u"TmpRRQ"_s,
                             {u"CliFor"_s, u"Anno10"_s, u"Competenza"_s, u"RiscossoPagatoCompetenza"_s});
            // The map yields the parties in ascending code. Values go by position, in the column
            // order given above: the ordered sum fills both Anno10 and RiscossoPagatoCompetenza,
            // the journal sum Competenza.
            for (const auto& [k, p] : parti) {
                b.integer(k).amount(p.second).amount(p.first).amount(p.second);
                b.endRow();
            }
            // finish comes before the clock is read, so that the whole cost of writing is in the
            // manual figure.
            b.finish();
            const double m = double(t.nsecsElapsed()) / 1e6;
            calcolo.push_back(a);
            mano.push_back(m);
            rapporti.push_back(a / m);
        }
    }
    state.counters["calcola_ms"] = bench::mediana(calcolo);
    state.counters["mano_ms"] = bench::mediana(mano);
    // This is the median of the rounds' own ratios, so it can differ from the quotient of the two
    // medians above it.
    state.counters["ratio"] = bench::mediana(rapporti);
    std::fprintf(stderr,
                 "%s ElaboraRiepilogoAnni %d rows to a date: %.1f ms against %.1f ms by hand, ratio %.2fx\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", N, bench::mediana(calcolo),
                 bench::mediana(mano), bench::mediana(rapporti));
    Globale::AzzeraRun();
}

// N members registered in 2016, each with the contributions of 2016-2020 paid.
template <int N>
struct EnteContributi {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Member codes run from 1 to N without gaps and DataCancellazione is left unset; the manual loop
// in contributi counts on the codes.
template <int N>
void riempiSoci(db::Connection& c) {
    db::Transaction t(c);
    bench::tabellaNumeri(c, N);
    c.exec(
        u"INSERT INTO CliFor (Codice, RagSoc, CodSocio, DataIscrizione) SELECT i + 1, 'Socio', 'S', ? FROM Numeri"_s,
        {QDate(2016, 1, 1)});
    c.exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, Importo) VALUES ('QSAP', 'Quota', 8000), "
        u"('QSAN', 'Quota', 10000)"_s);
    // Five paid years per member give 5 * N rows, all before 2021, so the years from 2021 to 2025
    // stay unpaid for everyone.
    for (int anno = 2016; anno <= 2020; ++anno)
        c.exec(
            u"INSERT INTO CliForContributi (CliFor, Anno, Importo, DataPagamento) SELECT i + 1, ?, 8000, ? "
            u"FROM "
            u"Numeri"_s,
            {anno, QDate(anno, 2, 1)});
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

// Same scheme as riepilogo, but here the manual side is two plain reads and one bulk write, with
// no statement per member.
template <int N>
void contributi(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* e = bench::entePerTipo<EnteContributi<N>>(kind, u"SorvaneBenchContributi"_s + QString::number(N),
                                                    riempiSoci<N>);
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    std::vector<double> calcolo, mano, rapporti;
    for (auto _ : state) {
        for (int giro = 0; giro < kGiri; ++giro) {
            QElapsedTimer t;
            t.start();
            // Ten years with the years not paid: 2021-2025 of every member (the
            // contributions paid in their own years before the last are not listed).
            StampeGenerali::AnniContributi a{2016, 2025, 2025, false, true};
            if (!StampeGenerali::ElaboraContributi(c, a)) return state.SkipWithError("the fill failed");
            // Ten years asked for less five paid leaves five rows per member: 2,500 for 500
            // members, 25,000 for 5,000.
            if (c.scalarInt(u"SELECT COUNT(*) FROM TmpContributi"_s) != 5 * N)
                return state.SkipWithError("wrong rows");
            const double x = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            // By hand: the members and their contributions read, the rows written.
            int soci = 0, pagati = 0;
            for (db::Query q =
                     c.query(u"SELECT Codice, CodSocio, DataIscrizione, DataCancellazione FROM CliFor "
                             u"WHERE CodSocio IS NOT NULL ORDER BY Codice"_s);
                 q.next();)
                ++soci;
            for (db::Query q =
                     c.query(u"SELECT CliFor, Anno, Importo, DataPagamento FROM CliForContributi ORDER BY "
                             u"CliFor, Anno"_s);
                 q.next();)
                ++pagati;
            benchmark::DoNotOptimize(pagati);
            db::creaTabellaLavoro(c, u"TmpContributi"_s);
            db::BulkInsert b(c, u"TmpContributi"_s,
                             {u"CliFor"_s, u"Anno"_s, u"Importo"_s, u"Versato"_s, u"DataPagamento"_s});
            // The number of members is enough to rebuild their codes as s + 1. The amount 8000 is
            // the one of the QSAP row and of the paid years.
            for (int s = 0; s < soci; ++s)
                for (int anno = 2021; anno <= 2025; ++anno) {
                    b.integer(s + 1).integer(anno).amount(Amount::fromCents(8000)).amount(Amount());
                    // An unpaid year has no payment date. The null still has to be given, as the
                    // fifth column, before the row is closed.
                    b.null();
                    b.endRow();
                }
            b.finish();
            const double m = double(t.nsecsElapsed()) / 1e6;
            calcolo.push_back(x);
            mano.push_back(m);
            rapporti.push_back(x / m);
        }
    }
    state.counters["calcola_ms"] = bench::mediana(calcolo);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
    std::fprintf(
        stderr,
        "%s ElaboraContributi %d members over ten years: %.1f ms against %.1f ms by hand, ratio %.2fx\n",
        kind == DbKind::File ? "SQLite" : "PostgreSQL", N, bench::mediana(calcolo), bench::mediana(mano),
        bench::mediana(rapporti));
    Globale::AzzeraRun();
}

// These plain functions give each size a name of its own for BENCHMARK to register and report.
void BM_RiepilogoNominativo2000(benchmark::State& s) {
    riepilogo<2'000>(s);
}
void BM_RiepilogoNominativo20000(benchmark::State& s) {
    riepilogo<20'000>(s);
}
void BM_Contributi500(benchmark::State& s) {
    contributi<500>(s);
}
void BM_Contributi5000(benchmark::State& s) {
    contributi<5'000>(s);
}

}  // namespace

// The argument comes back as state.range(0) and selects the kind of database. One iteration is
// fixed because the function already repeats its rounds; otherwise the library would choose the
// number of iterations itself.
BENCHMARK(BM_RiepilogoNominativo2000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RiepilogoNominativo20000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contributi500)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contributi5000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
