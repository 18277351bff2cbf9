// The journal book through its builder, as the print window runs it: the job
// of report 12 (page continuation, carried totals from the first of February)
// prepared and laid out to PDF, on 10,000 and 100,000 journal lines, both kinds;
// its two statements (the provisional check and the carried totals) against the
// same statements by hand; and the lock of 50,000 entries (100,000 lines), which
// is one statement.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/render/ReportRenderer.h"
#include "common/report/LavoroStampa.h"
#include "common/run/RunState.h"
#include "journal/BloccoGiornale.h"
#include "reports_general/StampaGiornale.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A year of entries of two lines each, debit and credit of the same amount.
template <int Righe>
struct Libro {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;

    static void riempi(db::Connection& c) {
        db::Transaction t(c);
        bench::tabellaNumeri(c, Righe);
        const QString entries = QString::number(Righe / 2);
        for (int m = 1; m <= 9; ++m)
            c.exec(
                u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag) VALUES (?, 1, 1, ?, 'A')"_s,
                {m, u"Conto "_s + QString::number(m)});
        // A tenth of the entries in January (the totals carried), the rest in March.
        const QString decimo = QString::number(Righe / 20);
        const QString testa =
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, FlStampa, FlProvvis) SELECT "
            u"2024, "
            u"i + 1, ?, 'Registrazione contabile', 0, 0 FROM Numeri WHERE "_s;
        c.exec(testa + u"i < "_s + decimo, {QDate(2024, 1, 15)});
        c.exec(testa + u"i >= "_s + decimo + u" AND i < "_s + entries, {QDate(2024, 3, 1)});
        c.exec(
            u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, Segno, Importo) SELECT "
            u"2024, "
            u"i / 2 + 1, i % 2 + 1, 1 + i % 9, 1, 1, CASE WHEN i % 2 = 0 THEN 'D' ELSE 'A' END, (i / 2 % "
            u"5000 + 1) "
            u"* 10000 FROM Numeri"_s);
        c.exec(u"DROP TABLE Numeri"_s);
        t.commit();
        c.exec(u"ANALYZE"_s);
    }
};

template <int Righe>
const db::ConnectionOptions* libro(DbKind kind) {
    auto* l = bench::entePerTipo<Libro<Righe>>(kind, u"SorvaneBenchLibro"_s + QString::number(Righe),
                                               &Libro<Righe>::riempi);
    return l ? &l->opzioni : nullptr;
}

OpzioniStampa opzioni() {
    OpzioniStampa o;
    o.Nome = 12;
    o.Anno = 2024;
    o.testi = {{u"txtNpag"_s, u"57"_s}, {u"txtDataDal_4"_s, u"01/02/2024"_s}};
    o.spunte = {{u"chkSaldiPrec"_s, true}};
    return o;
}

template <int Righe>
void BM_LibroGiornaleDalCostruttore(benchmark::State& state) {
    if (!bench::apriEnte(state, libro<Righe>(DbKind(state.range(0))), 2024)) return;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"giornale.pdf"_s);
    int pagine = 0;
    for (auto _ : state) {
        EsitoCostruttore e = StampeGenerali::StampaGiornaleDiContabilita(opzioni(), ModoCostruttore::Pdf);
        QString motivo;
        auto r = Stampe::PreparaLavoro(e.lavoro, motivo);
        if (!r) return state.SkipWithError(motivo.toStdString().c_str());
        pagine = report::EsportaPdf(*r, pdf).pages;
    }
    state.counters["pages"] = pagine;
    Globale::AzzeraRun();
}

// The builder's statements alone, and the same statements written by hand.
void BM_LibroGiornaleControlli(benchmark::State& state) {
    if (!bench::apriEnte(state, libro<100000>(DbKind(state.range(0))), 2024)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    const bool aMano = state.range(1) == 1;
    for (auto _ : state) {
        if (aMano) {
            db::Query p = c.query(
                u"SELECT NumReg FROM PrimaNotaTesta WHERE Anno = ? AND DataReg >= ? AND FlProvvis <> 0"_s,
                {2024, QDate(2024, 2, 1)});
            benchmark::DoNotOptimize(p.next());
            db::Query s = c.query(
                u"SELECT R.Segno, SUM(R.Importo) FROM PrimaNotaTesta T INNER JOIN PrimaNotaRighe R ON R.Anno "
                u"= "
                u"T.Anno AND R.NumReg = T.NumReg WHERE T.Anno = ? AND T.DataReg < ? GROUP BY R.Segno"_s,
                {2024, QDate(2024, 2, 1)});
            while (s.next()) benchmark::DoNotOptimize(s.amount(1));
        } else {
            benchmark::DoNotOptimize(
                StampeGenerali::StampaGiornaleDiContabilita(opzioni(), ModoCostruttore::Pdf).tipo);
        }
    }
    Globale::AzzeraRun();
}

void BM_BloccoGiornale(benchmark::State& state) {
    if (!bench::apriEnte(state, libro<100000>(DbKind(state.range(0))), 2024)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    Giornale::SelezioneGiornale s;
    s.Anno = 2024;
    for (auto _ : state) {
        state.PauseTiming();
        c.exec(u"UPDATE PrimaNotaTesta SET FlStampa = 0"_s);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Giornale::BloccaStampate(c, s));
    }
    Globale::AzzeraRun();
}

}  // namespace

BENCHMARK(BM_LibroGiornaleDalCostruttore<10000>)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LibroGiornaleDalCostruttore<100000>)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_LibroGiornaleControlli)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BloccoGiornale)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
