// The year-end closing entries and the opening entry, on both kinds, over 1,000
// and 10,000 balances in TmpBilVer (half on cost and revenue accounts, half on
// asset and liability accounts): ElaboraChiusura (two entries and the year
// closed) and ElaboraApertura (one entry) linear in the balances (the larger
// within 12 times the smaller), and each against the same rows inserted by hand
// with one set-based statement per entry: within 3 times.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "elaborations/ChiusuraApertura.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

// Times the closing and opening entries of ChiusuraApertura against hand-written SQL that works
// from the same TmpBilVer balances. enteChiusura() supplies the accounts and the two years, apri()
// opens the database as the global connection and fills the balances through saldi(), and azzera()
// empties the journal before each measured pass. The size N is a template parameter throughout, so
// each size has its own EnteChiusura type. No ratio is computed here; the limits are checked by
// comparing the printed times.
template <int N>
struct EnteChiusura {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// N accounts of the four kinds in pairs whose balances cancel out, the years
// 2024 and 2025.
template <int N>
EnteChiusura<N>* enteChiusura(DbKind kind) {
    return bench::entePerTipo<EnteChiusura<N>>(
        kind, u"SorvaneBenchChiusura%1"_s.arg(N), [](db::Connection& c) {
            db::Transaction t(c);
            bench::tabellaNumeri(c, N);
            // The three keys spell out i, so no two accounts coincide: i = 237 gives 3, 4, 8. The
            // flags repeat C, R, A, P every four values, which yields equal halves as long as N is
            // a multiple of 4.
            c.exec(
                u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) SELECT 1 + i / "
                u"100, 1 + "
                u"(i / 10) % 10, 1 + i % 10, 'Conto', CASE (i / 2) % 2 WHEN 0 THEN CASE i % 2 WHEN 0 THEN "
                u"'C' ELSE "
                u"'R' END ELSE CASE i % 2 WHEN 0 THEN 'A' ELSE 'P' END END FROM Numeri"_s);
            c.exec(u"INSERT INTO Esercizi (Anno, Stato) VALUES (2024, 'A')"_s);
            c.exec(u"INSERT INTO Esercizi (Anno, Stato) VALUES (2025, 'A')"_s);
            c.exec(u"DROP TABLE Numeri"_s);
            t.commit();
        });
}

// TmpBilVer as the mode's checks leave it: one balance per account.
void saldi(db::Connection& c, int n) {
    db::creaTabellaLavoro(c, u"TmpBilVer"_s);
    db::Transaction t(c);
    bench::tabellaNumeri(c, n);
    // Neighbours cancel out: i = 236 gets 1,190,000 and i = 237 gets -1,190,000. Both belong to
    // the same half, here C and R, so each entry balances by itself. The 1 + keeps every balance
    // away from zero. The keys must follow the same formula as in enteChiusura, or the join with
    // the accounts loses rows.
    c.exec(
        u"INSERT INTO TmpBilVer (Mastro, Conto, Partita, CliFor, CodSep, Saldo) SELECT 1 + i / 100, 1 + (i / "
        u"10) % "
        u"10, 1 + i % 10, 0, 0, CASE i % 2 WHEN 0 THEN 10000 * (1 + (i / 2) % 997) ELSE -10000 * (1 + (i / "
        u"2) "
        u"% 997) END FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

// Returns the database to its state before any entry, with every year open. The hand-written
// version numbers its entries from 1, so leftovers would carry the same numbers.
void azzera(db::Connection& c) {
    db::Transaction t(c);
    c.exec(u"DELETE FROM PrimaNotaRighe"_s);
    c.exec(u"DELETE FROM PrimaNotaTesta"_s);
    c.exec(u"UPDATE Esercizi SET Stato = 'A'"_s);
    t.commit();
}

template <int N>
db::Connection* apri(benchmark::State& state, int anno) {
    EnteChiusura<N>* e = enteChiusura<N>(DbKind(state.range(0)));
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, anno)) return nullptr;
    // The global RunState owns the connection; callers get a bare pointer that lasts until
    // cnAzienda is replaced.
    Globale::Run().cnAzienda = db::Connection::open(e->opzioni);
    db::Connection& c = *Globale::Run().cnAzienda;
    saldi(c, N);
    return &c;
}

template <int N, bool Apertura>
void BM_Elabora(benchmark::State& state) {
    db::Connection* c = apri<N>(state, Apertura ? 2025 : 2024);
    if (!c) return;
    UseScriptedPrompt prompt;
    for (auto _ : state) {
        state.PauseTiming();
        azzera(*c);
        // The scripted answer is given anew in each pass, with the clock stopped like the
        // cleaning.
        prompt->answer(Answer::Yes);
        state.ResumeTiming();
        ChiusuraApertura e;
        const bool ok = Apertura ? e.ElaboraApertura(u"01/01/2025"_s) : e.ElaboraChiusura(u"31/12/2024"_s);
        if (!ok) {
            // Static, so the characters behind the pointer given to SkipWithError outlive this
            // call.
            static std::string motivo;
            motivo = prompt->last().toStdString();
            state.SkipWithError(motivo.c_str());
        }
    }
}

// The same entries by hand: a header and one INSERT ... SELECT of the rows each.
template <int N, bool Apertura>
void BM_ElaboraAMano(benchmark::State& state) {
    db::Connection* c = apri<N>(state, Apertura ? 2025 : 2024);
    if (!c) return;
    const int anno = Apertura ? 2025 : 2024;
    for (auto _ : state) {
        state.PauseTiming();
        azzera(*c);
        state.ResumeTiming();
        db::Transaction t(*c);
        // One element per entry: the closing makes two, costs and revenues first and then assets
        // and liabilities, while the opening makes only the latter.
        const QStringList flag =
            Apertura ? QStringList{u"'A', 'P'"_s} : QStringList{u"'C', 'R'"_s, u"'A', 'P'"_s};
        int primo = 0;
        for (int i = 0; i < flag.size(); ++i) {
            c->exec(
                u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale, Descrizione) VALUES (?, ?, ?, "
                u"?, 'Bilancio')"_s,
                {anno, i + 1, QDate(2024, 12, 31), Apertura ? u"BA"_s : u"BC"_s});
            // The closing takes the side opposite to the balance and the opening restores it:
            // -1,190,000 becomes 1,190,000 on D when closing and on A when opening.
            const QString segno = Apertura ? u"CASE WHEN X.Saldo < 0 THEN 'A' ELSE 'D' END"_s
                                           : u"CASE WHEN X.Saldo < 0 THEN 'D' ELSE 'A' END"_s;
            c->exec(
                u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, Segno, "
                u"Importo) SELECT ?, ?, ? + ROW_NUMBER() OVER (ORDER BY X.Mastro, X.Conto, X.Partita), "
                u"X.Mastro, X.Conto, X.Partita, X.CliFor, "_s +
                    segno +
                    u", ABS(X.Saldo) FROM TmpBilVer X INNER JOIN PianoDeiContiEP P ON P.Mastro = X.Mastro "
                    u"AND P.Conto = X.Conto AND P.Partita = X.Partita WHERE X.Saldo <> 0 AND P.Flag IN ("_s +
                    flag[i] + u")"_s,
                {anno, i + 1, primo});
            // Row numbers run on across the entries: with N = 1000 the first has rows 1 to 500 and
            // the second 501 to 1000.
            primo += N / 2;
        }
        // Part of the same transaction, so the year is marked closed only together with its
        // entries.
        if (!Apertura) c->exec(u"UPDATE Esercizi SET Stato = 'C' WHERE Anno = 2024"_s);
        t.commit();
    }
}

// Each repetition calls the benchmark function again, so it starts with a new connection and
// freshly filled balances.
void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))
        ->Arg(int(DbKind::Server))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
}

}  // namespace

// Compare /10000 with /1000 for growth, and with the AMano name of equal size for the cost over
// plain SQL.
BENCHMARK(BM_Elabora<1000, false>)->Apply(Tipi)->Name("BM_ElaboraChiusura/1000");
BENCHMARK(BM_Elabora<10000, false>)->Apply(Tipi)->Name("BM_ElaboraChiusura/10000");
BENCHMARK(BM_ElaboraAMano<1000, false>)->Apply(Tipi)->Name("BM_ChiusuraAMano/1000");
BENCHMARK(BM_ElaboraAMano<10000, false>)->Apply(Tipi)->Name("BM_ChiusuraAMano/10000");
BENCHMARK(BM_Elabora<1000, true>)->Apply(Tipi)->Name("BM_ElaboraApertura/1000");
BENCHMARK(BM_Elabora<10000, true>)->Apply(Tipi)->Name("BM_ElaboraApertura/10000");
BENCHMARK(BM_ElaboraAMano<1000, true>)->Apply(Tipi)->Name("BM_AperturaAMano/1000");
BENCHMARK(BM_ElaboraAMano<10000, true>)->Apply(Tipi)->Name("BM_AperturaAMano/10000");
