// Finding a subject by its fiscal identifiers among 100,000: 2,000 look-ups with
// claCliFor.CercaMulti by fiscal code, by VAT number and by external reference
// (Travaso), against 2,000 indexed SELECTs of the same rows through one statement
// prepared once. The target: each within 2 times the plain SELECT, on both kinds.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "parties/claCliFor.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

constexpr int kSoggetti = 100'000;
constexpr int kRicerche = 2'000;

struct Anagrafe {
    QTemporaryDir dir;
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

}  // namespace
