// The fixed-width treasury export of a range of collection orders, on both kinds:
// AggiungiReversali over 1,000 collection orders of 3 rows each (one file per
// order in a folder), against reading the same orders and their rows with
// prepared statements and writing the same bytes by hand. The target: within 2
// times the hand-written run ("ratio" of the two timings).

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "treasury/claT2000.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

// Times the export of 1,000 collection orders by claT2000 and, as a separate benchmark, a
// hand-written run that reads the same orders and writes the same bytes. Both start with apri,
// which gets the database from ente and opens it; the export learns its folder from a Cartella
// installed through Seams. The hand-written benchmark first runs the export untimed to obtain the
// bytes, so it relies on the engine's file names. No counter holds the ratio: it has to be worked
// out from the two reported times.
constexpr int kOrdini = 1000;
constexpr int kRighe = 3;

struct EnteT2000 {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

EnteT2000* ente(DbKind kind) {
    return bench::entePerTipo<EnteT2000>(kind, u"SorvaneBenchT2000"_s, [](db::Connection& c) {
        db::Transaction t(c);
        for (auto [p, v] : {std::pair{"T2000CIST", "3069"}, {"T2000CENT", "1234567"}, {"T2000CABI", "03069"}})
            c.exec(u"INSERT INTO Abilitazioni (Parametro, Valore) VALUES (?, ?)"_s,
                   {QString::fromLatin1(p), QString::fromLatin1(v)});
        // All orders name this one party, so the join on CliFor finds exactly one row for each.
        c.exec(
            u"INSERT INTO CliFor (Codice, RagSoc, Indirizzo, Cap, Localita, Provincia) VALUES "
            u"(1, 'Cooperativa Sociale Servizi Integrati di Roma', 'Via Roma 1', '00100', 'Roma', 'RM')"_s);
        for (int n = 1; n <= kOrdini; ++n) {
            // Orders are numbered 1 to kOrdini in series 1 of 2025, the same range both benchmarks
            // later ask for.
            c.exec(
                u"INSERT INTO Reversali (Anno, Serie, NumReg, Totale, CliFor, Descrizione, CodBollo, "
                u"CodSpese, "
                u"FlChiuso) VALUES (2025, 1, ?, ?, 1, ?, '1', '2', 0)"_s,
                {n, qint64(n) * 30000, u"Canone di concessione n. %1"_s.arg(n)});
            for (int r = 0; r < kRighe; ++r)
                c.exec(
                    u"INSERT INTO ReversaliRighe (Anno, Serie, NumReg, Importo) VALUES (2025, 1, ?, 10000)"_s,
                    {n});
        }
        t.commit();
    });
}

// Answers only the folder question; the three file questions return an empty optional, as a
// cancelled dialog would.
struct Cartella : FileChooser {
    QString d;
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QStringList> openFiles(const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return d; }
};

// The prompt is installed before the entity is opened, so that a message raised from then on is
// answered without an operator. On false the caller must return at once, since no entity is open.
bool apri(benchmark::State& state) {
    EnteT2000* e = ente(DbKind(state.range(0)));
    Seams::setPrompt(std::make_unique<UnattendedPrompt>(UnattendedPrompt::Policy::DefaultButton));
    return bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025);
}

void BM_AggiungiReversali(benchmark::State& state) {
    if (!apri(state)) return;
    QTemporaryDir dir;
    // The folder is set before the move, because afterwards Seams owns the chooser and c is null.
    auto c = std::make_unique<Cartella>();
    c->d = dir.path();
    Seams::setFiles(std::move(c));
    for (auto _ : state) {
        // A new claT2000 is built in every iteration, so its construction is part of the time.
        claT2000 t;
        if (!t.AggiungiReversali(1, 1, kOrdini)) return state.SkipWithError("export failed");
    }
    // Every iteration exports the same orders to the same folder, so exactly kOrdini files must be
    // there however many iterations ran.
    if (QDir(dir.path()).entryList(QDir::Files).size() != kOrdini) state.SkipWithError("files missing");
    Seams::setFiles(nullptr);
}

// The same orders read with prepared statements (the order with its party, then
// its rows), and the bytes of the engine's files written by hand, one file each.
void BM_AggiungiReversaliAMano(benchmark::State& state) {
    if (!apri(state)) return;
    // The first folder receives the engine's files, the second the copies written by hand, so
    // neither run touches the other's output.
    QTemporaryDir sorgente, dir;
    {
        auto c = std::make_unique<Cartella>();
        c->d = sorgente.path();
        Seams::setFiles(std::move(c));
        claT2000 t;
        if (!t.AggiungiReversali(1, 1, kOrdini)) return state.SkipWithError("export failed");
        Seams::setFiles(nullptr);
    }
    QVector<QByteArray> byte;
    for (int n = 1; n <= kOrdini; ++n) {
        // The name holds order number, series and year: order 7 is Reversale_7_1_2025.txt.
        QFile f(QDir(sorgente.path()).filePath(u"Reversale_%1_1_2025.txt"_s.arg(n)));
        if (!f.open(QIODevice::ReadOnly)) return state.SkipWithError("no engine file");
        // Files are read in order number, so order n is at byte[n - 1]. Keeping them in memory
        // leaves their reading out of the timed loop.
        byte << f.readAll();
    }
    db::Connection& c = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        // The queries are prepared once per iteration and then executed 1,000 times each, so the
        // preparing is timed too.
        QSqlQuery o(c.database()), r(c.database());
        // Forward-only must be set before the query is executed; it spares the driver from caching
        // rows that are read just once.
        o.setForwardOnly(true);
        r.setForwardOnly(true);
        o.prepare(
            u"SELECT o.NumReg, o.Totale, o.CodBollo, o.CodSpese, o.Provvisorio, o.Descrizione, "
            u"CliFor.RagSoc, "
            u"CliFor.Indirizzo, CliFor.Cap, CliFor.Localita, CliFor.Provincia FROM Reversali o LEFT JOIN "
            u"CliFor ON "
            u"CliFor.Codice = o.CliFor WHERE o.Anno = ? AND o.Serie = ? AND o.NumReg = ?"_s);
        r.prepare(u"SELECT Importo FROM ReversaliRighe WHERE Anno = ? AND Serie = ? AND NumReg = ?"_s);
        for (int n = 1; n <= kOrdini; ++n) {
            // Both statements take Anno, Serie and NumReg in that order, so one loop can bind and
            // read them both.
            for (QSqlQuery* q : {&o, &r}) {
                q->bindValue(0, 2025);
                q->bindValue(1, 1);
                q->bindValue(2, n);
                q->exec();
                while (q->next()) benchmark::DoNotOptimize(q->value(0));
            }
            QFile f(QDir(dir.path()).filePath(u"Reversale_%1_1_2025.txt"_s.arg(n)));
            // Truncate empties a file left by an earlier iteration before it is written again.
            if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return state.SkipWithError("not written");
            f.write(byte[n - 1]);
        }
    }
}

// Sets no iteration count, so the library chooses how often each benchmark runs.
void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_AggiungiReversali)->Apply(Tipi);
BENCHMARK(BM_AggiungiReversaliAMano)->Apply(Tipi);
