// Copying the customers and suppliers (50,000 subjects) from a parent body into
// a child body. Up to date: the copy against reading both tables with plain
// queries (target: within 2 times). Into an empty child: the copy against
// inserting the rows with one prepared statement (target: within 3 times).
// Both kinds; each side runs several rounds and the medians are compared.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "lookups/claSincro.h"
#include "shell/Connessioni.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>

namespace {

constexpr int kSoggetti = 50'000;
// The benchmarks run a single iteration, so these rounds supply the samples: three times for each
// side.
constexpr int kRound = 3;
// Body codes of the benchmark's own databases.
constexpr int kPadre = 201, kFiglia = 202;

// The steady clock is not moved by changes to the system time, so the difference cannot turn
// negative.
double millisecondi(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

using bench::mediana;

// The placeholders are filled by position: the order of the columns here must match the order of
// the values in soggetto().
const QString kInserisci = QStringLiteral(
    "INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA, Localita, Provincia) VALUES (?, ?, ?, ?, ?, ?)");

// The values depend on i alone, so the parent's rows and those inserted into the child for the
// base time are the same. Number 325 gives code 325, PIVA 10000000325 and "Località 25".
QVariantList soggetto(int i) {
    return {i,
            QStringLiteral("Soggetto %1 S.r.l.").arg(i),
            QStringLiteral("RSSMRA80A01H501%1").arg(i % 10),
            QStringLiteral("%1").arg(10000000000LL + i),
            QStringLiteral("Località %1").arg(i % 300),
            QStringLiteral("RM")};
}

// All rows go into one transaction; otherwise each insert would be committed by itself and the
// base time would mostly measure commits. It fills the parent once, untimed, and serves as the
// timed base for the empty child.
void inserisci(db::Connection& c) {
    db::Transaction t(c);
    for (int i = 1; i <= kSoggetti; ++i) c.exec(kInserisci, soggetto(i));
    t.commit();
}

// The run of the benchmark: a catalogue with the plan, a parent body with the
// subjects and an empty child body, of one kind.
struct Installazione {
    QTemporaryDir dir;
    // Becomes true only at the end of the constructor; the caller must check it before using the
    // connections.
    bool pronta = false;

    explicit Installazione(DbKind kind) {
        // Clears what an earlier benchmark left in the shared run state before this one fills it.
        Globale::AzzeraRun();
        RunState& r = Globale::Run();
        r.CartellaDatabase = dir.path() + u'/';
        db::ConnectionOptions ditte =
            db::ConnectionOptions::sqlite(dir.filePath(QStringLiteral("Ditte.db")), true);
        if (kind == DbKind::Server) {
            const auto server = bench::serverOptions();
            if (!server) return;
            r.FlSQLServer = true;
            r.SQLServerName = server->host + u':' + QString::number(server->port);
            r.SQLUser = server->user;
            r.SQLPassword = server->password;
            auto c = db::Connection::open(*server);
            // Databases left by an earlier run would bring their old rows along, so the catalogue
            // and both bodies are dropped first. IF EXISTS lets the first run pass too.
            for (const QString& n : {QStringLiteral("SorvaneBenchSincroDitte"),
                                     Globale::NomeDbAzienda(kPadre), Globale::NomeDbAzienda(kFiglia)})
                c->exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(n));
            ditte = Globale::OpzioniServer(r.SQLServerName, r.SQLUser, r.SQLPassword,
                                           QStringLiteral("SorvaneBenchSincroDitte"));
        }
        CreazioneDatabase maker;
        maker.Crea(TipoDatabase::Ditte, ditte, QStringLiteral("benchmark"));
        // OpzioniAzienda is given only the body's code, so the folder and server values must
        // already be in the run state here.
        for (int n : {kPadre, kFiglia}) {
            db::ConnectionOptions o = Globale::OpzioniAzienda(n);
            o.create = true;
            maker.Crea(TipoDatabase::Azienda, o);
        }
        r.cnDitte = db::Connection::open(ditte);
        // The plan has one row, CliFor from 201 to 202, which is why each copy must report exactly
        // one child. The codes are bound as text.
        r.cnDitte->exec(QStringLiteral("INSERT INTO TabelleSincro (Tabella, AziendaPadre, AziendaFiglia, "
                                       "Ordinamento) VALUES ('CliFor', ?, ?, 1)"),
                        {QString::number(kPadre), QString::number(kFiglia)});
        // The parent becomes the current body and is the only one filled; the child stays empty
        // until sincro() copies or inserts into it.
        r.cnAzienda = db::Connection::open(Globale::OpzioniAzienda(kPadre));
        r.AziendaCorrente = kPadre;
        inserisci(*r.cnAzienda);
        pronta = true;
    }
    // The body of the destructor runs before the members are destroyed, so the run state is reset
    // while the folder still exists.
    ~Installazione() { Globale::AzzeraRun(); }
};

void sincro(benchmark::State& state, DbKind kind, bool aggiornata) {
    Installazione inst(kind);
    if (!inst.pronta) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    RunState& r = Globale::Run();
    // A separate connection to the child, declared after inst and so released before the
    // installation is torn down.
    auto figlia = db::Connection::open(Globale::OpzioniAzienda(kFiglia));
    std::vector<double> copia, base;
    for (auto _ : state) {
        for (int round = 0; round < kRound; ++round) {
            if (aggiornata) {
                // One untimed copy fills the child in the first round; from then on the timed
                // copies find nothing to add.
                if (round == 0) (void)claSincro::Istanza().SincronizzaTabella(QStringLiteral("CliFor"));
                // Reading both tables as they stand.
                base.push_back(millisecondi([&] {
                    // Every value of every row is fetched and counted if not null, and the sum is
                    // handed to DoNotOptimize so that the compiler cannot drop the work.
                    qint64 n = 0;
                    for (db::Connection* c : {r.cnAzienda.get(), figlia.get()}) {
                        db::Query q = c->query(QStringLiteral("SELECT * FROM CliFor ORDER BY Codice"));
                        const int colonne = q.columnCount();
                        while (q.next())
                            for (int i = 0; i < colonne; ++i) n += q.value(i).isNull() ? 0 : 1;
                    }
                    benchmark::DoNotOptimize(n);
                }));
            } else {
                // The child is emptied before the plain inserts and again after them, so both
                // sides start from an empty table. The deletes stay outside both timings.
                figlia->exec(QStringLiteral("DELETE FROM CliFor"));
                base.push_back(millisecondi([&] { inserisci(*figlia); }));
                figlia->exec(QStringLiteral("DELETE FROM CliFor"));
            }
            claSincro::Riepilogo esito;
            copia.push_back(millisecondi(
                [&] { esito = claSincro::Istanza().SincronizzaTabella(QStringLiteral("CliFor")); }));
            // A copy that did nothing, or too much, would give a meaningless time. With an
            // up-to-date child 0 rows must be added, with an empty one 50,000, and none updated in
            // either case.
            if (esito.Figlie != 1 || esito.Aggiunte != (aggiornata ? 0 : kSoggetti) || esito.Aggiornate != 0)
                return state.SkipWithError("the copy did not do what was expected");
        }
    }
    state.counters["copia_ms"] = mediana(copia);
    state.counters["base_ms"] = mediana(base);
    // This is the quotient of two medians, not the median of the rounds' quotients. The target
    // beside it is only reported; going over it does not fail the run.
    state.counters["ratio"] = mediana(copia) / mediana(base);
    state.counters["target"] = aggiornata ? 2.0 : 3.0;
}

// The iteration also contains the preparation and the base side, so the copy's cost is in the
// counters, not in the time the library reports.
BENCHMARK_CAPTURE(sincro, CliForAggiornataSqlite, DbKind::File, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(sincro, CliForVuotaSqlite, DbKind::File, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(sincro, CliForAggiornataPostgres, DbKind::Server, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(sincro, CliForVuotaPostgres, DbKind::Server, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
