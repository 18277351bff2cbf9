// Loading a journal entry: claPN.Carica of entries of 100 account rows (with a
// VAT row, a cost-centre share, a due date and a financial link each) from a
// journal of 1,000,000 account rows, against the seven keyed SELECTs of the
// same rows through statements prepared once and read to the last column. The
// target: within 1.5 times the plain reads, on both kinds.

#include "bench/BenchServer.h"
#include "bench/GiornalePN.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "journal/claPN.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using bench::EnteAperto;
using bench::giornale;
using bench::Giornale;
using bench::kRighePerRegistrazione;
using bench::registrazione;

constexpr int kCaricamenti = 200;

void BM_CaricaPN(benchmark::State& state) {
    Giornale* g = giornale(DbKind(state.range(0)));
    if (!g) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    EnteAperto ente(g->opzioni);
    claPN pn;
    for (auto _ : state) {
        qint64 righe = 0;
        for (int i = 0; i < kCaricamenti; ++i) {
            if (pn.Carica(2024, registrazione(i)) != EsitoPN::Fatto)
                return state.SkipWithError("load failed");
            righe += pn.righe().Count() + pn.RigheIVA().Count() + pn.RigheCdC().Count() +
                     pn.RigheEC().Count() + pn.RigheF().Count();
        }
        if (righe != qint64(kCaricamenti) * (kRighePerRegistrazione + 4))
            return state.SkipWithError("rows missing");
    }
    state.SetItemsProcessed(state.iterations() * kCaricamenti);
}

void BM_SelectGiornale(benchmark::State& state) {
    Giornale* g = giornale(DbKind(state.range(0)));
    if (!g) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    EnteAperto ente(g->opzioni);
    QVector<QSqlQuery> letture;
    for (const QString& tabella :
         {u"PrimaNotaTesta"_s, u"PrimaNotaRighe"_s, u"PrimaNotaRigheRif"_s, u"PrimaNotaIVA"_s,
          u"PrimaNotaCdC"_s, u"PrimaNotaScad"_s, u"PrimaNotaFin"_s}) {
        QSqlQuery q(Globale::Run().cnAzienda->database());
        q.setForwardOnly(true);
        q.prepare(u"SELECT * FROM "_s + tabella + u" WHERE Anno = ? AND NumReg = ?"_s);
        letture << q;
    }
    for (auto _ : state) {
        qint64 righe = 0;
        for (int i = 0; i < kCaricamenti; ++i) {
            for (QSqlQuery& q : letture) {
                q.bindValue(0, 2024);
                q.bindValue(1, registrazione(i));
                q.exec();
                while (q.next()) {
                    for (int k = 0, n = q.record().count(); k < n; ++k) benchmark::DoNotOptimize(q.value(k));
                    ++righe;
                }
            }
        }
        if (righe != qint64(kCaricamenti) * (kRighePerRegistrazione + 5))
            return state.SkipWithError("rows missing");
    }
    state.SetItemsProcessed(state.iterations() * kCaricamenti);
}

// Argument: 0 = file kind, 1 = server kind.
BENCHMARK(BM_CaricaPN)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectGiornale)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
