// The F24 flows of the member register, on both kinds of entity (the register a
// database file beside it):
// - the reading of 1,000 and 10,000 payment lines (ten flows, a hundred
//   provincial orders, one open fee each), linear (the larger within 12 times the
//   smaller) and within 3 times the detail rows read and grouped by one
//   statement by hand;
// - the posting of a flow of 10 and of 100 parties (one matched payment each),
//   linear in its parties.
// The median of each round's figures.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "collections/ElaboraF24.h"
#include "collections/FlussiF24.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "common/testing/ScriptedPrompt.h"
#include "orders/ServiziOrdiniRegistrati.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// registro defaults to this same count, so each order code it writes ("ORD" plus the province)
// names a province that ente has seeded in CliFor.
constexpr int kOrdini = 100;

// The two-letter province of order i.
QString provincia(int i) {
    // Base 26 with A as zero: 0 gives AA, 25 gives AZ, 26 gives BA and 99, the last order, gives
    // DV. Codes stay distinct and alphabetic for i from 0 to 675.
    return QString(QChar(u'A' + i / 26)) + QChar(u'A' + i % 26);
}

// apri opens its connection with opzioni and makes dir the database folder. QTemporaryDir deletes
// that folder when the struct is destroyed.
struct EnteF24 {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// A hundred provincial orders with an account and one large open fee each, the
// chart the posting needs.
EnteF24* ente(DbKind kind) {
    // The result can be null, and apri must test it before reading its fields.
    return bench::entePerTipo<EnteF24>(kind, u"SorvaneBenchF24"_s, [](db::Connection& c) {
        db::Transaction t(c);
        c.exec(u"INSERT INTO Esercizi (Anno, Stato) VALUES (2024, 'A')"_s);
        // Three accounts that other rows refer to: 1/1/1 is the cash account given to the posting,
        // 2/1/1 the receivable of every order in CliFor, 3/1/1 the revenue account of the
        // financial item below.
        c.exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlCassa) "
            u"VALUES "
            u"(1, 1, 1, 'Cassa', 'C', NULL, 1), (2, 1, 1, 'Crediti verso ordini', 'P', 'C', 0), "
            u"(3, 1, 1, 'Quote', 'R', NULL, 0)"_s);
        c.exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura, "
            u"Mastro, "
            u"Conto, Partita) VALUES ('E', 1, 1, 1, 0, 'Quote', 'A', 3, 1, 1)"_s);
        c.exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
            u"VALUES (2024, 'E', 1, 1, 1, 0, ?, ?)"_s,
            {QVariant::fromValue(Amount::fromUnits(100000000)),
             QVariant::fromValue(Amount::fromUnits(100000000))});
        // The fee far exceeds what is paid against it: at 10,000 lines an order receives 100
        // payments of 100.00, that is 10,000.00 out of 10,000,000.00, so it stays open.
        const QVariant fee = QVariant::fromValue(Amount::fromUnits(10000000));
        // Order i uses i + 1 as customer code, registration number and row number alike, which is
        // what links the five inserts to one another.
        for (int i = 0; i < kOrdini; ++i) {
            c.exec(
                u"INSERT INTO CliFor (Codice, RagSoc, Categoria, Provincia, Mastro, Conto, Partita) "
                u"VALUES (?, ?, '1', ?, 2, 1, 1)"_s,
                {i + 1, u"Ordine "_s + provincia(i), provincia(i)});
            c.exec(
                u"INSERT INTO Accertamenti (Anno, NumReg, FlResiduo, DataReg, Descrizione, CliFor) "
                u"VALUES (2024, ?, 0, ?, 'Quote', ?)"_s,
                {i + 1, QDate(2024, 2, 1), i + 1});
            // The fee goes in as both registered and assessed, with nothing collected, so the
            // whole amount is open.
            c.exec(
                u"INSERT INTO AccertamentiRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, "
                u"Capitolo, "
                u"Voce, Registrato, Accertato, Riscosso) VALUES (2024, ?, ?, 'E', 1, 1, 1, 0, ?, ?, 0)"_s,
                {i + 1, i + 1, fee, fee});
            c.exec(
                u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione) VALUES (2024, ?, ?, 'Acc.')"_s,
                {i + 1, QDate(2024, 2, 1)});
            c.exec(
                u"INSERT INTO PrimaNotaFin (Anno, NumReg, Riga, Accertamento, CliFor, AnnoA, ProgressivoA, "
                u"Importo) VALUES (2024, ?, 1, ?, ?, 2024, ?, ?)"_s,
                {i + 1, i + 1, i + 1, i + 1, fee});
        }
        t.commit();
    });
}

// The register of `linee` payment lines of 100.00 (the quota), in ten flows
// over the hundred orders, every member paying once; `ordini` orders in flow F0
// only when given.
void registro(const QString& file, int linee, int ordini = kOrdini, int flussi = 10) {
    // The tables are created without IF NOT EXISTS, so a file left from an earlier round has to go
    // first. Starting afresh also sets each flow back to unprocessed.
    QFile::remove(file);
    auto r = db::Connection::open(db::ConnectionOptions::sqlite(file, true));
    // One transaction for the whole register; otherwise SQLite would commit each of up to 10,000
    // inserts on its own.
    db::Transaction t(*r);
    for (const char* s : {
             "CREATE TABLE F24Flusso (CodFlusso TEXT PRIMARY KEY, FlElaborato INTEGER, DataFornitura TEXT)",
             "CREATE TABLE F24Dettaglio (IDDettaglio INTEGER PRIMARY KEY, CodFlusso TEXT, CodiceCausale "
             "TEXT, "
             "CodOrdine TEXT, Anno INTEGER, CodiceFiscale TEXT, IDAnagrafica INTEGER, ImportoDebito NUMERIC, "
             "ImportoCredito NUMERIC, Note TEXT, DataBonifico TEXT)",
             "CREATE INDEX F24DettaglioIscritto ON F24Dettaglio (IDAnagrafica)",
             "CREATE TABLE F24Accredito (CodFlusso TEXT, DataFinalizzazione TEXT)",
             "CREATE TABLE Contributi (Anno INTEGER PRIMARY KEY, Quota NUMERIC)",
         })
        r->exec(QString::fromLatin1(s));
    // The quota equals the 100 debited on each detail line, so a line pays exactly one member's
    // fee.
    r->exec(u"INSERT INTO Contributi (Anno, Quota) VALUES (2024, 100)"_s);
    for (int f = 0; f < flussi; ++f) {
        r->exec(u"INSERT INTO F24Flusso (CodFlusso, FlElaborato, DataFornitura) VALUES (?, 0, ?)"_s,
                {u"F"_s + QString::number(f), QDate(2024, 5, 10)});
        r->exec(u"INSERT INTO F24Accredito (CodFlusso, DataFinalizzazione) VALUES (?, ?)"_s,
                {u"F"_s + QString::number(f), QDate(2024, 5, 20)});
    }
    for (int i = 0; i < linee; ++i)
        r->exec(
            u"INSERT INTO F24Dettaglio (IDDettaglio, CodFlusso, CodiceCausale, CodOrdine, Anno, "
            u"CodiceFiscale, "
            u"IDAnagrafica, ImportoDebito, ImportoCredito) VALUES (?, ?, 'QRTN', ?, 2024, ?, ?, 100, 0)"_s,
            {i + 1, u"F"_s + QString::number(i % flussi), u"ORD"_s + provincia(i / flussi % ordini),
             u"CF"_s + QString::number(i), i + 1});
    t.commit();
}

// Opens the entity whose DbKind is the benchmark's first argument. The connection returned belongs
// to Globale::Run().cnAzienda and lasts until that is replaced; on null the caller must return at
// once.
db::Connection* apri(benchmark::State& state) {
    EnteF24* e = ente(DbKind(state.range(0)));
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return nullptr;
    Globale::Run().cnAzienda = db::Connection::open(e->opzioni);
    Globale::Run().CartellaDatabase = e->dir.path() + u'/';
    return Globale::Run().cnAzienda.get();
}

template <int N>
void BM_LetturaF24(benchmark::State& state) {
    db::Connection* c = apri(state);
    if (!c) return;
    // Built once before the loop, so neither side's figure includes it.
    registro(Riscossioni::FileRegistroF24(), N);
    UseScriptedPrompt prompt;
    std::vector<double> lettura, mano;
    for (auto _ : state) {
        // The two sides share an iteration, so each is timed by hand; the library's own time
        // covers both together.
        QElapsedTimer t;
        t.start();
        int righe = 0;
        if (!Riscossioni::CalcolaRiscossioniF24(*c, 2024, {}, &righe)) state.SkipWithError("reading failed");
        lettura.push_back(double(t.nsecsElapsed()) / 1e6);
        // The detail rows read and grouped by one statement by hand.
        t.restart();
        // Opening the register counts in the hand figure, since the clock has already been
        // restarted.
        auto r = db::Connection::open(db::ConnectionOptions::sqlite(Riscossioni::FileRegistroF24()));
        db::Query q = r->query(
            u"SELECT d.CodFlusso, d.CodOrdine, d.Anno, SUM(d.ImportoDebito - d.ImportoCredito) AS Importo, "
            u"COUNT(*) AS Linee FROM F24Flusso f INNER JOIN F24Dettaglio d ON d.CodFlusso = f.CodFlusso "
            u"WHERE d.CodiceCausale = 'QRTN' AND f.FlElaborato = 0 GROUP BY d.CodFlusso, d.CodOrdine, d.Anno"_s);
        while (q.next()) benchmark::DoNotOptimize(q.value(3));
        mano.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["lettura_ms"] = bench::mediana(lettura);
    state.counters["mano_ms"] = bench::mediana(mano);
    std::fprintf(stderr, "%s F24 reading of %d lines: %.1f ms (grouped by hand %.1f ms)\n",
                 DbKind(state.range(0)) == DbKind::File ? "SQLite" : "PostgreSQL", N, bench::mediana(lettura),
                 bench::mediana(mano));
}

// A flow of P parties read and posted; the timing is the posting's alone.
template <int P>
void BM_ElaboraF24(benchmark::State& state) {
    db::Connection* c = apri(state);
    if (!c) return;
    Servizi::InUso<ServiziOrdini> ordini(std::make_shared<ServiziOrdiniRegistrati>());
    Globale::Run().UtenteCorrente.Nome = u"bench"_s;
    UseScriptedPrompt prompt;
    std::vector<double> tempi;
    for (auto _ : state) {
        state.PauseTiming();
        // P lines, P orders and one flow: line i falls in F0 under order i, one payment per party.
        // P must not exceed kOrdini, or lines would name orders that ente did not seed.
        registro(Riscossioni::FileRegistroF24(), P, P, 1);
        // The flow posted by the round before is not found among the year's orders.
        c->exec(u"UPDATE Reversali SET Note = NULL"_s);
        int righe = 0;
        (void)Riscossioni::CalcolaRiscossioniF24(*c, 2024, {}, &righe);
        // Runs after the reading, whose rows it marks for posting and gives the receivable account
        // 2/1/1 that the orders have in CliFor.
        c->exec(u"UPDATE TmpAccRiscF24 SET FlContabilizza = 1, Mastro = 2, Conto = 1, Partita = 1"_s);
        Riscossioni::DatiContabilizzazione d;
        d.modo = 11;
        // With a single flow, registro names it F0; the collection date below is likewise the
        // finalisation date it writes.
        d.Flusso = u"F0"_s;
        d.DataRisc = QDate(2024, 5, 20);
        d.Serie = 3;
        d.Mastro = d.Conto = d.Partita = 1;
        d.Riscosso = Amount::fromUnits(1);
        // The answer is queued anew each round, before the clock starts.
        prompt->answer(Answer::Yes);
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        if (!Riscossioni::ElaboraRiscossioniF24(*c, d)) state.SkipWithError("posting failed");
        tempi.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    state.counters["elabora_ms"] = bench::mediana(tempi);
    std::fprintf(stderr, "%s F24 posting of %d parties: %.1f ms\n",
                 DbKind(state.range(0)) == DbKind::File ? "SQLite" : "PostgreSQL", P, bench::mediana(tempi));
}

// Runs each benchmark on both kinds of database, the DbKind travelling as range(0). The count is
// fixed at three rounds, where the library would otherwise choose its own, so the median is the
// middle figure.
void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace

BENCHMARK(BM_LetturaF24<1000>)->Apply(Tipi)->Name("BM_LetturaF24/1000");
BENCHMARK(BM_LetturaF24<10000>)->Apply(Tipi)->Name("BM_LetturaF24/10000");
BENCHMARK(BM_ElaboraF24<10>)->Apply(Tipi)->Name("BM_ElaboraF24/10");
BENCHMARK(BM_ElaboraF24<100>)->Apply(Tipi)->Name("BM_ElaboraF24/100");
