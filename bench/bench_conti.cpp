// Describing grid rows by their economic/patrimonial account: 10,000 rows, one
// claPdcEP.Cerca each (as the description cells of a grid are filled), against
// 10,000 look-ups of the same codes through one statement prepared once. The
// target: the first within 1.5 times the second, on both kinds.

#include "bench/BenchServer.h"
#include "charts/claPdcEP.h"
#include "common/db/Db.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Two benchmarks describe the same 10,000 rows from one chart of accounts, built by piano at the
// first request for each kind and reused afterwards. A row number becomes an account code through
// mastro, conto and partita; one benchmark looks it up with claPdcEP, the other with a statement
// prepared once. Both add up the lengths of the descriptions, so the work has a result that cannot
// be optimised away.
constexpr int kRighe = 10'000;

// Members are destroyed in reverse order, so the connection closes before its directory is
// removed.
struct Piano {
    QTemporaryDir dir;
    std::unique_ptr<db::Connection> c;
};

// An entity database with a chart of 40 x 10 x 10 sub-accounts; null when the
// server kind is asked for and no server is configured.
Piano* piano(DbKind kind) {
    static Piano* pianoFile = nullptr;
    static Piano* pianoServer = nullptr;
    // A reference to the static pointer of the kind: assigning it at the end stores the chart for
    // later calls. On failure it stays null, so a later call tries again.
    Piano*& p = kind == DbKind::File ? pianoFile : pianoServer;
    if (p) return p;
    auto* nuovo = new Piano;
    const auto opzioni = bench::nuovoEnte(kind, nuovo->dir.path(), QStringLiteral("SorvaneBenchConti"));
    if (!opzioni) {
        delete nuovo;
        return nullptr;
    }
    const db::ConnectionOptions& o = *opzioni;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, o);
    nuovo->c = db::Connection::open(o);
    db::Transaction t(*nuovo->c);
    for (int m = 1; m <= 40; ++m)
        for (int c = 1; c <= 10; ++c)
            for (int s = 1; s <= 10; ++s)
                nuovo->c->exec(QStringLiteral("INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Flag, "
                                              "Descrizione) VALUES (?, ?, ?, 'A', ?)"),
                               {m, c, s, QStringLiteral("Conto %1.%2.%3").arg(m).arg(c).arg(s)});
    t.commit();
    if (kind == DbKind::Server) nuovo->c->exec(QStringLiteral("ANALYZE PianoDeiContiEP"));
    p = nuovo;
    return p;
}

// The fastest of the three parts, changing at every row. Row 1234 gives 35 here, 1 from conto and
// 4 from partita, the account 35.1.4.
int mastro(int i) {
    return 1 + i % 40;
}
int conto(int i) {
    return 1 + (i / 40) % 10;
}
// Moves on every 400 rows, so 4,000 rows visit each account once and the 10,000 go round two and a
// half times.
int partita(int i) {
    return 1 + (i / 400) % 10;
}

void BM_DescrizioneRighe(benchmark::State& state) {
    Piano* p = piano(DbKind(state.range(0)));
    if (!p) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    for (auto _ : state) {
        qint64 lunghezza = 0;
        for (int i = 0; i < kRighe; ++i) {
            // A new object for every row, with nothing carried over. Its name hides the function
            // conto, hence the :: in the call.
            claPdcEP conto;
            if (conto.Cerca(mastro(i), ::conto(i), partita(i), p->c.get()) == claPdcEP::EsitoCerca::Trovato)
                lunghezza += conto.DescrizioneExt.size();
        }
        benchmark::DoNotOptimize(lunghezza);
    }
    state.SetItemsProcessed(state.iterations() * kRighe);
}

void BM_LetturaPreparata(benchmark::State& state) {
    Piano* p = piano(DbKind(state.range(0)));
    if (!p) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    QSqlQuery q(p->c->database());
    q.setForwardOnly(true);
    // Prepared outside the timed loop, so only binding, execution and reading are measured.
    q.prepare(QStringLiteral("SELECT * FROM PianoDeiContiEP WHERE Mastro = ? AND Conto = ? AND Partita = ?"));
    for (auto _ : state) {
        qint64 lunghezza = 0;
        for (int i = 0; i < kRighe; ++i) {
            q.bindValue(0, mastro(i));
            q.bindValue(1, conto(i));
            q.bindValue(2, partita(i));
            q.exec();
            // Builds the full text, not just the description, so the string formatting is part of
            // the cost. The first three columns are read by position, which relies on the table's
            // column order.
            if (q.next())
                lunghezza += QStringLiteral("%1.%2.%3 - %4")
                                 .arg(q.value(0).toInt())
                                 .arg(q.value(1).toInt())
                                 .arg(q.value(2).toInt())
                                 .arg(q.value(QStringLiteral("Descrizione")).toString())
                                 .size();
        }
        benchmark::DoNotOptimize(lunghezza);
    }
    state.SetItemsProcessed(state.iterations() * kRighe);
}

// 0 = file kind, 1 = server kind.
BENCHMARK(BM_DescrizioneRighe)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LetturaPreparata)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond);

}  // namespace
