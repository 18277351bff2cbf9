// The ledger of one account: an account holding 100,000 rows of a 1,000,000-row
// journal, its first screen (128 rows with their running balance) read through
// the grid's row buffer, against the raw statement reading its first 128 rows
// with their running balance. The target: within 2 times the raw reading, on
// both kinds.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/grid/GridBuffer.h"
#include "common/run/RunState.h"
#include "ledgers/Partitari.h"

#include <benchmark/benchmark.h>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRighe = 1'000'000;
constexpr int kRighePerRegistrazione = 100;
constexpr int kPrimaSchermata = 128;

struct GiornaleConto {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// One row in ten on account 9.9.9, the others spread over 105 accounts.
void riempi(db::Connection& c) {
    db::Transaction t(c);
    bench::tabellaNumeri(c, kRighe);
    c.exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) SELECT 2024, i + 1, "_s +
           c.dialect().dateLiteral(QDate(2024, 1, 1)) + u", 'Registrazione' FROM Numeri WHERE i < "_s +
           QString::number(kRighe / kRighePerRegistrazione));
    c.exec(
        u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, Importo, Segno, "
        u"CodIVA, Tipo, Titolo, Categoria, Capitolo, Voce, FlMovFin, FlVarRes) SELECT 2024, i / "_s +
        QString::number(kRighePerRegistrazione) + u" + 1, i % "_s + QString::number(kRighePerRegistrazione) +
        u" + 1, CASE WHEN i % 10 = 0 THEN 9 ELSE 1 + i % 7 END, CASE WHEN i % 10 = 0 THEN 9 ELSE 1 + i % 5 "
        u"END, CASE WHEN i % 10 = 0 THEN 9 ELSE 1 + i % 3 END, 1 + i % 500, 10000 + i, CASE WHEN i % 3 = 0 "
        u"THEN 'A' ELSE 'D' END, '22', 'U', 1, 2, 3, 4, 1, 0 FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
    c.exec(u"ANALYZE"_s);
}

GiornaleConto* giornale(DbKind kind) {
    return bench::entePerTipo<GiornaleConto>(kind, u"SorvaneBenchPartitari"_s, riempi);
}

Partitari::FiltroEP filtro() {
    Partitari::FiltroEP f;
    f.Anno = 2024;
    f.Mastro = f.Conto = f.Partita = 9;
    return f;
}

void BM_PartitarioPrimaSchermata(benchmark::State& state) {
    GiornaleConto* g = giornale(DbKind(state.range(0)));
    if (!g) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    auto cn = db::Connection::open(g->opzioni);
    for (auto _ : state) {
        GridBuffer b;
        b.setBands({Partitari::BandaMovimentiEP(filtro())});
        b.load(cn.get());
        if (b.fetchedTopRows() < kPrimaSchermata) return state.SkipWithError("first screen short");
        for (int i = 0; i < kPrimaSchermata; ++i) benchmark::DoNotOptimize(b.topRow(i).value(u"Saldo"_s));
    }
}

void BM_PartitarioStatementGrezzo(benchmark::State& state) {
    GiornaleConto* g = giornale(DbKind(state.range(0)));
    if (!g) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    auto cn = db::Connection::open(g->opzioni);
    const QString sql =
        u"SELECT PrimaNotaRighe.*, PrimaNotaTesta.DataReg, PrimaNotaTesta.Descrizione, CAST(SUM(CASE WHEN "
        u"PrimaNotaRighe.Segno = 'D' THEN PrimaNotaRighe.Importo WHEN PrimaNotaRighe.Segno = 'A' THEN "
        u"-PrimaNotaRighe.Importo ELSE 0 END) OVER (ORDER BY PrimaNotaTesta.DataReg, PrimaNotaRighe.NumReg, "
        u"PrimaNotaRighe.Riga ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS BIGINT) AS Saldo FROM "
        u"PrimaNotaRighe LEFT JOIN PrimaNotaTesta ON (PrimaNotaTesta.NumReg = PrimaNotaRighe.NumReg AND "
        u"PrimaNotaTesta.Anno = PrimaNotaRighe.Anno) WHERE PrimaNotaRighe.Anno = ? AND PrimaNotaRighe.Mastro "
        u"= ? "
        u"AND PrimaNotaRighe.Conto = ? AND PrimaNotaRighe.Partita = ? ORDER BY PrimaNotaTesta.DataReg, "
        u"PrimaNotaRighe.NumReg, PrimaNotaRighe.Riga LIMIT 128"_s;
    QSqlQuery q(cn->database());
    q.setForwardOnly(true);
    q.prepare(sql);
    for (auto _ : state) {
        q.bindValue(0, 2024);
        for (int i = 1; i <= 3; ++i) q.bindValue(i, 9);
        q.exec();
        int righe = 0;
        while (q.next()) {
            for (int k = 0, n = q.record().count(); k < n; ++k) benchmark::DoNotOptimize(q.value(k));
            ++righe;
        }
        if (righe != kPrimaSchermata) return state.SkipWithError("rows missing");
    }
}

}  // namespace

BENCHMARK(BM_PartitarioPrimaSchermata)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartitarioStatementGrezzo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
