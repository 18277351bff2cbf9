// Costs that must not grow with the year, on databases of 10,000, 100,000 and
// 1,000,000 journal entries in one VAT register (two account rows and one VAT
// row each), payment orders in one series and commitment rows on one chapter:
// - BM_CrescitaSalvaIva: the journal save of a new entry of that VAT register
//   (two rows, one VAT row) against the same inserts by hand in one transaction,
//   each round timing both and taking its own ratio (counters salva_ms, mano_ms
//   and ratio, medians of the rounds): within 2 times at every size, and
//   salva_ms at 1,000,000 within 1.3 times salva_ms at 10,000;
// - BM_CrescitaOrdine: the checks of a new payment order (latest date of the
//   series, number and date against the neighbours): flat in the same sense;
// - BM_CrescitaDisponibilita: the availability guard, both passes, on the chapter
//   holding all the commitment rows: under 1 ms at 100,000 rows;
// - BM_CrescitaCassa: the cash check of an order, both passes, on the same
//   chapter, every order having one row on one of its commitment rows: under
//   1 ms at 100,000 rows.
// Arguments: kind (0 file, 1 server), size. Run with repetitions and compare
// medians, e.g.
//   build/bench/sorvane_bench --benchmark_filter=Crescita --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "budget/claGestFin.h"
#include "common/db/Db.h"
#include "common/db/TotaliCapitolo.h"
#include "common/run/RunState.h"
#include "journal/claPN.h"
#include "orders/claOrdine.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Anno {
    QTemporaryDir dir;
    db::ConnectionOptions o;
    int n = 0;
    int protocollo = 0;  // the last protocol number of the register
    int numero = 0;      // the last entry number
};

// n entries of register 1 with their protocols in date order, n payment orders
// of series 1, n commitment rows of one expenditure chapter (ten to a commitment),
// each order with one row on one commitment row.
void riempi(db::Connection& c, int n) {
    const Dialect& d = c.dialect();
    db::Transaction t(c);
    c.exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, FlCassa, "
        u"FlIva, FlMovCdC) VALUES (5, 1, 2, 'Spese', 'C', NULL, 0, 0, 0, 0)"_s);
    c.exec(
        u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, FlCassa, "
        u"FlIva, FlMovCdC) VALUES (2, 1, 1, 'Fornitori', 'P', 'F', 0, 0, 0, 0)"_s);
    c.exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF) VALUES (1, 'Acquisti', 'F')"_s);
    bench::tabellaNumeri(c, 2 * n);
    const QString inizio = d.dateLiteral(QDate(2024, 1, 1));
    // Dates spread over the first 300 days, never decreasing with the number.
    const QString giorno = d.addDays(inizio, u"(i * 300) / "_s + QString::number(n));
    const QString fino = u" FROM Numeri WHERE i < "_s + QString::number(n);
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, RegIVA, TipProt, NumProt, DataProt, FlagCF, "
        u"CliFor, "
        u"FlStampa, FlProvvis) SELECT 2024, i + 1, "_s +
        giorno + u", 1, 'F', i + 1, "_s + giorno + u", 'F', 1 + i % 1000, 0, 0"_s + fino);
    c.exec(
        u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, Importo, Segno) "
        u"SELECT 2024, i / 2 + 1, i % 2 + 1, CASE WHEN i % 2 = 0 THEN 5 ELSE 2 END, 1, "
        u"CASE WHEN i % 2 = 0 THEN 2 ELSE 1 END, CASE WHEN i % 2 = 0 THEN NULL ELSE 1 + (i / 2) % 1000 END, "
        u"1000000, CASE WHEN i % 2 = 0 THEN 'D' ELSE 'A' END FROM Numeri"_s);
    c.exec(
        u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Aliquota, Imponibile, Imposta, ImpostaSP, "
        u"Indetraibile) SELECT 2024, i + 1, '22', 220000, 1000000, 220000, 0, 0"_s +
        fino);
    c.exec(u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, Descrizione) SELECT 2024, 1, i + 1, "_s +
           giorno + u", 'Pagamento'"_s + fino);
    c.exec(
        u"INSERT INTO PrevFinGest (Anno, Tipo, Titolo, Categoria, Capitolo, Voce, Importo, ImpCassa) "
        u"VALUES (2024, 'U', 1, 1, 1, 0, 900000000000000, 0)"_s);
    c.exec(u"INSERT INTO Impegni (Anno, NumReg, FlResiduo, DataReg) SELECT 2024, i + 1, 0, "_s + inizio +
           u" FROM Numeri WHERE i < "_s + QString::number(n / 10));
    c.exec(
        u"INSERT INTO ImpegniRighe (Anno, NumReg, Progressivo, Tipo, Titolo, Categoria, Capitolo, Voce, "
        u"DataImp, Impegnato) SELECT 2024, i / 10 + 1, i + 1, 'U', 1, 1, 1, 0, "_s +
        giorno + u", 10000"_s + fino);
    c.exec(
        u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, Importo, AnnoI, Impegno, ProgressivoI) "
        u"SELECT 2024, 1, i + 1, 1000, 2024, i / 10 + 1, i + 1"_s +
        fino);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
    if (c.kind() == DbKind::Server)
        for (const char* tab : {"PrimaNotaTesta", "PrimaNotaRighe", "PrimaNotaIVA", "Mandati", "Impegni",
                                "ImpegniRighe", "MandatiRighe"})
            c.exec(u"VACUUM ANALYZE "_s + QLatin1StringView(tab));
    // The rows were written in bulk: their chapter totals are rebuilt once
    // (on the server with the statistics of the rows just written).
    TotaliCapitolo::Ricostruisci(c);
    if (c.kind() == DbKind::Server) c.exec(u"VACUUM ANALYZE TotaliCapitolo"_s);
}

Anno* anno(DbKind kind, int n) {
    static std::map<std::pair<int, int>, Anno*> fatti;
    Anno*& a = fatti[{int(kind), n}];
    if (a) return a;
    auto* nuovo = new Anno;
    const auto o = bench::nuovoEnte(kind, nuovo->dir.path(), u"SorvaneBenchCrescita"_s + QString::number(n));
    if (!o) {
        delete nuovo;
        return nullptr;
    }
    nuovo->o = *o;
    nuovo->n = n;
    nuovo->protocollo = n;
    nuovo->numero = n;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, nuovo->o);
    riempi(*db::Connection::open(nuovo->o), n);
    a = nuovo;
    return a;
}

Anno* apri(benchmark::State& state) {
    Anno* a = anno(DbKind(state.range(0)), int(state.range(1)));
    if (!a) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return nullptr;
    }
    RunState& r = Globale::Run();
    r.cnAzienda = db::Connection::open(a->o);
    r.AnnoCorrente = 2024;
    r.UtenteCorrente.Nome = u"bench"_s;
    return a;
}

// A new entry of register 1 (two rows, one VAT row) saved by the journal engine.
bool salvaIva(Anno& a, QString& msg) {
    claPN pn;
    claPNTesta& t = pn.Testa();
    t.flNew = true;
    t.DataReg = QDate(2024, 12, 20);
    t.Descrizione = u"Fattura"_s;
    t.RegIVA = 1;
    t.TipProt = u"F"_s;
    t.NumProt = ++a.protocollo;
    t.DataProt = QDate(2024, 12, 20);
    t.FlagCF = u"F"_s;
    t.CliFor = 7;
    for (int i = 0; i < 2; ++i) {
        claPNRiga& r = pn.righe().Item(pn.righe().AddNew());
        r.Riga = i + 1;
        r.Mastro = i == 0 ? 5 : 2;
        r.Conto = 1;
        r.Partita = i == 0 ? 2 : 1;
        r.CliFor = i == 0 ? 0 : 7;
        r.Segno = i == 0 ? u"D"_s : u"A"_s;
        r.Importo = Amount::fromUnits(122);
    }
    claPNRigaIVA& v = pn.RigheIVA().Item(pn.RigheIVA().AddNew());
    v.CodIVA = u"22"_s;
    v.Imponibile = Amount::fromUnits(100);
    return pn.Salva(msg) == EsitoPN::Fatto;
}

// The same rows written by hand in one transaction, under numbers of their own
// (below zero, so that the engine's next number stays the year's highest plus one).
void salvaIvaAMano(Anno& a) {
    db::Connection& c = *Globale::Run().cnAzienda;
    static int numero = 0;
    --numero;
    db::Transaction t(c);
    db::RecordWriter(c, u"PrimaNotaTesta"_s)
        .set(u"Anno"_s, 2024)
        .set(u"NumReg"_s, numero)
        .set(u"DataReg"_s, QDate(2024, 12, 20))
        .set(u"Descrizione"_s, u"Fattura"_s)
        .set(u"RegIVA"_s, 1)
        .set(u"TipProt"_s, u"F"_s)
        .set(u"NumProt"_s, ++a.protocollo)
        .set(u"DataProt"_s, QDate(2024, 12, 20))
        .set(u"FlagCF"_s, u"F"_s)
        .set(u"CliFor"_s, 7)
        .set(u"FlStampa"_s, 0)
        .set(u"FlProvvis"_s, 0)
        .insert();
    db::RecordWriter w(c, u"PrimaNotaRighe"_s);
    for (int i = 0; i < 2; ++i) {
        w.set(u"Anno"_s, 2024).set(u"NumReg"_s, numero).set(u"Riga"_s, i + 1);
        w.set(u"Mastro"_s, i == 0 ? 5 : 2).set(u"Conto"_s, 1).set(u"Partita"_s, i == 0 ? 2 : 1);
        w.set(u"CliFor"_s, i == 0 ? QVariant() : QVariant(7))
            .set(u"Importo"_s, QVariant::fromValue(Amount::fromUnits(122)));
        w.set(u"Segno"_s, i == 0 ? u"D"_s : u"A"_s);
        w.insert();
    }
    db::RecordWriter(c, u"PrimaNotaIVA"_s)
        .set(u"Anno"_s, 2024)
        .set(u"NumReg"_s, numero)
        .set(u"CodIVA"_s, u"22"_s)
        .set(u"Imponibile"_s, QVariant::fromValue(Amount::fromUnits(100)))
        .insert();
    t.commit();
}

// Each round saves a batch by the engine and a batch by hand, one after the
// other, and takes its own ratio: the figures are the medians of the rounds.
void BM_CrescitaSalvaIva(benchmark::State& state) {
    Anno* a = apri(state);
    if (!a) return;
    constexpr int kSalvataggi = 20;
    std::vector<double> salva, mano, rapporti;
    QString msg;
    bool fallita = false;
    const auto giro = [&] {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kSalvataggi && !fallita; ++i) fallita = !salvaIva(*a, msg);
        const double s = double(t.nsecsElapsed()) / 1e6 / kSalvataggi;
        t.restart();
        for (int i = 0; i < kSalvataggi; ++i) salvaIvaAMano(*a);
        const double m = double(t.nsecsElapsed()) / 1e6 / kSalvataggi;
        salva.push_back(s);
        mano.push_back(m);
        rapporti.push_back(m > 0 ? s / m : 0);
    };
    giro();  // statements prepared and caches warm alike
    salva.clear();
    mano.clear();
    rapporti.clear();
    for (auto _ : state)
        for (int n = 0; n < 5 && !fallita; ++n) giro();
    Globale::AzzeraRun();
    if (fallita) return state.SkipWithError(msg.toStdString().c_str());
    state.counters["salva_ms"] = bench::mediana(salva);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
}

// The checks of a new order at the end of the series.
void BM_CrescitaOrdine(benchmark::State& state) {
    Anno* a = apri(state);
    if (!a) return;
    claMandato m;
    for (auto _ : state) {
        const auto data = m.MaxDataReg(1);
        QString msg;
        const bool valido = m.IsValid(1, a->n + 1, QDate(2024, 12, 20), msg, false);
        benchmark::DoNotOptimize(data);
        benchmark::DoNotOptimize(valido);
    }
    Globale::AzzeraRun();
}

void BM_CrescitaDisponibilita(benchmark::State& state) {
    if (!apri(state)) return;
    claGestFin g;
    for (auto _ : state) {
        const QString t =
            g.ControllaPrevImpAcc(Amount::fromUnits(1), u"U"_s, 1, 1, 1, 0, u"31/10/2024"_s, 0, 0, {});
        benchmark::DoNotOptimize(t);
    }
    Globale::AzzeraRun();
}

void BM_CrescitaCassa(benchmark::State& state) {
    if (!apri(state)) return;
    claGestFin g;
    for (auto _ : state) {
        const QString t =
            g.ControllaPrevManRev(u"U"_s, 1, 1, 1, 0, 0, 0, Amount::fromUnits(1), {}, u"31/10/2024"_s);
        benchmark::DoNotOptimize(t);
    }
    Globale::AzzeraRun();
}

void Misure(benchmark::internal::Benchmark* b) {
    for (int kind : {int(DbKind::File), int(DbKind::Server)})
        for (int n : {10'000, 100'000, 1'000'000}) b->Args({kind, n});
}

}  // namespace

BENCHMARK(BM_CrescitaSalvaIva)->Apply(Misure)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CrescitaOrdine)->Apply(Misure)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrescitaDisponibilita)->Apply(Misure)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CrescitaCassa)->Apply(Misure)->Unit(benchmark::kMicrosecond);
