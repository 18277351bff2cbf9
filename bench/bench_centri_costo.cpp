// The cost-centre ledger: a centre holding 100,000 of the 1,000,000 cost-centre
// rows of a year, its first screen (128 rows with their running balance) read
// through the grid's row buffer from the ledger's band, against the raw
// statement reading its first 128 rows with their running balance. The target:
// within 2 times the raw reading, on both kinds.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/grid/GridBuffer.h"
#include "ledgers/Partitari.h"

#include <benchmark/benchmark.h>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// 1,000,000 rows at 100 per entry make the 10,000 entries inserted below.
constexpr int kRighe = 1'000'000;
constexpr int kRighePerRegistrazione = 100;
constexpr int kPrimaSchermata = 128;

struct CentriCosto {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// One row in ten on the sought centre (all its codes 9), the others spread over 105 centres.
void riempi(db::Connection& c) {
    db::Transaction t(c);
    bench::tabellaNumeri(c, kRighe);
    c.exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) SELECT 2024, i + 1, "_s +
           c.dialect().dateLiteral(QDate(2024, 1, 1)) + u", 'Registrazione' FROM Numeri WHERE i < "_s +
           QString::number(kRighe / kRighePerRegistrazione));
    c.exec(
        u"INSERT INTO PrimaNotaCdC (Anno, NumReg, Riga, Mastro, Conto, Partita, CodCdC1, CodCdC2, CodCdC3, "
        u"CodCdR, CodUPB, Segno, Importo) SELECT 2024, i / "_s +
        QString::number(kRighePerRegistrazione) + u" + 1, i % "_s + QString::number(kRighePerRegistrazione) +
        u" + 1, 1 + i % 7, 1 + i % 5, 1 + i % 3, CASE WHEN i % 10 = 0 THEN 9 ELSE 1 + i % 7 END, CASE WHEN "
        u"i % 10 = 0 THEN 9 ELSE 1 + i % 5 END, CASE WHEN i % 10 = 0 THEN 9 ELSE 1 + i % 3 END, 0, 0, CASE "
        u"WHEN i % 3 = 0 THEN 'A' ELSE 'D' END, 10000 + i FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
    // Run after the commit, so that the planner's statistics describe the filled tables on both
    // kinds.
    c.exec(u"ANALYZE"_s);
}

CentriCosto* centri(DbKind kind) {
    return bench::entePerTipo<CentriCosto>(kind, u"SorvaneBenchCentriCosto"_s, riempi);
}

void BM_CentroCostoPrimaSchermata(benchmark::State& state) {
    CentriCosto* g = centri(DbKind(state.range(0)));
    if (!g) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    auto cn = db::Connection::open(g->opzioni);
    Partitari::FiltroCdC f;
    f.Anno = 2024;
    f.Livello1 = f.Livello2 = f.Livello3 = 9;
    for (auto _ : state) {
        // A new buffer in each iteration makes every load go to the database instead of reusing
        // rows already fetched.
        GridBuffer b;
        b.setBands({Partitari::BandaMovimentiCdC(f, true, false, false)});
        b.load(cn.get());
        // The buffer may fetch more than a screen, so only a shortfall is an error; the raw
        // statement, bound by its LIMIT, must give exactly 128.
        if (b.fetchedTopRows() < kPrimaSchermata) return state.SkipWithError("first screen short");
        for (int i = 0; i < kPrimaSchermata; ++i) benchmark::DoNotOptimize(b.topRow(i).value(u"Saldo"_s));
    }
}

void BM_CentroCostoStatementGrezzo(benchmark::State& state) {
    CentriCosto* g = centri(DbKind(state.range(0)));
    if (!g) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    auto cn = db::Connection::open(g->opzioni);
    // Dare adds and Avere subtracts in entry and line order. The centre's first rows, A 10000, D
    // 10010, D 10020 and A 10030, give balances of -10000, 10, 10030 and 0. The cast is there
    // because PostgreSQL widens a SUM of BIGINT to NUMERIC.
    const QString sql =
        u"SELECT PrimaNotaCdC.*, PrimaNotaTesta.Descrizione, CAST(SUM(CASE WHEN PrimaNotaCdC.Segno = 'D' "
        u"THEN "
        u"PrimaNotaCdC.Importo WHEN PrimaNotaCdC.Segno = 'A' THEN -PrimaNotaCdC.Importo ELSE 0 END) OVER "
        u"(ORDER BY PrimaNotaCdC.NumReg, PrimaNotaCdC.Riga ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) "
        u"AS BIGINT) AS Saldo FROM PrimaNotaCdC LEFT JOIN PrimaNotaTesta ON (PrimaNotaTesta.NumReg = "
        u"PrimaNotaCdC.NumReg AND PrimaNotaTesta.Anno = PrimaNotaCdC.Anno) WHERE PrimaNotaCdC.Anno = ? AND "
        u"PrimaNotaCdC.CodCdC1 = ? AND PrimaNotaCdC.CodCdC2 = ? AND PrimaNotaCdC.CodCdC3 = ? ORDER BY "
        u"PrimaNotaCdC.NumReg, PrimaNotaCdC.Riga LIMIT 128"_s;
    QSqlQuery q(cn->database());
    q.setForwardOnly(true);
    // Prepared once outside the loop, so an iteration pays only for binding, executing and
    // reading.
    q.prepare(sql);
    for (auto _ : state) {
        q.bindValue(0, 2024);
        // Position 0 is the year; positions 1 to 3 are the three centre codes, all 9.
        for (int i = 1; i <= 3; ++i) q.bindValue(i, 9);
        q.exec();
        int righe = 0;
        while (q.next()) {
            // Every column is read, so the cost of converting the values is part of the measure.
            for (int k = 0, n = q.record().count(); k < n; ++k) benchmark::DoNotOptimize(q.value(k));
            ++righe;
        }
        if (righe != kPrimaSchermata) return state.SkipWithError("rows missing");
    }
}

}  // namespace

// The argument is cast to DbKind, 0 for the file kind and 1 for the server; the target compares
// the two benchmarks at the same argument.
BENCHMARK(BM_CentroCostoPrimaSchermata)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CentroCostoStatementGrezzo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
