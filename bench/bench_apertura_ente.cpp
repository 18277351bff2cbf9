// The opening balances taken from another entity, on both kinds, over 1,000 and
// 10,000 rows of that entity's closing entry: CalcolaAperturaEnte (the closing
// rows read in one statement, each checked against this entity's chart and
// written to TmpBilApe) linear in the rows (the larger within 12 times the
// smaller), and against the same read, look-ups and inserts by hand: within 3
// times. The other entity is a second connection to the same database, whose
// chart is this one's.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "elaborations/AperturaEnte.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

template <int N>
struct EnteApertura {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// N asset and liability accounts and the closing entry of 2024 with one row
// on each, the debit and credit rows cancelling out in pairs.
template <int N>
EnteApertura<N>* ente(DbKind kind) {
    return bench::entePerTipo<
        EnteApertura<N>>(kind, u"SorvaneBenchAperturaEnte%1"_s.arg(N), [](db::Connection& c) {
        db::Transaction t(c);
        bench::tabellaNumeri(c, N);
        c.exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) SELECT 1 + i / 100, "
            u"1 + (i / 10) % 10, 1 + i % 10, 'Conto ' || i, CASE i % 2 WHEN 0 THEN 'A' ELSE 'P' END "
            u"FROM Numeri"_s);
        c.exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale, Descrizione) "
            u"VALUES (2024, 1, '2024-12-31', 'BC', 'Chiusura')"_s);
        c.exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo) "
            u"SELECT 2024, 1, i + 1, 1 + i / 100, 1 + (i / 10) % 10, 1 + i % 10, CASE i % 2 WHEN 0 THEN "
            u"'A' ELSE 'D' END, 10000 * (1 + (i / 2) % 997) FROM Numeri"_s);
        c.exec(u"DROP TABLE Numeri"_s);
        t.commit();
    });
}

template <int N>
const db::ConnectionOptions* apri(benchmark::State& state) {
    EnteApertura<N>* e = ente<N>(DbKind(state.range(0)));
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025)) return nullptr;
    Globale::Run().cnAzienda = db::Connection::open(e->opzioni);
    return &e->opzioni;
}

template <int N>
void BM_CalcolaAperturaEnte(benchmark::State& state) {
    const db::ConnectionOptions* o = apri<N>(state);
    if (!o) return;
    UseScriptedPrompt prompt;
    for (auto _ : state) {
        AperturaEnte a;
        a.EnteOrigine = 1;
        a.ApriOrigine = [o](int, std::unique_ptr<db::Connection>& cn) {
            cn = db::Connection::open(*o);
            return true;
        };
        if (!a.CalcolaAperturaEnte() || int(a.Righe.size()) != N) {
            static std::string motivo;
            motivo = prompt->last().toStdString();
            state.SkipWithError(motivo.c_str());
        }
    }
}

// The same by hand: the one read of the closing rows, one prepared look-up of
// the account per row and one insert per row.
template <int N>
void BM_AperturaEnteAMano(benchmark::State& state) {
    const db::ConnectionOptions* o = apri<N>(state);
    if (!o) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        std::unique_ptr<db::Connection> origine = db::Connection::open(*o);
        struct Riga {
            QVariant m, cn, p, segno, importo, descrizione;
        };
        std::vector<Riga> righe;
        {
            db::Query q = origine->query(
                u"SELECT R.Mastro, R.Conto, R.Partita, R.Segno, R.Importo, P.Descrizione FROM PrimaNotaTesta "
                u"T "
                u"LEFT JOIN PrimaNotaRighe R ON R.NumReg = T.NumReg AND R.Anno = T.Anno "
                u"LEFT JOIN PianoDeiContiEP P ON P.Partita = R.Partita AND P.Conto = R.Conto AND "
                u"P.Mastro = R.Mastro WHERE T.Causale = 'BC' AND (P.Flag = 'A' OR P.Flag = 'P') AND T.Anno = "
                u"? "
                u"ORDER BY T.NumReg, R.Riga"_s,
                {2024});
            while (q.next())
                righe.push_back({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5)});
        }
        origine.reset();
        db::creaTabellaLavoro(c, u"TmpBilApe"_s);
        for (const Riga& r : righe) {
            const QVariant d = c.scalar(
                u"SELECT Descrizione FROM PianoDeiContiEP WHERE Mastro = ? AND Conto = ? AND Partita = ?"_s,
                {r.m, r.cn, r.p});
            c.exec(
                u"INSERT INTO TmpBilApe (Mastro, Conto, Partita, OldPdcEP, Segno, Apertura, flVerifica) "
                u"VALUES (?, ?, ?, ?, ?, ?, ?)"_s,
                {r.m, r.cn, r.p, r.descrizione, r.segno, r.importo, d != r.descrizione});
        }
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

BENCHMARK(BM_CalcolaAperturaEnte<1000>)->Apply(Tipi)->Name("BM_CalcolaAperturaEnte/1000");
BENCHMARK(BM_CalcolaAperturaEnte<10000>)->Apply(Tipi)->Name("BM_CalcolaAperturaEnte/10000");
BENCHMARK(BM_AperturaEnteAMano<1000>)->Apply(Tipi)->Name("BM_AperturaEnteAMano/1000");
BENCHMARK(BM_AperturaEnteAMano<10000>)->Apply(Tipi)->Name("BM_AperturaEnteAMano/10000");
