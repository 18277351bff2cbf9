// Finding a subject by its fiscal identifiers among 100,000: 2,000 look-ups with
// claCliFor.CercaMulti by fiscal code, by VAT number and by external reference
// (Travaso), against 2,000 indexed SELECTs of the same rows through one statement
// prepared once. The target: each within 2 times the plain SELECT, on both kinds.
//
// The registry window's subject list over the same 100,000 subjects: the list
// loaded again (its first page read, laid out, its first screen drawn apart),
// against the list's own statement run for its first page of 128 rows, read. The target:
// within 1.5 times, on both kinds ("ratio").

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/widgets/Grid.h"
#include "parties/claCliFor.h"
#include "parties/frmCliFor.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kSoggetti = 100'000;
constexpr int kRicerche = 2'000;

struct Anagrafe {
    QTemporaryDir dir;
    db::ConnectionOptions o;
    std::unique_ptr<db::Connection> c;
};

QString codiceFiscale(int i) {
    return QStringLiteral("CF%1").arg(i, 14, 10, QLatin1Char('0'));
}
QString partitaIva(int i) {
    return QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0'));
}
QString travaso(int i) {
    return QStringLiteral("Vendm<ID>%1").arg(i);
}
// The subjects looked for, spread over the table.
int soggetto(int i) {
    return 1 + int((qint64(i) * 7919) % kSoggetti);
}

// An entity database with 100,000 subjects; null when the server kind is asked
// for and no server is configured.
Anagrafe* anagrafe(DbKind kind) {
    static Anagrafe* file = nullptr;
    static Anagrafe* server = nullptr;
    Anagrafe*& a = kind == DbKind::File ? file : server;
    if (a) return a;
    auto* nuova = new Anagrafe;
    const auto opzioni = bench::nuovoEnte(kind, nuova->dir.path(), QStringLiteral("SorvaneBenchCliFor"));
    if (!opzioni) {
        delete nuova;
        return nullptr;
    }
    const db::ConnectionOptions& o = *opzioni;
    nuova->o = o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, o);
    nuova->c = db::Connection::open(o);
    db::Transaction t(*nuova->c);
    for (int i = 1; i <= kSoggetti; ++i)
        nuova->c->exec(QStringLiteral("INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA, Travaso, Localita) "
                                      "VALUES (?, ?, ?, ?, ?, ?)"),
                       {i, QStringLiteral("Soggetto %1").arg(i), codiceFiscale(i), partitaIva(i), travaso(i),
                        QStringLiteral("Roma")});
    t.commit();
    nuova->c->exec(QStringLiteral("ANALYZE"));
    a = nuova;
    return a;
}

enum Chiave { CodFisc, Piva, Travaso };

void BM_CercaMulti(benchmark::State& state) {
    Anagrafe* a = anagrafe(DbKind(state.range(0)));
    if (!a) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    const auto chiave = Chiave(state.range(1));
    for (auto _ : state) {
        qint64 trovati = 0;
        for (int i = 0; i < kRicerche; ++i) {
            const int k = soggetto(i);
            claCliFor s;
            const auto e = s.CercaMulti(chiave == CodFisc ? codiceFiscale(k) : QString(),
                                        chiave == Piva ? partitaIva(k) : QString(),
                                        chiave == Travaso ? travaso(k) : QString(), {}, false, a->c.get());
            if (e.trovato() && s.Codice == k) ++trovati;
        }
        if (trovati != kRicerche) return state.SkipWithError("a subject was not found");
    }
    state.SetItemsProcessed(state.iterations() * kRicerche);
}

void BM_SelectIndicizzata(benchmark::State& state) {
    Anagrafe* a = anagrafe(DbKind(state.range(0)));
    if (!a) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    const auto chiave = Chiave(state.range(1));
    const QString colonna = chiave == CodFisc ? QStringLiteral("CodFisc")
                            : chiave == Piva  ? QStringLiteral("PIVA")
                                              : QStringLiteral("Travaso");
    QSqlQuery q(a->c->database());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT * FROM CliFor WHERE %1 = ?").arg(colonna));
    for (auto _ : state) {
        qint64 trovati = 0;
        for (int i = 0; i < kRicerche; ++i) {
            const int k = soggetto(i);
            q.bindValue(0, chiave == CodFisc ? codiceFiscale(k)
                           : chiave == Piva  ? partitaIva(k)
                                             : travaso(k));
            q.exec();
            if (q.next() && q.value(0).toInt() == k) ++trovati;
        }
        if (trovati != kRicerche) return state.SkipWithError("a subject was not found");
    }
    state.SetItemsProcessed(state.iterations() * kRicerche);
}

// Arguments: 0 = file kind, 1 = server kind; 0 fiscal code, 1 VAT number, 2 Travaso.
BENCHMARK(BM_CercaMulti)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectIndicizzata)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

using bench::mediana;

double millisecondi(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_ElencoRegistro(benchmark::State& state) {
    const auto kind = DbKind(state.range(0));
    Anagrafe* a = anagrafe(kind);
    if (!a) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    Globale::Run().cnAzienda = db::Connection::open(a->o);
    frmCliFor f;
    f.resize(1200, 800);
    f.show();
    const frmCliFor::ClausoleElenco q = f.ComponiQueryElenco();
    // The list's own statement, its first page of 128 rows asked for and read as
    // the program reads it, on a connection of its own.
    auto propria = db::Connection::open(a->o);
    auto istruzione = [&] {
        QElapsedTimer t;
        t.start();
        db::Query righe = propria->query(q.statement() + QStringLiteral(" LIMIT 128"), q.valori);
        for (int letti = 0; letti < 128 && righe.next(); ++letti)
            for (int k = 0; k < righe.columnCount(); ++k) benchmark::DoNotOptimize(righe.value(k));
        const double ms = millisecondi(t);
        righe = db::Query();
        benchmark::DoNotOptimize(propria->scalar(QStringLiteral("SELECT 1")));
        return ms;
    };
    // The list loaded again, and its first screen drawn. Then, off the clock, the
    // window's event loop runs as it would once the screen is shown: the count is
    // read and the previous rows are freed.
    auto elenco = [&](bool disegna) {
        QElapsedTimer t;
        t.start();
        f.CaricaGriglia();
        if (disegna) {
            QImage img = f.dbgCliFor->grab().toImage();
            benchmark::DoNotOptimize(img);
        }
        const double ms = millisecondi(t);
        QCoreApplication::processEvents();
        return ms;
    };
    (void)istruzione();
    (void)elenco(true);
    std::vector<double> piana, finestra, disegnata, rapporti;
    // More rounds from the environment (SORVANE_BENCH_GIRI), to profile the list.
    const int giri = std::max(31, qEnvironmentVariableIntValue("SORVANE_BENCH_GIRI"));
    for (auto _ : state)
        for (int giro = 0; giro < giri; ++giro) {
            piana.push_back(istruzione());
            finestra.push_back(elenco(false));
            disegnata.push_back(elenco(true));
            rapporti.push_back(finestra.back() / piana.back());
        }
    // The ratio is the median of each round's own: on a shared machine the pace
    // drifts from round to round, and within a round the two run side by side.
    const double p = mediana(piana), w = mediana(finestra), d = mediana(disegnata), r = mediana(rapporti);
    state.counters["istruzione_ms"] = p;
    state.counters["elenco_ms"] = w;
    state.counters["disegnato_ms"] = d;
    state.counters["ratio"] = r;
    std::fprintf(stderr, "%s: subject list %.2f ms (drawn %.2f ms), statement %.2f ms: %.2fx\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", w, d, p, r);
    f.close();
    Globale::Run().cnAzienda.reset();
}
BENCHMARK(BM_ElencoRegistro)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
