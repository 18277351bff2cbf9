// The liquidations of a party in the ledger viewer: 1,000,000 financial journal
// rows of 2024 and 2025 over 500 parties; party 7 holds 10,000 liquidations of
// 2025 (each settled by a payment order of 2025) and 10,000 of 2024 settled in
// 2024 (not listed: the year rule looks for an order of the year on each). The
// first screen (128 rows, collapsed) read through the grid's row buffer from the
// viewer's bands, against the parent statement by hand reading its first 128
// rows; then the same screen with the order rows of its 128 parents read (one
// statement per child band).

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

constexpr int kRighe = 1'000'000;
constexpr int kPrimaSchermata = 128;

struct Liquidazioni {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Row i: entry i / 10 + 1 of 2025 when that number is even (2024 otherwise),
// party 7 for i % 50 = 0 (so i % 100 = 0 in 2025), on commitment row 1 + i % 1000.
void riempi(db::Connection& c) {
    db::Transaction t(c);
    bench::tabellaNumeri(c, kRighe);
    const QString marzo = c.dialect().dateLiteral(QDate(2025, 3, 1));
    for (int anno : {2024, 2025}) {
        c.exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) SELECT "_s +
               QString::number(anno) + u", i + 1, "_s + c.dialect().dateLiteral(QDate(anno, 1, 1)) +
               u", 'Liquidazione' FROM Numeri WHERE i < "_s + QString::number(kRighe / 10));
        c.exec(u"INSERT INTO Impegni (Anno, NumReg, DataReg, CliFor) SELECT "_s + QString::number(anno) +
               u", i + 1, "_s + marzo + u", 7 FROM Numeri WHERE i < 1000"_s);
        c.exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
            u"Impegnato) SELECT "_s +
            QString::number(anno) +
            u", i + 1, 1, 'U', 1, 1, 1 + i % 20, 0, 100000000 FROM Numeri WHERE i < 1000"_s);
    }
    c.exec(
        u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Impegno, AnnoI, ProgressivoI, Importo, "
        u"ImportoSaldato, "
        u"NumDoc, CliFor) SELECT CASE WHEN (i / 10) % 2 = 0 THEN 2025 ELSE 2024 END, i / 10 + 1, i % 10 + 1, "
        u"1 + i % 1000, CASE WHEN (i / 10) % 2 = 0 THEN 2025 ELSE 2024 END, 1, 10000 + i, CASE WHEN (i / 10) "
        u"% 2 "
        u"= 0 THEN 0 ELSE 10000 + i END, i, CASE WHEN i % 50 = 0 THEN 7 ELSE 8 + i % 500 END FROM Numeri"_s);
    c.exec(
        u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, CliFor, Descrizione) SELECT 2025, 1, i / 100 + 1, "_s +
        marzo + u", 7, 'Mandato' FROM Numeri WHERE i % 100 = 0"_s);
    c.exec(
        u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, Impegno, AnnoI, ProgressivoI, AnnoPN, NumRegPN, "
        u"Importo) SELECT 2025, 1, i / 100 + 1, 1 + i % 1000, 2025, 1, 2025, i / 10 + 1, 10000 + i FROM "
        u"Numeri "
        u"WHERE i % 100 = 0"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
    c.exec(u"ANALYZE"_s);
}

Liquidazioni* liquidazioni(DbKind kind) {
    return bench::entePerTipo<Liquidazioni>(kind, u"SorvaneBenchLiquidazioni"_s, riempi);
}

Partitari::FiltroLiquidazioni filtro() {
    Partitari::FiltroLiquidazioni f;
    f.Anno = 2025;
    f.CliFor = 7;
    return f;
}

// The first screen; with `figli`, the order rows of its parents too.
void primaSchermata(benchmark::State& state, bool figli) {
    Liquidazioni* g = liquidazioni(DbKind(state.range(0)));
    if (!g) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    auto cn = db::Connection::open(g->opzioni);
    for (auto _ : state) {
        GridBuffer b;
        b.setBands(Partitari::BandeLiquidazioni(filtro(), false, false, false));
        b.load(cn.get());
        if (b.fetchedTopRows() < kPrimaSchermata) return state.SkipWithError("first screen short");
        for (int i = 0; i < kPrimaSchermata; ++i) benchmark::DoNotOptimize(b.topRow(i).value(u"Importo"_s));
        if (figli) {
            const QVector<GridRow> m = b.topRow(0).children(Partitari::BandaMandatiPN);
            if (m.size() != 1) return state.SkipWithError("order row missing");
            for (int i = 0; i < kPrimaSchermata; ++i)
                for (int banda = Partitari::BandaMandatiPN; banda <= Partitari::BandaMandatiPN3; ++banda)
                    benchmark::DoNotOptimize(b.topRow(i).children(banda).size());
        }
    }
}

void BM_LiquidazioniPrimaSchermata(benchmark::State& state) {
    primaSchermata(state, false);
}

void BM_LiquidazioniPrimaSchermataConOrdini(benchmark::State& state) {
    primaSchermata(state, true);
}

// The parent statement by hand, its first 128 rows.
void BM_LiquidazioniStatementGrezzo(benchmark::State& state) {
    Liquidazioni* g = liquidazioni(DbKind(state.range(0)));
    if (!g) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    auto cn = db::Connection::open(g->opzioni);
    const GridBand banda = Partitari::BandeLiquidazioni(filtro(), false, false, false).front();
    QSqlQuery q(cn->database());
    q.setForwardOnly(true);
    q.prepare(banda.select +
              u" ORDER BY PrimaNotaTesta.DataReg, PrimaNotaFin.NumReg, PrimaNotaFin.Anno, "
              u"PrimaNotaFin.Riga LIMIT 128"_s);
    for (auto _ : state) {
        for (int i = 0; i < banda.binds.size(); ++i) q.bindValue(i, banda.binds[i]);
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

BENCHMARK(BM_LiquidazioniPrimaSchermata)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiquidazioniPrimaSchermataConOrdini)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiquidazioniStatementGrezzo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
