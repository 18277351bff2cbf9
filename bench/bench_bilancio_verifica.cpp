// The trial balance by party (report 14 with "Dettaglio Anagrafiche"), on both
// kinds, over 100,000 and 1,000,000 journal rows of the year on 800 accounts
// and 40 parties: built (the balances into TmpBilVer) and written to a PDF
// file, linear in the rows (the larger within 12 times the smaller); the
// balances the builder computes against the same grouped statement by hand:
// within 3 times.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "common/widgets/EseguiStampa.h"
#include "ledgers/claGestEP.h"
#include "reports_general/StampaBilancio.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

template <int N>
struct EnteBilVer {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// N / 10 entries of ten rows through the year; rows on 800 accounts of the four
// kinds, two in three with one of 40 parties.
template <int N>
EnteBilVer<N>* enteBilVer(DbKind kind) {
    return bench::entePerTipo<EnteBilVer<N>>(kind, u"SorvaneBenchBilVer%1"_s.arg(N), [](db::Connection& c) {
        const Dialect& d = c.dialect();
        db::Transaction t(c);
        bench::tabellaNumeri(c, N);
        c.exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) SELECT 1 + i / 100, 1 "
            u"+ "
            u"(i / 10) % 10, 1 + i % 10, 'Conto', CASE i % 4 WHEN 0 THEN 'A' WHEN 1 THEN 'P' WHEN 2 THEN 'C' "
            u"ELSE 'R' END FROM Numeri WHERE i < 800"_s);
        c.exec(u"INSERT INTO CliFor (Codice, RagSoc) SELECT i + 1, 'Anagrafica' FROM Numeri WHERE i < 40"_s);
        c.exec(u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg) SELECT 2025, i + 1, "_s +
               d.addDays(d.dateLiteral(QDate(2025, 1, 1)), u"i % 365"_s) + u" FROM Numeri WHERE i < "_s +
               QString::number(N / 10));
        const QString conto = u"(i * 7) % 800"_s;
        c.exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, Segno, "
            u"Importo, "
            u"CodSep) SELECT 2025, i / 10 + 1, i % 10 + 1, 1 + ("_s +
            conto + u") / 100, 1 + (("_s + conto + u") / 10) % 10, 1 + ("_s + conto +
            u") % 10, CASE WHEN i % 3 = 0 THEN NULL ELSE i % 40 + 1 END, CASE WHEN i % 2 = 0 THEN 'D' ELSE "
            u"'A' "
            u"END, 10000 * (1 + i % 997), 0 FROM Numeri"_s);
        c.exec(u"DROP TABLE Numeri"_s);
        t.commit();
    });
}

template <int N>
bool apri(benchmark::State& state) {
    EnteBilVer<N>* e = enteBilVer<N>(DbKind(state.range(0)));
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025)) return false;
    // Each size has its own database: the connection is opened on this one.
    Globale::Run().cnAzienda = db::Connection::open(e->opzioni);
    return true;
}

OpzioniStampa opzioni() {
    OpzioniStampa o;
    o.Nome = 14;
    o.Anno = 2025;
    o.spunte = {{u"chkStatoPatrimoniale"_s, true}, {u"chkContoEconomico"_s, true}, {u"chkAna"_s, true}};
    return o;
}

template <int N>
void BM_BilVerPerAnagraficaPdf(benchmark::State& state) {
    if (!apri<N>(state)) return;
    UseScriptedPrompt prompt;
    QTemporaryDir dir;
    for (auto _ : state) {
        const EsitoCostruttore e = StampeGenerali::StampaBilVer(opzioni(), {});
        if (e.tipo != EsitoCostruttore::Tipo::Lavoro) return state.SkipWithError("not built");
        const Stampe::EsitoStampa s =
            Stampe::EseguiStampa(e.lavoro, Stampe::Destinazione::Pdf, dir.filePath(u"bilver.pdf"_s));
        if (!s.eseguita) return state.SkipWithError(prompt->texts().join(u" | "_s).toStdString().c_str());
        state.counters["pagine"] = s.pagine.pages;
    }
}

// The balances by account and party as the builder computes them.
template <int N>
void BM_BilVerPerAnagraficaSaldi(benchmark::State& state) {
    if (!apri<N>(state)) return;
    claGestEP g;
    for (auto _ : state)
        if (!g.ElaboraSaldi(3, true, 2025, {}, {}, false, false, false))
            return state.SkipWithError("ElaboraSaldi failed");
}

// The same sums grouped by account and party, by hand, fetched.
template <int N>
void BM_BilVerPerAnagraficaSaldiAMano(benchmark::State& state) {
    if (!apri<N>(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    const Dialect& d = c.dialect();
    for (auto _ : state) {
        db::Query q = c.query(
            u"SELECT R.Mastro, R.Conto, R.Partita, R.CliFor, "_s +
            d.sumExact(
                u"CASE WHEN T.Causale = 'BA' THEN CASE WHEN R.Segno = 'D' THEN R.Importo ELSE -R.Importo "
                u"END ELSE 0 END"_s) +
            u", "_s + d.sumExact(u"CASE WHEN R.Segno = 'D' THEN R.Importo ELSE 0 END"_s) + u", "_s +
            d.sumExact(u"CASE WHEN R.Segno = 'A' THEN R.Importo ELSE 0 END"_s) +
            u" FROM PrimaNotaTesta T CROSS JOIN PrimaNotaRighe R WHERE T.Anno = R.Anno AND T.NumReg = "
            u"R.NumReg AND "
            u"R.Anno = 2025 AND (T.Causale IS NULL OR T.Causale <> 'BC') GROUP BY R.Mastro, R.Conto, "
            u"R.Partita, "
            u"R.CliFor"_s);
        Amount s;
        while (q.next()) s += q.amount(5);
        benchmark::DoNotOptimize(s);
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

BENCHMARK(BM_BilVerPerAnagraficaPdf<100000>)->Apply(Tipi);
BENCHMARK(BM_BilVerPerAnagraficaPdf<1000000>)->Apply(Tipi);
BENCHMARK(BM_BilVerPerAnagraficaSaldi<100000>)->Apply(Tipi);
BENCHMARK(BM_BilVerPerAnagraficaSaldi<1000000>)->Apply(Tipi);
BENCHMARK(BM_BilVerPerAnagraficaSaldiAMano<100000>)->Apply(Tipi);
BENCHMARK(BM_BilVerPerAnagraficaSaldiAMano<1000000>)->Apply(Tipi);
