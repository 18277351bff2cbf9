// The copy of a table from another entity, on both kinds, over 1,000 and 10,000
// parties: CopiaTabella without a key (every row added) and with the key Codice
// on a table already holding the rows (every row overwritten), linear in the
// rows (the larger within 12 times the smaller), and against the same rows read
// and written by hand with one prepared insert: within 3 times.

#include "bench/BenchServer.h"
#include "common/db/CopiaTabella.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>
#include <vector>

namespace {

using namespace Qt::StringLiterals;

template <int N>
struct Origine {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};
template <int N>
struct Destinazione {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

template <int N>
Origine<N>* origine(DbKind kind) {
    return bench::entePerTipo<Origine<N>>(kind, u"SorvaneBenchCopiaO%1"_s.arg(N), [](db::Connection& c) {
        db::Transaction t(c);
        bench::tabellaNumeri(c, N);
        c.exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, Indirizzo, Localita, Cap, Telefono, Travaso) "
            u"SELECT i + 1, 'Soggetto ' || i, 'RSSMRA80A01H501U', 'Via Roma ' || i, 'Roma', '00100', "
            u"'06123456', 'T' || i FROM Numeri"_s);
        c.exec(u"DROP TABLE Numeri"_s);
        t.commit();
    });
}

template <int N>
Destinazione<N>* destinazione(DbKind kind) {
    return bench::entePerTipo<Destinazione<N>>(kind, u"SorvaneBenchCopiaD%1"_s.arg(N),
                                               [](db::Connection&) {});
}

struct Coppia {
    std::unique_ptr<db::Connection> da, a;
};

template <int N>
bool apri(benchmark::State& state, Coppia& p) {
    const DbKind kind = DbKind(state.range(0));
    Origine<N>* o = origine<N>(kind);
    Destinazione<N>* d = destinazione<N>(kind);
    if (!o || !d) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    p.da = db::Connection::open(o->opzioni);
    p.a = db::Connection::open(d->opzioni);
    return true;
}

// Keyed: the rows are there and each is overwritten; else the table starts empty.
template <int N, bool Chiave>
void BM_CopiaTabella(benchmark::State& state) {
    Coppia p;
    if (!apri<N>(state, p)) return;
    p.a->exec(u"DELETE FROM CliFor"_s);
    if (Chiave) CopiaTabella(*p.da, *p.a, u"CliFor"_s);
    for (auto _ : state) {
        state.PauseTiming();
        if (!Chiave) p.a->exec(u"DELETE FROM CliFor"_s);
        state.ResumeTiming();
        db::Transaction t(*p.a);
        const int n =
            CopiaTabella(*p.da, *p.a, u"CliFor"_s, {}, Chiave ? QStringList{u"Codice"_s} : QStringList{});
        t.commit();
        if (n != N) state.SkipWithError("rows missing");
    }
}

// The same rows by hand: one read, one prepared insert of every column.
template <int N>
void BM_CopiaAMano(benchmark::State& state) {
    Coppia p;
    if (!apri<N>(state, p)) return;
    for (auto _ : state) {
        state.PauseTiming();
        p.a->exec(u"DELETE FROM CliFor"_s);
        state.ResumeTiming();
        db::Transaction t(*p.a);
        std::vector<QVariantList> righe;
        QStringList colonne;
        {
            db::Query q = p.da->query(u"SELECT * FROM CliFor"_s);
            colonne = q.columnNames();
            while (q.next()) {
                QVariantList r;
                for (int i = 0; i < colonne.size(); ++i) r << q.value(i);
                righe.push_back(std::move(r));
            }
        }
        const QString sql = u"INSERT INTO CliFor ("_s + colonne.join(u", "_s) + u") VALUES ("_s +
                            QStringList(colonne.size(), u"?"_s).join(u", "_s) + u")"_s;
        for (const QVariantList& r : righe) p.a->exec(sql, r);
        t.commit();
    }
}

void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))
        ->Arg(int(DbKind::Server))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
}

}  // namespace

BENCHMARK(BM_CopiaTabella<1000, false>)->Apply(Tipi)->Name("BM_CopiaTabella/1000");
BENCHMARK(BM_CopiaTabella<10000, false>)->Apply(Tipi)->Name("BM_CopiaTabella/10000");
BENCHMARK(BM_CopiaTabella<1000, true>)->Apply(Tipi)->Name("BM_CopiaTabellaChiave/1000");
BENCHMARK(BM_CopiaTabella<10000, true>)->Apply(Tipi)->Name("BM_CopiaTabellaChiave/10000");
BENCHMARK(BM_CopiaAMano<1000>)->Apply(Tipi)->Name("BM_CopiaAMano/1000");
BENCHMARK(BM_CopiaAMano<10000>)->Apply(Tipi)->Name("BM_CopiaAMano/10000");
