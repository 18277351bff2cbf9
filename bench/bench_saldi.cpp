// The balances over 1,000,000 journal rows of two years on 800 accounts
// (100,000 entries of ten rows; one account in fifty rows is the same cash
// account, 10,000 rows a year):
// - ElaboraSaldi of every account, with no date and to 30/06, against the raw
//   grouped statement of the same rows and conditions (target: within 1.5 times,
//   under 0.5 s on the file kind and 0.2 s on the server kind);
// - SaldoConto (Elabora) and ControllaPreventivoEconomico on the cash account
//   against their one statement by hand (target: within 1.5 times);
// - the budget indicator's Elabora on the same account against
//   ControllaPreventivoEconomico alone (target: within 1.5 times).

#include "bench/BenchServer.h"
#include "budget/ucoPrevPN.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Servizi.h"
#include "ledgers/ServiziBilanciEP.h"
#include "ledgers/claGestEP.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTeste = 100'000;
constexpr int kRighePerTesta = 10;

struct Anno {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

void riempi(db::Connection& c) {
    const Dialect& d = c.dialect();
    db::Transaction t(c);
    bench::tabellaNumeri(c, kTeste * kRighePerTesta);
    c.exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, BilCodBis, FlCassa) "
        u"SELECT 1 + i / 100, 1 + (i / 10) % 10, 1 + i % 10, 'Conto', CASE i % 4 WHEN 0 THEN 'A' WHEN 1 "
        u"THEN 'P' WHEN 2 THEN 'C' ELSE 'R' END, CASE i % 3 WHEN 0 THEN 'ABIII2Dii' WHEN 1 THEN '16A1' ELSE "
        u"'B7' END, CASE WHEN i = 0 THEN 1 ELSE 0 END FROM Numeri WHERE i < 800"_s);
    // Half the entries in 2024, half in 2025, spread over their year; every
    // hundredth an opening or a closing entry.
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Causale) SELECT 2024 + i % 2, i + 1, "_s +
        d.addDays(u"CASE WHEN i % 2 = 0 THEN "_s + d.dateLiteral(QDate(2024, 1, 1)) + u" ELSE "_s +
                      d.dateLiteral(QDate(2025, 1, 1)) + u" END"_s,
                  u"(i / 2) % 365"_s) +
        u", CASE WHEN i % 100 = 1 THEN 'BA' WHEN i % 100 = 3 THEN 'BC' ELSE NULL END FROM Numeri WHERE i < "_s +
        QString::number(kTeste));
    const QString conto = u"CASE WHEN i % 50 = 0 THEN 0 ELSE (i * 7) % 800 END"_s;
    c.exec(
        u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, Segno, Importo, "
        u"CodSep) SELECT 2024 + (i / 10) % 2, i / 10 + 1, i % 10 + 1, 1 + ("_s +
        conto + u") / 100, 1 + (("_s + conto + u") / 10) % 10, 1 + ("_s + conto +
        u") % 10, CASE WHEN i % 3 = 0 THEN NULL ELSE i % 40 END, CASE WHEN i % 2 = 0 THEN 'D' ELSE 'A' END, "
        u"10000 * (1 + i % 997), 0 FROM Numeri"_s);
    c.exec(u"INSERT INTO PrevEC (Anno, Mastro, Conto, Partita, Importo) VALUES (2025, 1, 1, 1, 100000000)"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

Anno* anno(DbKind kind) {
    return bench::entePerTipo<Anno>(kind, u"SorvaneBenchSaldi"_s, [kind](db::Connection& c) {
        riempi(c);
        if (kind == DbKind::Server)
            for (const char* t : {"PrimaNotaTesta", "PrimaNotaRighe", "PianoDeiContiEP", "PrevEC"})
                c.exec(u"VACUUM ANALYZE "_s + QLatin1StringView(t));
        else
            c.exec(u"ANALYZE"_s);
    });
}

bool apri(benchmark::State& state) {
    Anno* a = anno(DbKind(state.range(0)));
    return bench::apriEnte(state, a ? &a->opzioni : nullptr, 2025);
}

// Arguments: kind, dated (0 no date, 1 to 30/06).
void BM_ElaboraSaldi(benchmark::State& state) {
    if (!apri(state)) return;
    claGestEP g;
    const QString fine = state.range(1) ? u"30/06/2025"_s : QString();
    for (auto _ : state)
        if (!g.ElaboraSaldi(3, false, 2025, {}, fine, false, false, false))
            return state.SkipWithError("ElaboraSaldi failed");
}

// The raw grouped statement over the same rows and conditions, fetched, in its
// best form on both kinds (headers first, both covering indexes).
void BM_ElaboraSaldiAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    const Dialect& d = c.dialect();
    const bool datato = state.range(1);
    for (auto _ : state) {
        db::Query q = c.query(
            u"SELECT R.Mastro, R.Conto, R.Partita, "_s +
                d.sumExact(u"CASE WHEN R.Anno = 2025 AND T.Causale = 'BA' THEN CASE WHEN R.Segno = 'D' THEN "
                           u"R.Importo ELSE -R.Importo END ELSE 0 END"_s) +
                u", "_s +
                d.sumExact(u"CASE WHEN R.Anno = 2025 AND R.Segno = 'D' THEN R.Importo ELSE 0 END"_s) +
                u", "_s +
                d.sumExact(u"CASE WHEN R.Anno = 2025 AND R.Segno = 'A' THEN R.Importo ELSE 0 END"_s) +
                u", "_s +
                d.sumExact(u"CASE WHEN R.Anno = 2024 AND R.Segno = 'D' THEN R.Importo ELSE 0 END"_s) +
                u", "_s +
                d.sumExact(u"CASE WHEN R.Anno = 2024 AND R.Segno = 'A' THEN R.Importo ELSE 0 END"_s) +
                u" FROM PrimaNotaTesta T CROSS JOIN PrimaNotaRighe R WHERE T.Anno = R.Anno AND T.NumReg = "
                u"R.NumReg AND R.Anno IN (2024, 2025) AND (T.Causale IS NULL OR T.Causale <> 'BC')"_s +
                (datato ? u" AND T.DataReg < ?"_s : QString()) + u" GROUP BY R.Mastro, R.Conto, R.Partita"_s,
            datato ? QVariantList{QDate(2025, 7, 1)} : QVariantList{});
        Amount s;
        while (q.next()) s += q.amount(4);
        benchmark::DoNotOptimize(s);
    }
}

void BM_SaldoConto(benchmark::State& state) {
    if (!apri(state)) return;
    claGestEP g;
    for (auto _ : state) {
        if (!g.Elabora(1, 1, 1, 2025, {}, {}, {}, 0)) return state.SkipWithError("Elabora failed");
        benchmark::DoNotOptimize(g.Saldo);
    }
}

void BM_SaldoContoAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        db::Query q =
            c.query(u"SELECT T.Causale, R.Segno, "_s + c.dialect().sumExact(u"R.Importo"_s) +
                        u" FROM PrimaNotaRighe R INNER JOIN PrimaNotaTesta T ON T.Anno = R.Anno AND "
                        u"T.NumReg = R.NumReg WHERE R.Anno = ? AND R.Mastro = ? AND R.Conto = ? AND "
                        u"R.Partita = ? GROUP BY T.Causale, R.Segno"_s,
                    {2025, 1, 1, 1});
        Amount s;
        while (q.next()) s += q.amount(2);
        benchmark::DoNotOptimize(s);
    }
}

void BM_ControllaPreventivoEconomico(benchmark::State& state) {
    if (!apri(state)) return;
    claGestEP g;
    for (auto _ : state) {
        g.ControllaPreventivoEconomico(u"C"_s, 1, 1, 1, 0);
        benchmark::DoNotOptimize(g.Registrato);
    }
}

void BM_ControllaPreventivoEconomicoAMano(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        const Amount s = c.scalarAmount(
            u"SELECT "_s + c.dialect().sumExact(u"CASE WHEN Segno = 'D' THEN Importo ELSE -Importo END"_s) +
                u" FROM PrimaNotaRighe WHERE Anno = ? AND Mastro = ? AND Conto = ? AND Partita = ?"_s,
            {2025, 1, 1, 1});
        benchmark::DoNotOptimize(s);
    }
}

// The indicator's figures through the balances service, shown in its boxes.
void BM_ucoPrevPN(benchmark::State& state) {
    if (!apri(state)) return;
    Servizi::InUso<ServiziBilanci> uso(std::make_shared<ServiziBilanciEP>());
    ucoPrevPN p;
    p.Flag = u"C"_s;
    p.Mastro = p.Conto = p.Partita = 1;
    for (auto _ : state) p.Elabora();
}

BENCHMARK(BM_ElaboraSaldi)
    ->ArgsProduct({{int(DbKind::File), int(DbKind::Server)}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ElaboraSaldiAMano)
    ->ArgsProduct({{int(DbKind::File), int(DbKind::Server)}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaldoConto)->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaldoContoAMano)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControllaPreventivoEconomico)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ucoPrevPN)->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ControllaPreventivoEconomicoAMano)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
