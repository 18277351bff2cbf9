// The movable-asset register's depreciation as the register grows.
//
// BM_CalcolaAmmortamenti: the yearly run (claBeniMobili::CalcolaAmmortamenti,
// every asset carried from the year before) over 1,000 and 10,000 assets;
// against one set-based INSERT ... SELECT by hand making the same rows.
// Targets: "lineare" (the time at 10x the assets / at 1x) at most 12; "ratio"
// (at 10,000) within 3. Both kinds.
//
// BM_ElaboraAmmortamenti: the depreciation list's work table
// (claBeniMobili::ElaboraAmmortamenti) over the same registers, against one
// INSERT ... SELECT of each asset's latest row. Same targets.
//
// BM_SchedaBene: one asset's card read and saved (claBeneMobile::Carica, its
// depreciation rows, claBeneMobile::Salva) among 10,000 and 1,000,000
// depreciation rows; against the same statements by hand. Targets: "anni" (the
// cost at 1M / at 10k) at most 1.3; "ratio" (at 1M) within 2. Both kinds.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "registers/claBeneMobile.h"
#include "registers/claBeniMobili.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

constexpr int kAnno = 2025;

struct Registro {
    QTemporaryDir dir;
    db::ConnectionOptions o;
};

QString codice(int i) {
    return QStringLiteral("B%1").arg(i, 8, 10, QLatin1Char('0'));
}

// `beni` assets of 2015, each with `righe` depreciation rows ending with the year
// before kAnno.
Registro* registro(DbKind kind, int beni, int righe) {
    auto* r = new Registro;
    const auto o =
        bench::nuovoEnte(kind, r->dir.path(), QStringLiteral("SorvaneBenchBeni%1x%2").arg(beni).arg(righe));
    if (!o) {
        delete r;
        return nullptr;
    }
    r->o = *o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, *o);
    auto c = db::Connection::open(*o);
    {
        db::BulkInsert b(
            *c, QStringLiteral("BeniMobili"),
            {QStringLiteral("Anno"), QStringLiteral("Codice"), QStringLiteral("Categoria"),
             QStringLiteral("Denominazione"), QStringLiteral("Descrizione"), QStringLiteral("Quantita"),
             QStringLiteral("ImportoAcq"), QStringLiteral("FlComodato")});
        for (int i = 0; i < beni; ++i)
            b.integer(2015)
                .text(codice(i))
                .text(QStringLiteral("ARR"))
                .text(QStringLiteral("Bene %1").arg(i))
                .text(QStringLiteral("Descrizione %1").arg(i))
                .integer(1)
                .amount(Amount::fromUnits(100'000))
                .flag(false)
                .endRow();
        b.finish();
    }
    {
        db::BulkInsert b(
            *c, QStringLiteral("BeniMobiliAmmortamenti"),
            {QStringLiteral("Anno"), QStringLiteral("Codice"), QStringLiteral("AmmAnno"),
             QStringLiteral("AmmFondo"), QStringLiteral("AmmDetrazione"), QStringLiteral("AmmPercento"),
             QStringLiteral("AmmQuota"), QStringLiteral("AmmPercentoAnt"), QStringLiteral("AmmQuotaAnt")});
        for (int i = 0; i < beni; ++i)
            for (int k = 0; k < righe; ++k)
                b.integer(2015)
                    .text(codice(i))
                    .integer(kAnno - righe + k)
                    .amount(Amount::fromUnits(100 * k))
                    .amount(Amount())
                    .amount(Amount::fromUnits(1))
                    .amount(Amount::fromUnits(100))
                    .amount(Amount())
                    .amount(Amount())
                    .endRow();
        b.finish();
    }
    c->exec(QStringLiteral("ANALYZE"));
    return r;
}

template <class F>
double millisecondi(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// The register's connection, as the program holds it: opened once and already
// used. The first statement of a new connection reads the whole schema (the file
// kind) or the tables' catalogue entries (the server kind); the statements by
// hand run on a used connection, so the engine's side is timed on one too.
void apri(const Registro& r) {
    RunState& run = Globale::Run();
    run.cnAzienda.reset();
    run.cnAzienda = db::Connection::open(r.o);
    run.AnnoCorrente = kAnno;
    db::Query q = run.cnAzienda->query(QStringLiteral(
        "SELECT a.AmmAnno FROM BeniMobiliAmmortamenti a INNER JOIN BeniMobili b ON a.Anno = b.Anno AND "
        "a.Codice = b.Codice WHERE 1 = 0"));
    benchmark::DoNotOptimize(q.next());
}

db::Connection& c() {
    return *Globale::Run().cnAzienda;
}

void togliAnno() {
    c().exec(QStringLiteral("DELETE FROM BeniMobiliAmmortamenti WHERE AmmAnno = ?"), {kAnno});
}

// The rows of kAnno made by one statement: the fund carried, the ordinary
// quota of the value (within it, as the rule caps it).
void calcolaAMano() {
    db::Transaction t(c());
    c().exec(QStringLiteral(
                 "INSERT INTO BeniMobiliAmmortamenti (Anno, Codice, AmmAnno, AmmFondo, AmmDetrazione, "
                 "AmmPercento, "
                 "AmmQuota, AmmPercentoAnt, AmmQuotaAnt) SELECT a.Anno, a.Codice, ?, a.AmmFondo - "
                 "a.AmmDetrazione + "
                 "a.AmmQuota + a.AmmQuotaAnt, 0, a.AmmPercento, b.ImportoAcq * b.Quantita * a.AmmPercento / "
                 "1000000, "
                 "a.AmmPercentoAnt, 0 FROM BeniMobiliAmmortamenti a INNER JOIN BeniMobili b ON a.Anno = "
                 "b.Anno AND "
                 "a.Codice = b.Codice WHERE a.AmmAnno = ? AND a.AmmFondo - a.AmmDetrazione + a.AmmQuota + "
                 "a.AmmQuotaAnt < b.ImportoAcq * b.Quantita"),
             {kAnno, kAnno - 1});
    t.commit();
}

void elaboraAMano() {
    db::creaTabellaLavoro(c(), QStringLiteral("TmpAmmortamenti"));
    c().exec(
        QStringLiteral(
            "INSERT INTO TmpAmmortamenti (Anno, Codice, Valore, AmmAnno, AmmPercento, AmmQuota, "
            "AmmPercentoAnt, "
            "AmmQuotaAnt, AmmFondo, AmmDetrazione, AmmPercentoND) SELECT a.Anno, a.Codice, b.ImportoAcq * "
            "b.Quantita, a.AmmAnno, a.AmmPercento, a.AmmQuota, a.AmmPercentoAnt, a.AmmQuotaAnt, a.AmmFondo, "
            "a.AmmDetrazione, a.AmmPercentoND FROM BeniMobiliAmmortamenti a INNER JOIN BeniMobili b ON "
            "a.Anno = "
            "b.Anno AND a.Codice = b.Codice WHERE a.AmmAnno = (SELECT MAX(x.AmmAnno) FROM "
            "BeniMobiliAmmortamenti x WHERE x.Anno = a.Anno AND x.Codice = a.Codice AND x.AmmAnno <= ?)"),
        {kAnno});
}

Registro*& registroDi(int kind, int n) {
    static Registro* r[2][2] = {};
    return r[kind][n];
}

// The two registers of 1,000 and 10,000 assets with two rows each.
bool registri(benchmark::State& state) {
    for (int n = 0; n < 2; ++n) {
        Registro*& r = registroDi(int(state.range(0)), n);
        if (!r) r = registro(DbKind(state.range(0)), n == 0 ? 1'000 : 10'000, 2);
        if (!r) {
            state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
            return false;
        }
    }
    return true;
}

void BM_CalcolaAmmortamenti(benchmark::State& state) {
    if (!registri(state)) return;
    UseScriptedPrompt prompt;
    const auto motore = [&](const Registro& r) {
        apri(r);
        togliAnno();
        prompt->answer(Answer::Yes).answer(Answer::No);
        return millisecondi([] { benchmark::DoNotOptimize(claBeniMobili().CalcolaAmmortamenti()); });
    };
    std::vector<double> lineare, ratio;
    for (auto _ : state) {
        const double piccolo = motore(*registroDi(int(state.range(0)), 0));
        const double grande = motore(*registroDi(int(state.range(0)), 1));
        togliAnno();
        const double mano = millisecondi(calcolaAMano);
        lineare.push_back(grande / piccolo);
        ratio.push_back(grande / mano);
        state.SetIterationTime(grande / 1000);
        state.counters["mille_ms"] = piccolo;
        state.counters["diecimila_ms"] = grande;
        state.counters["a_mano_ms"] = mano;
    }
    Globale::Run().cnAzienda.reset();
    state.counters["lineare"] = bench::mediana(lineare);
    state.counters["ratio"] = bench::mediana(ratio);
}
BENCHMARK(BM_CalcolaAmmortamenti)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_ElaboraAmmortamenti(benchmark::State& state) {
    if (!registri(state)) return;
    const auto motore = [](const Registro& r) {
        apri(r);
        return millisecondi([] { benchmark::DoNotOptimize(claBeniMobili().ElaboraAmmortamenti()); });
    };
    std::vector<double> lineare, ratio;
    for (auto _ : state) {
        const double piccolo = motore(*registroDi(int(state.range(0)), 0));
        const double grande = motore(*registroDi(int(state.range(0)), 1));
        const double mano = millisecondi(elaboraAMano);
        lineare.push_back(grande / piccolo);
        ratio.push_back(grande / mano);
        state.SetIterationTime(grande / 1000);
        state.counters["mille_ms"] = piccolo;
        state.counters["diecimila_ms"] = grande;
        state.counters["a_mano_ms"] = mano;
    }
    Globale::Run().cnAzienda.reset();
    state.counters["lineare"] = bench::mediana(lineare);
    state.counters["ratio"] = bench::mediana(ratio);
}
BENCHMARK(BM_ElaboraAmmortamenti)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_SchedaBene(benchmark::State& state) {
    static Registro *piccoli[2] = {}, *grandi[2] = {};
    Registro*& piccolo = piccoli[state.range(0)];
    Registro*& grande = grandi[state.range(0)];
    if (!piccolo) piccolo = registro(DbKind(state.range(0)), 1'000, 10);
    if (!piccolo) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    if (!grande) grande = registro(DbKind(state.range(0)), 100'000, 10);
    const QString righe =
        QStringLiteral("SELECT * FROM BeniMobiliAmmortamenti WHERE Anno = ? AND Codice = ? ORDER BY AmmAnno");
    // 200 cards of the register, each read with its rows and saved.
    const auto motore = [&righe](const Registro& r) {
        apri(r);
        return millisecondi([&righe] {
            for (int i = 0; i < 200; ++i) {
                auto b = claBeneMobile::Carica(2015, codice(i * 5));
                db::Query q = c().query(righe, {2015, codice(i * 5)});
                int n = 0;
                while (q.next()) ++n;
                q = db::Query();
                benchmark::DoNotOptimize(n);
                benchmark::DoNotOptimize(b->Salva(false));
            }
        });
    };
    const auto aMano = [&righe] {
        return millisecondi([&righe] {
            for (int i = 0; i < 200; ++i) {
                db::Query b =
                    c().query(QStringLiteral("SELECT * FROM BeniMobili WHERE Anno = ? AND Codice = ?"),
                              {2015, codice(i * 5)});
                benchmark::DoNotOptimize(b.next());
                b = db::Query();
                db::Query q = c().query(righe, {2015, codice(i * 5)});
                int n = 0;
                while (q.next()) ++n;
                q = db::Query();
                benchmark::DoNotOptimize(n);
                db::Transaction t(c());
                c().scalarInt(QStringLiteral("SELECT COUNT(*) FROM BeniMobili WHERE Anno = ? AND Codice = ?"),
                              {2015, codice(i * 5)});
                c().exec(
                    QStringLiteral("UPDATE BeniMobili SET Denominazione = ?, Quantita = ?, ImportoAcq = ? "
                                   "WHERE Anno = ? AND Codice = ?"),
                    {QStringLiteral("Bene %1").arg(i * 5), 1, QVariant::fromValue(Amount::fromUnits(100'000)),
                     2015, codice(i * 5)});
                t.commit();
            }
        });
    };
    std::vector<double> anni, ratio;
    for (auto _ : state) {
        const double tp = motore(*piccolo);
        const double tg = motore(*grande);
        const double tm = aMano();
        anni.push_back(tg / tp);
        ratio.push_back(tg / tm);
        state.SetIterationTime(tg / 1000);
        state.counters["diecimila_ms"] = tp;
        state.counters["milione_ms"] = tg;
        state.counters["a_mano_ms"] = tm;
    }
    Globale::Run().cnAzienda.reset();
    state.counters["anni"] = bench::mediana(anni);
    state.counters["ratio"] = bench::mediana(ratio);
}
BENCHMARK(BM_SchedaBene)->Arg(0)->Arg(1)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
