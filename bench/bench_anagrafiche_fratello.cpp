// The parties taken over from the sibling product, on both kinds, over 1,000 and
// 10,000 sibling rows into an entity without parties: ImportaAnagraficheZBK
// linear in the rows (the larger within 12 times the smaller), and against the
// same look-up and insert per row by hand: within 3 times.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "elaborations/Fratello.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

// Times the import of N sibling parties against the same work written out by hand, on either
// database kind. fratello builds the source once per N as an SQLite file, while apri makes that
// size's entity the current one of the run and hands back its connection. Both benchmarks then
// empty CliFor with the clock stopped and time only the refilling, so their figures compare. N is
// a template parameter, which gives each size its own static file and its own Ente type.
template <int N>
struct Ente {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// The sibling file with N parties, made once.
template <int N>
QString fratello() {
    static QTemporaryDir dir;
    static QString percorso;
    // A path already set means the file for this N has been built; dir is static as well, so the
    // file lasts until the program ends.
    if (!percorso.isEmpty()) return percorso;
    percorso = dir.filePath(u"Dati.mdb"_s);
    auto f = db::Connection::open(db::ConnectionOptions::sqlite(percorso, true));
    f->exec(
        u"CREATE TABLE CliFor (Cod INTEGER, RagSoc TEXT, Presso TEXT, Ind TEXT, Cap TEXT, Loc TEXT, "
        u"Prov TEXT, Tel TEXT, Fax TEXT, CodFisc TEXT, email TEXT, PEC TEXT, Piva TEXT, FlRA INTEGER, "
        u"DataNascita TEXT, ComuneNascita TEXT, CodStatoNascita TEXT, Cognome TEXT, Nome TEXT, "
        u"SoggettoFPA INTEGER, CodiceUfficioFPA TEXT, Pag TEXT, Note TEXT)"_s);
    db::Transaction t(*f);
    bench::tabellaNumeri(*f, N);
    // With i = 0 this gives Cod 1, 'Soggetto 0' and CF followed by fourteen zeros; no two rows
    // share a tax code.
    f->exec(
        u"INSERT INTO CliFor (Cod, RagSoc, Ind, Loc, CodFisc, Tel, Pag, Note) SELECT i + 1, "
        u"'Soggetto ' || i, 'Via Roma', 'Roma', printf('CF%014d', i), '06123456', 'RB', '' FROM Numeri"_s);
    t.commit();
    return percorso;
}

// Returns null when apriEnte reports failure, and the callers then leave before their loop. The
// run state keeps ownership of the connection.
template <int N>
db::Connection* apri(benchmark::State& state) {
    Ente<N>* e = bench::entePerTipo<Ente<N>>(DbKind(state.range(0)), u"SorvaneBenchFratello%1"_s.arg(N),
                                             [](db::Connection&) {});
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025)) return nullptr;
    return Globale::Run().cnAzienda.get();
}

template <int N>
void BM_ImportaAnagrafiche(benchmark::State& state) {
    db::Connection* c = apri<N>(state);
    if (!c) return;
    const QString percorso = fratello<N>();
    UseScriptedPrompt prompt;
    for (auto _ : state) {
        state.PauseTiming();
        // Repetitions work on the same entity, so parties left by the previous one would change
        // the work being timed.
        c->exec(u"DELETE FROM CliFor"_s);
        prompt->answer(Answer::Yes);
        state.ResumeTiming();
        AnagraficheFratello a;
        a.Percorso = percorso;
        if (!a.ImportaAnagraficheZBK()) {
            // Static, so that the text behind c_str() outlives this block.
            static std::string motivo;
            motivo = prompt->last().toStdString();
            state.SkipWithError(motivo.c_str());
        }
    }
}

// By hand: the sibling rows read, then one look-up and one insert per row.
template <int N>
void BM_AnagraficheAMano(benchmark::State& state) {
    db::Connection* c = apri<N>(state);
    if (!c) return;
    const QString percorso = fratello<N>();
    for (auto _ : state) {
        state.PauseTiming();
        c->exec(u"DELETE FROM CliFor"_s);
        state.ResumeTiming();
        QVector<QVariantList> righe;
        {
            // The query and the sibling connection live only in this block: the rows are held in
            // memory before the first write.
            auto o = db::ConnectionOptions::sqlite(percorso);
            o.readOnly = true;
            auto f = db::Connection::open(o);
            db::Query q = f->query(u"SELECT Cod, RagSoc, Ind, Loc, CodFisc, Tel, Pag, Note FROM CliFor"_s);
            while (q.next()) {
                QVariantList r;
                for (int i = 0; i < 8; ++i) r << q.value(i);
                righe << r;
            }
        }
        db::Transaction t(*c);
        qint64 codice = 0;
        for (const QVariantList& r : righe) {
            // Only the cost of the look-up matters here: its result is ignored and the row is
            // inserted regardless.
            c->scalarInt(u"SELECT MIN(Codice) FROM CliFor WHERE Travaso = ? OR CodFisc = ?"_s,
                         {r[0].toString(), r[4]});
            // Codice can count from 1 because the table was emptied. Pag and Note are joined by a
            // space, so 'RB' with an empty note is stored with a trailing space.
            c->exec(
                u"INSERT INTO CliFor (Codice, Travaso, RagSoc, Indirizzo, Localita, CodFisc, Telefono, Note) "
                u"VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_s,
                {++codice, r[0].toString(), r[1], r[2], r[3], r[4], r[5],
                 r[6].toString() + u' ' + r[7].toString()});
        }
        t.commit();
    }
}

// Each of the three repetitions enters the benchmark function anew for a single pass; apri turns
// the Arg back into the DbKind.
void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))
        ->Arg(int(DbKind::Server))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
}

}  // namespace

BENCHMARK(BM_ImportaAnagrafiche<1000>)->Apply(Tipi)->Name("BM_ImportaAnagraficheZBK/1000");
BENCHMARK(BM_ImportaAnagrafiche<10000>)->Apply(Tipi)->Name("BM_ImportaAnagraficheZBK/10000");
BENCHMARK(BM_AnagraficheAMano<1000>)->Apply(Tipi)->Name("BM_AnagraficheAMano/1000");
BENCHMARK(BM_AnagraficheAMano<10000>)->Apply(Tipi)->Name("BM_AnagraficheAMano/10000");
