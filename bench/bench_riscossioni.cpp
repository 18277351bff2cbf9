// The quick collection of assessments, on both kinds:
// - batch: the reading of mode 8 over 10,000 and 100,000 open assessment rows,
//   linear (the larger within 12 times the smaller) and within 3 times the same
//   INSERT ... SELECT by hand;
// - interactive: choosing and releasing one row of the page's grid (the payer's
//   look-ups, the running total, the row written) with 10,000 and 1,000,000 rows
//   in TmpAccRisc, flat (within 1.3) and within 2 times the same two UPDATEs of
//   FlContabilizza by hand; the page's first screen after the reading within
//   2 times its first page read by hand.
// The median of each round's figures.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "collections/RiscossioneRapida.h"
#include "collections/ucoRiscossioni.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/grid/GridBuffer.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/Grid.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Each pass of BM_SceltaRiga works on five neighbouring rows, so each of its medians is taken over
// five samples.
constexpr int kGiri = 5;

// N does not appear in the body. It makes each size a type of its own, so entePerTipo is
// instantiated separately for each row count.
template <int N>
struct EnteRiscossioni {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// 1,000 customers with an account and N assessments of 2024, one open row each.
template <int N>
EnteRiscossioni<N>* ente(DbKind kind) {
    // The size is part of the database name, for example SorvaneBenchRiscossioni10000, so two
    // sizes of one kind do not share a name.
    return bench::entePerTipo<
        EnteRiscossioni<N>>(kind, u"SorvaneBenchRiscossioni%1"_s.arg(N), [](db::Connection& c) {
        // All the rows go in under one transaction, committed only after the last statement.
        db::Transaction t(c);
        // The inserts below take i as counting from 0, hence the i + 1 in every key.
        bench::tabellaNumeri(c, N);
        c.exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF) "
            u"VALUES (2, 1, 1, 'Crediti', 'P', 'C')"_s);
        // There are 1,000 customers whatever N is, so N must be at least 1,000 or some of the
        // codes used by the assessments would have no customer.
        c.exec(
            u"INSERT INTO CliFor (Codice, RagSoc, Mastro, Conto, Partita) SELECT i + 1, 'Cliente', 2, 1, 1 "
            u"FROM Numeri WHERE i < 1000"_s);
        // Customers are dealt out in turn: i = 0 gives assessment 1 to customer 1, i = 999 gives
        // 1000 to customer 1000, and i = 1000 gives 1001 to customer 1 again. With N = 10,000 each
        // customer has 10 assessments.
        c.exec(
            u"INSERT INTO Accertamenti (Anno, NumReg, DataReg, Descrizione, CliFor) "
            u"SELECT 2024, i + 1, '2024-03-01', 'Quota', 1 + i % 1000 FROM Numeri"_s);
        // Nothing is collected yet, so Registrato - Riscosso is 1000000 on each row and all N rows
        // pass the "> 0" test of kAMano.
        c.exec(
            u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce, Registrato, Riscosso) SELECT 2024, i + 1, 1, 'E', 3, 1, 1, 0, 1000000, 0 FROM Numeri"_s);
        c.exec(u"DROP TABLE Numeri"_s);
        t.commit();
    });
}

// Returns null when the database cannot be had or opened, and the callers then leave before their
// timing loop. The pointer is borrowed: Globale::Run() owns the connection, and the next call of
// apri replaces it, so it must not be kept from one benchmark to another.
template <int N>
db::Connection* apri(benchmark::State& state) {
    EnteRiscossioni<N>* e = ente<N>(DbKind(state.range(0)));
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return nullptr;
    Globale::Run().cnAzienda = db::Connection::open(e->opzioni);
    return Globale::Run().cnAzienda.get();
}

// The year is fixed at 2024, as in the fixture and in the call it is compared with. The amount to
// collect is worked out in the SELECT, so fully collected rows are dropped by the same difference.
const QString kAMano =
    u"INSERT INTO TmpAccRisc (Anno, NumReg, NumRegRes, DataReg, FlResiduo, Descrizione, CliFor, Travaso, "
    u"Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, DaRiscuotere) SELECT a.Anno, "
    u"a.NumReg, a.NumRegRes, a.DataReg, a.FlResiduo, a.Descrizione, a.CliFor, r.Travaso, r.Progressivo, "
    u"r.Tipo, "
    u"r.Titolo, r.Categoria, r.Capitolo, r.Voce, r.CodCdR, r.CodUPB, r.Registrato - r.Riscosso FROM "
    u"(Accertamenti a INNER JOIN AccertamentiRighe r ON r.Anno = a.Anno AND r.NumReg = a.NumReg) INNER JOIN "
    u"CliFor cf ON cf.Codice = a.CliFor WHERE a.CliFor IS NOT NULL AND a.Anno = 2024 AND r.Registrato - "
    u"r.Riscosso > 0"_s;

template <int N>
void BM_CalcolaRiscossioni(benchmark::State& state) {
    db::Connection* c = apri<N>(state);
    if (!c) return;
    for (auto _ : state) benchmark::DoNotOptimize(Riscossioni::CalcolaRiscossioniAccertamenti(*c, 2024, {}));
}

template <int N>
void BM_CalcolaAMano(benchmark::State& state) {
    db::Connection* c = apri<N>(state);
    if (!c) return;
    for (auto _ : state) {
        // Creating the work table is inside the timed loop, so the figure by hand includes it
        // along with the INSERT.
        db::creaTabellaLavoro(*c, u"TmpAccRisc"_s);
        benchmark::DoNotOptimize(c->exec(kAMano));
    }
}

// Choosing and releasing rows of the page (each written as the user leaves it),
// the same two UPDATEs by hand, and the first screen against its page by hand.
template <int N>
void BM_SceltaRiga(benchmark::State& state) {
    db::Connection* c = apri<N>(state);
    if (!c) return;
    UseScriptedPrompt prompt;
    for (auto _ : state) {
        ucoRiscossioni p;
        p.show();
        p.Imposta(8);
        p.CalcolaRiscossioniAccertamenti();
        // The buffer is held by reference for all the rounds, while CaricaGriglia reloads the grid
        // at the end of each one.
        GridBuffer& b = p.Griglia().model().buffer();
        std::vector<double> scelta, mano, manoLetture, schermata, pagina;
        for (int giro = 0; giro < kGiri; ++giro) {
            // Rows come from the middle of the table, 5000 to 5004 for N = 10,000. The row is
            // fetched before the timer starts, so finding it is not counted, and it is taken anew
            // each round because the grid has been reloaded.
            GridRow r = b.topRow(N / 2 + giro);
            QElapsedTimer t;
            t.start();
            (void)r.write(u"FlContabilizza"_s, true, GridWrite::WithEvents);
            // The row is stored once after choosing and again after releasing, to match the two
            // UPDATEs by hand.
            b.updateRow(r);
            (void)r.write(u"FlContabilizza"_s, false, GridWrite::WithEvents);
            b.updateRow(r);
            scelta.push_back(double(t.nsecsElapsed()) / 1e6);
            // The values follow the order of the WHERE placeholders: CliFor, Anno, NumReg,
            // Progressivo. The list is built before the restart, so reading the row is left out of
            // the time by hand.
            const QVariantList chiave{r.value(u"CliFor"_s), 2024, r.value(u"NumReg"_s), 1};
            t.restart();
            c->exec(
                u"UPDATE TmpAccRisc SET FlContabilizza = ?, Riscosso = DaRiscuotere, DescrizioneR = ?, "
                u"Mastro = 2, Conto = 1, Partita = 1 WHERE CliFor = ? AND Anno = ? AND NumReg = ? AND "
                u"Progressivo = ?"_s,
                QVariantList{true, u"Cliente - Quota"_s} + chiave);
            // Puts the flag and the amount back, but leaves the description and the account
            // written by the first UPDATE.
            c->exec(
                u"UPDATE TmpAccRisc SET FlContabilizza = ?, Riscosso = NULL WHERE CliFor = ? AND Anno = ? "
                u"AND NumReg = ? AND Progressivo = ?"_s,
                QVariantList{false} + chiave);
            mano.push_back(double(t.nsecsElapsed()) / 1e6);
            // The same with the two look-ups of a choice (the payer, the recording entry).
            t.restart();
            // Two passes of two look-ups make four calls. Their results are discarded, since the
            // UPDATEs that follow bind constants.
            for (int volta = 0; volta < 2; ++volta) {
                benchmark::DoNotOptimize(Riscossioni::LeggiPagatore(*c, r.value(u"CliFor"_s).toInt()));
                benchmark::DoNotOptimize(Riscossioni::ContoDellaRegistrazione(
                    *c, {r.value(u"CliFor"_s).toInt(), 2024, r.value(u"NumReg"_s).toInt(), std::nullopt, 1}));
            }
            // The same pair of UPDATEs as above, so the gap between manoLetture and mano is the
            // cost of the look-ups.
            c->exec(
                u"UPDATE TmpAccRisc SET FlContabilizza = ?, Riscosso = DaRiscuotere, DescrizioneR = ?, "
                u"Mastro = 2, Conto = 1, Partita = 1 WHERE CliFor = ? AND Anno = ? AND NumReg = ? AND "
                u"Progressivo = ?"_s,
                QVariantList{true, u"Cliente - Quota"_s} + chiave);
            c->exec(
                u"UPDATE TmpAccRisc SET FlContabilizza = ?, Riscosso = NULL WHERE CliFor = ? AND Anno = ? "
                u"AND NumReg = ? AND Progressivo = ?"_s,
                QVariantList{false} + chiave);
            manoLetture.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            p.CaricaGriglia();
            schermata.push_back(double(t.nsecsElapsed()) / 1e6);
            t.restart();
            // The sort is on the same four columns as the row's key. The time covers the query and
            // walking its rows, up to 128.
            db::Query q =
                c->query(u"SELECT * FROM TmpAccRisc ORDER BY CliFor, Anno, NumReg, Progressivo LIMIT 128"_s);
            while (q.next()) benchmark::DoNotOptimize(q.value(0));
            pagina.push_back(double(t.nsecsElapsed()) / 1e6);
            // Pending events run after the last sample is taken and before the next timer starts,
            // so they fall outside all five figures.
            QCoreApplication::processEvents();
        }
        // The benchmark's own time also covers building the page and reading the assessments, so
        // the counters carry the figures to compare. They are set inside the loop: a second
        // iteration would overwrite them.
        state.counters["scelta_ms"] = bench::mediana(scelta);
        state.counters["mano_ms"] = bench::mediana(mano);
        state.counters["mano_letture_ms"] = bench::mediana(manoLetture);
        state.counters["schermata_ms"] = bench::mediana(schermata);
        state.counters["pagina_ms"] = bench::mediana(pagina);
        std::fprintf(stderr,
                     "%s TmpAccRisc %d rows: choose+release %.2f ms (the two UPDATEs by hand %.2f, with the "
                     "look-ups %.2f), first screen %.2f ms (first page by hand %.2f)\n",
                     DbKind(state.range(0)) == DbKind::File ? "SQLite" : "PostgreSQL", N,
                     bench::mediana(scelta), bench::mediana(mano), bench::mediana(manoLetture),
                     bench::mediana(schermata), bench::mediana(pagina));
    }
}

// The kind travels as an integer argument, which apri turns back into a DbKind through
// state.range(0). Each kind runs one iteration, repeated three times.
void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))
        ->Arg(int(DbKind::Server))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
}

// No repetitions here, because BM_SceltaRiga takes its own medians over kGiri rows.
void TipiUnGiro(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMillisecond)->Iterations(1);
}

}  // namespace

// The size in the name is written by hand and must change together with the template argument.
BENCHMARK(BM_CalcolaRiscossioni<10000>)->Apply(Tipi)->Name("BM_CalcolaRiscossioni/10000");
BENCHMARK(BM_CalcolaRiscossioni<100000>)->Apply(Tipi)->Name("BM_CalcolaRiscossioni/100000");
BENCHMARK(BM_CalcolaAMano<10000>)->Apply(Tipi)->Name("BM_CalcolaRiscossioniAMano/10000");
BENCHMARK(BM_CalcolaAMano<100000>)->Apply(Tipi)->Name("BM_CalcolaRiscossioniAMano/100000");
BENCHMARK(BM_SceltaRiga<10000>)->Apply(TipiUnGiro)->Name("BM_SceltaRigaRiscossione/10000");
BENCHMARK(BM_SceltaRiga<1000000>)->Apply(TipiUnGiro)->Name("BM_SceltaRigaRiscossione/1000000");
