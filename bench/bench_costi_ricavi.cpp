// The year-end accruals and the bulk party replacement, on both kinds:
// - CalcolaCostiRicavi over 1,000 and 10,000 commitments of one row each (the
//   first run makes the rows, the next ones find them again): linear;
// - ElaboraCostiRicavi over 100 and 1,000 ticked rows (each an entry of the
//   journal): linear, and within 3 times the same entries inserted by hand;
// - ModificaAnagraficaMovimenti over 1,000 and 10,000 journal rows of the party
//   (one supplier swapped with another and back): linear, and within 3 times the
//   eleven bound UPDATEs run by hand.

#include "bench/BenchServer.h"
#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "elaborations/CostiRicavi.h"
#include "elaborations/ModificaMovimenti.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

// N is part of the type, so each size is an EnteCR of its own. QTemporaryDir deletes its directory
// when destroyed, so the object must outlive any connection opened on files in it.
template <int N>
struct EnteCR {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// N commitments of 2024 with 600.00 still to liquidate on one expense chapter
// linked to a cost account; N/2 entries of two rows of supplier 12.
template <int N>
EnteCR<N>* ente(DbKind kind) {
    // The name carries N as well, so the databases of 1,000 and 10,000 commitments stay apart on a
    // server.
    return bench::entePerTipo<EnteCR<N>>(kind, u"SorvaneBenchCR%1"_s.arg(N), [](db::Connection& c) {
        db::Transaction t(c);
        c.exec(u"INSERT INTO Esercizi (Anno, Stato) VALUES (2024, 'A')"_s);
        // Account 1/1/1 is the cost account the chapter below points to. Accounts 2/1/1 and 3/1/1
        // serve the journal rows, and prepara uses 3/1/1 again as the second account of the
        // accruals.
        for (int m : {1, 2, 3})
            c.exec(
                u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) VALUES (?, 1, 1, "
                u"'Conto', ?)"_s,
                {m, m == 1 ? u"C"_s : u"P"_s});
        c.exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Mastro, "
            u"Conto, "
            u"Partita) VALUES ('U', 1, 1, 1, 1, 'Spese', 1, 1, 1)"_s);
        bench::tabellaNumeri(c, N);
        c.exec(
            u"INSERT INTO Impegni (Anno, NumReg, FlResiduo, CliFor) SELECT 2024, i + 1, 0, 12 FROM Numeri"_s);
        // Amounts are integers with four implied decimals: 10000000 - 4000000 = 6000000, which is
        // 600.00. The entries written by hand further down use that same 6000000.
        c.exec(
            u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
            u"Impegnato, Liquidato) SELECT 2024, i + 1, 1, 'U', 1, 1, 1, 1, 10000000, 4000000 FROM Numeri"_s);
        // Numbers start at 100000 to stay clear of the low numbers the hand-written entries take.
        // Causale is left NULL, so prepara never deletes these entries and the party replacement
        // includes them.
        c.exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, CliFor) SELECT 2024, 100000 + i, ?, 12 FROM "
            u"Numeri WHERE i < ?"_s,
            {QDate(2024, 6, 1), N / 2});
        // Integer division pairs the rows: i = 6 and i = 7 both give entry 100003, as row 1
        // (debit, account 2/1/1) and row 2 (credit, account 3/1/1), so each entry balances.
        c.exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo, "
            u"CliFor) "
            u"SELECT 2024, 100000 + i / 2, 1 + i % 2, 2 + i % 2, 1, 1, CASE i % 2 WHEN 0 THEN 'D' ELSE 'A' "
            u"END, "
            u"10000, 12 FROM Numeri"_s);
        c.exec(u"DROP TABLE Numeri"_s);
        t.commit();
    });
}

// Gives the run's connection on the N-commitment database, or null when it could not be opened, in
// which case the caller just returns. The pointer is borrowed: cnAzienda keeps ownership. The
// global Esercizio is put back to a default object so that nothing set by an earlier benchmark
// carries over.
template <int N>
db::Connection* apri(benchmark::State& state) {
    EnteCR<N>* e = ente<N>(DbKind(state.range(0)));
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return nullptr;
    Globale::Esercizio() = claEsercizio();
    return Globale::Run().cnAzienda.get();
}

template <int N>
void BM_CalcolaCostiRicavi(benchmark::State& state) {
    if (!apri<N>(state)) return;
    UseScriptedPrompt prompt;
    for (auto _ : state) {
        // A new object for each pass keeps nothing in memory from the one before; only the rows in
        // the database persist.
        CostiRicavi x;
        if (!x.CalcolaCostiRicavi()) state.SkipWithError("computation failed");
    }
}

// The first M accrual rows ticked with both accounts, the rest unticked; no entries.
void prepara(db::Connection& c, int m) {
    db::Transaction t(c);
    // Rows go before their headers, because the subquery finds them through the headers' Causale.
    // With the headers gone first it would match nothing and the rows would stay behind.
    c.exec(
        u"DELETE FROM PrimaNotaRighe WHERE NumReg IN (SELECT NumReg FROM PrimaNotaTesta WHERE Causale = 'RT')"_s);
    c.exec(u"DELETE FROM PrimaNotaTesta WHERE Causale = 'RT'"_s);
    // Clears every row before the next statement ticks the first m, so a run with 100 after one
    // with 1,000 does not inherit 900 ticks. In the opposite order nothing would stay ticked.
    c.exec(u"UPDATE ImpAccCostiRicavi SET NumRegPN = NULL, FlContabilizza = 0"_s);
    c.exec(
        u"UPDATE ImpAccCostiRicavi SET MastroA = 3, ContoA = 1, PartitaA = 1, FlContabilizza = 1 WHERE "
        u"NumReg <= ?"_s,
        {m});
    t.commit();
}

template <int M>
void BM_ElaboraCostiRicavi(benchmark::State& state) {
    // Both values of M work on the 1,000-commitment database, so between the two runs only the
    // number of ticked rows changes.
    db::Connection* c = apri<1000>(state);
    if (!c) return;
    UseScriptedPrompt prompt;
    CostiRicavi x;
    // Makes sure the accrual rows exist even when a filter runs this benchmark alone. It comes
    // before the loop and is therefore not timed.
    if (!x.CalcolaCostiRicavi()) return state.SkipWithError("computation failed");
    for (auto _ : state) {
        state.PauseTiming();
        prepara(*c, M);
        prompt->answer(Answer::Yes);
        state.ResumeTiming();
        if (!x.ElaboraCostiRicavi()) {
            // Static, so the characters behind c_str() remain valid after this block ends.
            static std::string motivo;
            motivo = prompt->last().toStdString();
            state.SkipWithError(motivo.c_str());
        }
    }
}

// The same M entries by hand: a header and two rows each, and the row's number.
template <int M>
void BM_ElaboraCostiRicaviAMano(benchmark::State& state) {
    db::Connection* c = apri<1000>(state);
    if (!c) return;
    UseScriptedPrompt prompt;
    CostiRicavi x;
    if (!x.CalcolaCostiRicavi()) return state.SkipWithError("computation failed");
    for (auto _ : state) {
        state.PauseTiming();
        prepara(*c, M);
        state.ResumeTiming();
        db::Transaction t(*c);
        for (int i = 1; i <= M; ++i) {
            // The entry takes the number i of the accrual row it belongs to, which lets the UPDATE
            // below bind i twice. The numbers 1 to M are free again at each pass because prepara
            // has removed the previous 'RT' entries.
            c->exec(
                u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale, Descrizione, TotDoc) VALUES "
                u"(2024, ?, ?, 'RT', '', ?)"_s,
                {i, QDate(2024, 12, 31), 6000000});
            // Row 1 debits the cost account 1/1/1 and row 2 credits 3/1/1, both for 600.00.
            for (int r = 1; r <= 2; ++r)
                c->exec(
                    u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, "
                    u"Importo) "
                    u"VALUES (2024, ?, ?, ?, 1, 1, ?, 6000000)"_s,
                    {i, r, r == 1 ? 1 : 3, r == 1 ? u"D"_s : u"A"_s});
            c->exec(u"UPDATE ImpAccCostiRicavi SET NumRegPN = ? WHERE NumReg = ?"_s, {i, i});
        }
        t.commit();
    }
}

// As seeded, supplier 12 stands on N commitments, N/2 journal headers and N journal rows. The
// scripted answer and the object are prepared with the clock paused, so only the replacement
// itself is timed.
template <int N>
void BM_ModificaAnagrafica(benchmark::State& state) {
    if (!apri<N>(state)) return;
    UseScriptedPrompt prompt;
    bool avanti = true;
    for (auto _ : state) {
        state.PauseTiming();
        prompt->answer(Answer::Yes);
        ModificaMovimenti m;
        m.CliForDa = avanti ? 12 : 13;
        m.CliForA = avanti ? 13 : 12;
        avanti = !avanti;
        state.ResumeTiming();
        if (!m.ModificaAnagraficaMovimenti()) state.SkipWithError("replacement failed");
    }
}

template <int N>
void BM_ModificaAnagraficaAMano(benchmark::State& state) {
    db::Connection* c = apri<N>(state);
    if (!c) return;
    bool avanti = true;
    for (auto _ : state) {
        const int da = avanti ? 12 : 13, a = avanti ? 13 : 12;
        avanti = !avanti;
        db::Transaction t(*c);
        // Nine tables take the same statement with only the name changed; with the two journal
        // updates below that makes the eleven.
        for (const QString& tab :
             {u"Impegni"_s, u"Accertamenti"_s, u"Determinazioni"_s, u"Mandati"_s, u"Reversali"_s,
              u"Ricevute"_s, u"PrimaNotaFin"_s, u"PrimaNotaRigheRif"_s, u"PrimaNotaScad"_s})
            c->exec(u"UPDATE "_s + tab + u" SET CliFor = ? WHERE CliFor = ?"_s, {a, da});
        // Rows whose header has Causale BA or BC keep their party. A row without a header passes
        // the NOT EXISTS and is updated.
        c->exec(
            u"UPDATE PrimaNotaRighe SET CliFor = ? WHERE CliFor = ? AND NOT EXISTS (SELECT 1 FROM "
            u"PrimaNotaTesta T WHERE T.Anno = PrimaNotaRighe.Anno AND T.NumReg = PrimaNotaRighe.NumReg AND "
            u"T.Causale IN ('BA', 'BC'))"_s,
            {a, da});
        // The IS NULL test is needed because NULL NOT IN (...) yields NULL, not true: without it
        // the seeded headers, which have no Causale, would be left out.
        c->exec(
            u"UPDATE PrimaNotaTesta SET CliFor = ? WHERE CliFor = ? AND (Causale IS NULL OR Causale NOT IN "
            u"('BA', 'BC'))"_s,
            {a, da});
        t.commit();
    }
}

// The argument is the database kind, read back through state.range(0). Iterations(1) stops the
// library from choosing its own count, and the three repetitions run the whole function again,
// setup included.
void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))
        ->Arg(int(DbKind::Server))
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(3);
}

}  // namespace

// The size is a template parameter and not an argument, so it has to be written into the name by
// hand.
BENCHMARK(BM_CalcolaCostiRicavi<1000>)->Apply(Tipi)->Name("BM_CalcolaCostiRicavi/1000");
BENCHMARK(BM_CalcolaCostiRicavi<10000>)->Apply(Tipi)->Name("BM_CalcolaCostiRicavi/10000");
BENCHMARK(BM_ElaboraCostiRicavi<100>)->Apply(Tipi)->Name("BM_ElaboraCostiRicavi/100");
BENCHMARK(BM_ElaboraCostiRicavi<1000>)->Apply(Tipi)->Name("BM_ElaboraCostiRicavi/1000");
// The registered name lacks "Elabora", so a filter on BM_ElaboraCostiRicavi leaves out the
// hand-written counterpart.
BENCHMARK(BM_ElaboraCostiRicaviAMano<100>)->Apply(Tipi)->Name("BM_CostiRicaviAMano/100");
BENCHMARK(BM_ElaboraCostiRicaviAMano<1000>)->Apply(Tipi)->Name("BM_CostiRicaviAMano/1000");
BENCHMARK(BM_ModificaAnagrafica<1000>)->Apply(Tipi)->Name("BM_ModificaAnagrafica/1000");
BENCHMARK(BM_ModificaAnagrafica<10000>)->Apply(Tipi)->Name("BM_ModificaAnagrafica/10000");
BENCHMARK(BM_ModificaAnagraficaAMano<1000>)->Apply(Tipi)->Name("BM_ModificaAnagraficaAMano/1000");
BENCHMARK(BM_ModificaAnagraficaAMano<10000>)->Apply(Tipi)->Name("BM_ModificaAnagraficaAMano/10000");
