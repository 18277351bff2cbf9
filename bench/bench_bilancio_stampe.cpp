// The work of the budget and final account prints, on both kinds:
// - the management budget's work table, TmpPrevFinGest, over 2,000 and 20,000
//   chapters with 5 CdR budget rows each: linear in the accounts (the 20,000
//   run within 12 times the 2,000 one) and within 3 times the same
//   INSERT ... SELECT written by hand ("AMano");
// - the adjusted budget over 20,000 and 200,000 variations of the year (half
//   of them after the date): linear and within 3 times the same GROUP BY by
//   hand;
// - the final account's CSV file over 2,000 and 20,000 rows of TmpBilFin:
//   linear.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/db/TabelleLavoro.h"
#include "common/run/RunState.h"
#include "common/values/Valori.h"
#include "reports_financial/EsportaContoDelBilancio.h"
#include "reports_financial/StampaPrevFinGest.h"

#include <benchmark/benchmark.h>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

constexpr int kCdR = 5;
constexpr int kContiVariazioni = 20000;

// The chapters of the chart from the numbers i (Tipo U, five parts within a byte).
const QString kConto = u"'U', 1 + i / 5000, 1 + (i / 250) % 20, 1 + i % 250, 0"_s;

struct Ente {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// N chapters with kCdR budget rows each, and V variations of 2025 on the first
// kContiVariazioni chapters, half dated before the date of the adjusted budget.
template <int N, int V>
Ente* ente(DbKind kind) {
    return bench::entePerTipo<
        Ente>(kind, u"SorvaneBenchBilancio%1_%2"_s.arg(N).arg(V), [](db::Connection& c) {
        bench::tabellaNumeri(c, qMax(N * kCdR, V));
        c.exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) SELECT "_s +
            kConto + u", 'Capitolo', 'A' FROM Numeri WHERE i < %1"_s.arg(N));
        c.exec(
            u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, Importo, "
            u"ImpCassa) "
            u"SELECT 2025, 'U', 1 + (i / %1) / 5000, 1 + ((i / %1) / 250) % 20, 1 + (i / %1) % 250, 0, "
            u"1 + i % %1, 1000000, 500000 FROM Numeri WHERE i < %2"_s.arg(kCdR)
                .arg(N * kCdR));
        if (V > 0) {
            const QString prima = Globale::DataSQL(QDate(2025, 3, 1), c.dialect());
            const QString dopo = Globale::DataSQL(QDate(2025, 9, 1), c.dialect());
            c.exec(
                u"INSERT INTO PrevFinGestVar (Anno, DataReg, Tipo, Titolo, Categoria, Capitolo, Voce, "
                u"CodCdR, "
                u"Importo, ImpCassa) SELECT 2025, CASE WHEN i % 2 = 0 THEN "_s +
                prima + u" ELSE "_s + dopo +
                u" END, 'U', 1 + (i % %1) / 5000, 1 + ((i % %1) / 250) % 20, 1 + (i % %1) % 250, 0, "
                u"1 + i % %2, 10000, 5000 FROM Numeri WHERE i < %3"_s.arg(kContiVariazioni)
                    .arg(kCdR)
                    .arg(V));
        }
        c.exec(u"DROP TABLE Numeri"_s);
    });
}

// The entity whose database the run's connection is open on.
const Ente* aperto = nullptr;

// The run on that entity's database (each size has its own database of the kind).
template <int N, int V>
bool apri(benchmark::State& state) {
    Ente* e = ente<N, V>(DbKind(state.range(0)));
    if (e && e != aperto) {
        Globale::Run().cnAzienda.reset();
        aperto = e;
    }
    return bench::apriEnte(state, e ? &e->opzioni : nullptr, 2025);
}

template <int N>
void BM_TmpPrevFinGest(benchmark::State& state) {
    if (!apri<N, 0>(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        PrevFinGestLavoro::Riempi(c, 2025);
        if (c.scalarInt(u"SELECT COUNT(*) FROM TmpPrevFinGest"_s) != N * kCdR)
            return state.SkipWithError("wrong count");
    }
}

// The same table made by hand: a temporary table and one INSERT ... SELECT.
template <int N>
void BM_TmpPrevFinGestAMano(benchmark::State& state) {
    if (!apri<N, 0>(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        QSqlQuery q(c.database());
        q.exec(u"DROP TABLE IF EXISTS TmpPrevFinGestMano"_s);
        q.exec(
            u"CREATE TEMPORARY TABLE TmpPrevFinGestMano (Anno INTEGER, Tipo VARCHAR(1), Titolo SMALLINT, "
            u"Categoria SMALLINT, Capitolo SMALLINT, Voce SMALLINT, ImpResidui BIGINT, ImpResiduiPrec "
            u"BIGINT, "
            u"Importo BIGINT, ImportoPrec BIGINT, ImpResiduiIni BIGINT, ImpCassa BIGINT, ImpCassaPrec "
            u"BIGINT, "
            u"CodCdR SMALLINT, CodUPB INTEGER, CodFO INTEGER)"_s);
        q.prepare(
            u"INSERT INTO TmpPrevFinGestMano SELECT G.Anno, P.Tipo, P.Titolo, P.Categoria, P.Capitolo, "
            u"P.Voce, G.ImpResidui, G.ImpResiduiPrec, G.Importo, G.ImportoPrec, G.ImpResiduiIni, G.ImpCassa, "
            u"G.ImpCassaPrec, G.CodCdR, G.CodUPB, G.CodFO FROM PianoDeiContiF P LEFT JOIN PrevFinGest G ON "
            u"G.Tipo = P.Tipo AND G.Titolo = P.Titolo AND G.Categoria = P.Categoria AND G.Capitolo = "
            u"P.Capitolo AND G.Voce = P.Voce WHERE G.Anno = ? OR G.Anno IS NULL"_s);
        q.addBindValue(2025);
        if (!q.exec()) return state.SkipWithError("insert by hand fails");
        q.exec(
            u"CREATE INDEX PrevFinPdcFMano ON TmpPrevFinGestMano (Tipo, Titolo, Categoria, Capitolo, Voce)"_s);
        q.exec(
            u"CREATE INDEX PrevFinCdRMano ON TmpPrevFinGestMano (CodCdR, Tipo, Titolo, Categoria, Capitolo, "
            u"Voce)"_s);
    }
}

template <int V>
void BM_Assestato(benchmark::State& state) {
    if (!apri<kContiVariazioni, V>(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    for (auto _ : state) {
        state.PauseTiming();
        PrevFinGestLavoro::Riempi(c, 2025, true);
        state.ResumeTiming();
        (void)PrevFinGestLavoro::Assesta(c, 2025, QDate(2025, 6, 30));
    }
}

// The variations to the date summed by hand, one GROUP BY read whole.
template <int V>
void BM_AssestatoAMano(benchmark::State& state) {
    if (!apri<kContiVariazioni, V>(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    const QString data = Globale::DataSQL(QDate(2025, 6, 30), c.dialect());
    for (auto _ : state) {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        q.exec(
            u"SELECT Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB, SUM(Importo), SUM(ImpCassa) "
            u"FROM "
            u"PrevFinGestVar WHERE Anno = 2025 AND DataReg <= "_s +
            data + u" GROUP BY Tipo, Titolo, Categoria, Capitolo, Voce, CodCdR, CodUPB"_s);
        qint64 n = 0;
        while (q.next()) n += q.value(7).toLongLong();
        benchmark::DoNotOptimize(n);
    }
}

// The CSV file of TmpBilFin with N chapter rows, with subtotals.
template <int N>
void BM_ContoDelBilancioCSV(benchmark::State& state) {
    if (!apri<N, 0>(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    db::creaTabellaLavoro(c, u"TmpBilFin"_s);
    c.exec(
        u"INSERT INTO TmpBilFin (CodCdR, CodUPB, Tipo, Titolo, Categoria, Capitolo, Voce, Previsione, "
        u"PrevisioneTotale) SELECT 0, 0, Tipo, Titolo, Categoria, Capitolo, Voce, 1000000, 1000000 FROM "
        u"PianoDeiContiF"_s);
    QTemporaryDir dir;
    ContoDelBilancioCSV::Scelte s;
    s.subtotali = true;
    for (auto _ : state) {
        FileCSV csv;
        ContoDelBilancioCSV::Componi(c, s, csv);
        if (!csv.SaveFile(dir.filePath(u"conto.csv"_s))) return state.SkipWithError("not written");
    }
}

void Tipi(benchmark::internal::Benchmark* b) {
    b->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(BM_TmpPrevFinGest<2000>)->Apply(Tipi);
BENCHMARK(BM_TmpPrevFinGest<20000>)->Apply(Tipi);
BENCHMARK(BM_TmpPrevFinGestAMano<2000>)->Apply(Tipi);
BENCHMARK(BM_TmpPrevFinGestAMano<20000>)->Apply(Tipi);
BENCHMARK(BM_Assestato<20000>)->Apply(Tipi);
BENCHMARK(BM_Assestato<200000>)->Apply(Tipi);
BENCHMARK(BM_AssestatoAMano<20000>)->Apply(Tipi);
BENCHMARK(BM_AssestatoAMano<200000>)->Apply(Tipi);
BENCHMARK(BM_ContoDelBilancioCSV<2000>)->Apply(Tipi);
BENCHMARK(BM_ContoDelBilancioCSV<20000>)->Apply(Tipi);
