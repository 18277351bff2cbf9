// The journal's maintenance tools on the 1,000,000-row journal of 10,000 entries:
// ElaboraPrimaNotaRighe (a pass that finds no duplicate: the whole grouping, no
// rewrite) against its grouping statement by hand, and ControllaScadenzario
// (check only) against its two sums by hand. The target: within 2 times the
// statements by hand, on both kinds.

#include "bench/GiornalePN.h"
#include "common/run/FinestraTesto.h"
#include "common/run/Seams.h"
#include "ledgers/claGestEP.h"

#include <benchmark/benchmark.h>

using namespace Qt::StringLiterals;

namespace {

// Holds the unattended state for as long as the object lives, so declare it before the timed loop.
// The constructor puts in the prompt and the text handler, and the destructor clears both. It is
// declared after EnteAperto and so is undone before the archive closes.
struct Senza {
    Senza() {
        Seams::setPrompt(std::make_unique<UnattendedPrompt>(UnattendedPrompt::Policy::DefaultButton));
        // The handler takes the text and shows nothing. The tool still composes it, so that work
        // stays in the measured time.
        FinestraTesto::imposta([](const QString& t, bool) { benchmark::DoNotOptimize(t); });
    }
    ~Senza() {
        FinestraTesto::imposta({});
        Seams::setPrompt(nullptr);
    }
};

// Returns null when bench::giornale gives no journal, and the callers turn that into a skipped
// benchmark. It is called before the loops, so its update is not timed. Once the causals are
// filled, a later call on the same journal changes no row and skips ANALYZE.
bench::Giornale* giornaleConCausali(DbKind kind) {
    bench::Giornale* g = bench::giornale(kind);
    if (g) {
        // Entries with a causal, so that the check compares them; the statistics
        // taken again, as a database in use has them.
        auto cn = db::Connection::open(g->opzioni);
        // 'FA' is not among the causals that the sums by hand exclude ('RT', 'SO', 'BA', 'BC').
        // With a null causal these entries would drop out of that query and it would have nothing
        // to add up.
        if (cn->exec(u"UPDATE PrimaNotaTesta SET Causale = 'FA' WHERE Causale IS NULL"_s) > 0)
            cn->exec(u"ANALYZE"_s);
    }
    return g;
}

void BM_ElaboraPrimaNotaRighe(benchmark::State& state) {
    bench::Giornale* g = giornaleConCausali(DbKind(state.range(0)));
    if (!g) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    bench::EnteAperto ente(g->opzioni);
    Senza senza;
    // A new claGestEP for each pass, so nothing held in the object carries over to the next one.
    for (auto _ : state) claGestEP().ElaboraPrimaNotaRighe();
}

void BM_RaggruppamentoAMano(benchmark::State& state) {
    bench::Giornale* g = giornaleConCausali(DbKind(state.range(0)));
    if (!g) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    bench::EnteAperto ente(g->opzioni);
    db::Connection& cn = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        db::Transaction t(cn);
        // Two rows that agree on all nineteen grouping columns, whatever their amounts, make one
        // group and add 1 to n. A row on its own is dropped by HAVING, but only after it has been
        // grouped, so a result of 0 still costs the full grouping.
        const qint64 n =
            cn.scalar(
                  u"SELECT COUNT(*) FROM (SELECT Anno, NumReg, Mastro, Conto, Partita, Tipo, Titolo, "
                  u"Categoria, Capitolo, Voce, Segno, FlVarRes, FlMovFin, CodIVA, CliFor, CodSep, "
                  u"ImpMastro, ImpConto, ImpPartita, COUNT(*) AS Conta, SUM(Importo) AS Somma FROM "
                  u"PrimaNotaRighe WHERE Anno = 2024 GROUP BY Anno, NumReg, Mastro, Conto, Partita, "
                  u"Tipo, Titolo, Categoria, Capitolo, Voce, Segno, FlVarRes, FlMovFin, CodIVA, CliFor, "
                  u"CodSep, ImpMastro, ImpConto, ImpPartita HAVING COUNT(*) > 1) d"_s)
                .toLongLong();
        benchmark::DoNotOptimize(n);
    }
}

void BM_ControllaScadenzario(benchmark::State& state) {
    bench::Giornale* g = giornaleConCausali(DbKind(state.range(0)));
    if (!g) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    bench::EnteAperto ente(g->opzioni);
    Senza senza;
    for (auto _ : state) claGestEP().ControllaScadenzario();
}

void BM_SommeScadenzarioAMano(benchmark::State& state) {
    bench::Giornale* g = giornaleConCausali(DbKind(state.range(0)));
    if (!g) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    bench::EnteAperto ente(g->opzioni);
    db::Connection& cn = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        qint64 righe = 0;
        // Two rows of one entry for the same party and side, of 10 and 15, come back as one row of
        // 25.
        db::Query q = cn.query(
            u"SELECT PrimaNotaTesta.DataReg, PrimaNotaRighe.NumReg, PrimaNotaRighe.CliFor, "
            u"PrimaNotaRighe.Segno, "
            u"SUM(PrimaNotaRighe.Importo) FROM PrimaNotaRighe INNER JOIN PrimaNotaTesta ON "
            u"(PrimaNotaTesta.Anno = "
            u"PrimaNotaRighe.Anno AND PrimaNotaTesta.NumReg = PrimaNotaRighe.NumReg) WHERE "
            u"PrimaNotaRighe.Anno = "
            u"2024 AND PrimaNotaRighe.CliFor IS NOT NULL AND PrimaNotaTesta.Causale IS NOT NULL AND "
            u"PrimaNotaTesta.Causale NOT IN ('RT', 'SO', 'BA', 'BC') GROUP BY PrimaNotaTesta.DataReg, "
            u"PrimaNotaRighe.NumReg, PrimaNotaRighe.CliFor, PrimaNotaRighe.Segno ORDER BY PrimaNotaRighe.NumReg"_s);
        while (q.next()) ++righe;
        db::Query s = cn.query(
            u"SELECT NumReg, CliFor, Segno, SUM(Importo) FROM PrimaNotaScad WHERE Anno = 2024 GROUP BY "
            u"NumReg, "
            u"CliFor, Segno"_s);
        while (s.next()) ++righe;
        // Counting the rows of both results makes the loops read them to the end.
        benchmark::DoNotOptimize(righe);
    }
}

}  // namespace

BENCHMARK(BM_ElaboraPrimaNotaRighe)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RaggruppamentoAMano)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControllaScadenzario)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SommeScadenzarioAMano)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
