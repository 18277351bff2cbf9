// The ledger of one account: an account holding one row in ten of a journal of
// 10,000 or 1,000,000 rows of one year, its first screen (128 rows with their
// running balance) read through the grid's row buffer, against the same first
// 128 rows read by hand in the ledger's order with the running balance added up
// while reading. Each round times both and takes its own ratio (counters
// elenco_ms, mano_ms and ratio, medians of the rounds). The targets, on both
// kinds: within 2 times by hand, and elenco_ms at 1,000,000 rows within 1.3
// times elenco_ms at 10,000 (flat with the year).
// Arguments: kind (0 file, 1 server), journal rows.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/grid/GridBuffer.h"
#include "common/run/RunState.h"
#include "ledgers/Partitari.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRighePerRegistrazione = 100;
constexpr int kPrimaSchermata = 128;
constexpr int kGiri = 21;

struct GiornaleConto {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// n rows, one in ten on account 9.9.9, the others spread over 105 accounts; the
// entries' dates spread over the year.
void riempi(db::Connection& c, int n) {
    const Dialect& d = c.dialect();
    db::Transaction t(c);
    bench::tabellaNumeri(c, n);
    const int teste = n / kRighePerRegistrazione;
    c.exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) SELECT 2024, i + 1, "_s +
           d.addDays(d.dateLiteral(QDate(2024, 1, 1)), u"(i * 365) / "_s + QString::number(teste)) +
           u", 'Registrazione' FROM Numeri WHERE i < "_s + QString::number(teste));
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

GiornaleConto* giornale(DbKind kind, int n) {
    static std::map<std::pair<int, int>, GiornaleConto*> fatti;
    GiornaleConto*& g = fatti[{int(kind), n}];
    if (g) return g;
    auto* nuovo = new GiornaleConto;
    const auto o = bench::nuovoEnte(kind, nuovo->dir.path(), u"SorvaneBenchPartitari"_s + QString::number(n));
    if (!o) {
        delete nuovo;
        return nullptr;
    }
    nuovo->opzioni = *o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, nuovo->opzioni);
    riempi(*db::Connection::open(nuovo->opzioni), n);
    g = nuovo;
    return g;
}

Partitari::FiltroEP filtro() {
    Partitari::FiltroEP f;
    f.Anno = 2024;
    f.Mastro = f.Conto = f.Partita = 9;
    return f;
}

double millisecondi(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_PartitarioPrimaSchermata(benchmark::State& state) {
    const auto kind = DbKind(state.range(0));
    GiornaleConto* g = giornale(kind, int(state.range(1)));
    if (!g) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    auto cn = db::Connection::open(g->opzioni);
    // By hand: the first 128 rows in the ledger's order, the balance added up.
    const QString sql =
        u"SELECT PrimaNotaRighe.*, PrimaNotaTesta.DataReg, PrimaNotaTesta.Descrizione FROM PrimaNotaRighe "
        u"INNER JOIN PrimaNotaTesta ON (PrimaNotaTesta.NumReg = PrimaNotaRighe.NumReg AND "
        u"PrimaNotaTesta.Anno = PrimaNotaRighe.Anno) WHERE PrimaNotaRighe.Anno = ? AND PrimaNotaRighe.Mastro "
        u"= ? AND PrimaNotaRighe.Conto = ? AND PrimaNotaRighe.Partita = ? ORDER BY PrimaNotaTesta.DataReg, "
        u"PrimaNotaRighe.NumReg, PrimaNotaRighe.Anno, PrimaNotaRighe.Riga LIMIT 128"_s;
    QSqlQuery q(cn->database());
    q.setForwardOnly(true);
    q.prepare(sql);
    auto mano = [&] {
        QElapsedTimer t;
        t.start();
        q.bindValue(0, 2024);
        for (int i = 1; i <= 3; ++i) q.bindValue(i, 9);
        q.exec();
        int righe = 0;
        qint64 saldo = 0;
        const int segno = q.record().indexOf(u"Segno"_s), importo = q.record().indexOf(u"Importo"_s);
        while (q.next()) {
            for (int k = 0, n = q.record().count(); k < n; ++k) benchmark::DoNotOptimize(q.value(k));
            saldo += (q.value(segno).toString() == u"D"_s ? 1 : -1) * q.value(importo).toLongLong();
            ++righe;
        }
        benchmark::DoNotOptimize(saldo);
        if (righe != kPrimaSchermata) state.SkipWithError("rows missing");
        return millisecondi(t);
    };
    auto elenco = [&] {
        QElapsedTimer t;
        t.start();
        GridBuffer b;
        b.setBands({Partitari::BandaMovimentiEP(filtro())});
        b.load(cn.get());
        if (b.fetchedTopRows() < kPrimaSchermata) state.SkipWithError("first screen short");
        for (int i = 0; i < kPrimaSchermata; ++i) benchmark::DoNotOptimize(b.topRow(i).value(u"Saldo"_s));
        return millisecondi(t);
    };
    (void)mano();
    (void)elenco();
    std::vector<double> a, m, rapporti;
    for (auto _ : state)
        for (int giro = 0; giro < kGiri; ++giro) {
            m.push_back(mano());
            a.push_back(elenco());
            rapporti.push_back(a.back() / m.back());
        }
    state.counters["elenco_ms"] = bench::mediana(a);
    state.counters["mano_ms"] = bench::mediana(m);
    state.counters["ratio"] = bench::mediana(rapporti);
    std::fprintf(stderr, "%s ledger first screen, %lld rows: %.2f ms, by hand %.2f ms: %.2fx\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", static_cast<long long>(state.range(1)),
                 bench::mediana(a), bench::mediana(m), bench::mediana(rapporti));
}

}  // namespace

BENCHMARK(BM_PartitarioPrimaSchermata)
    ->ArgsProduct({{0, 1}, {10'000, 1'000'000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
