// The yearly customer/supplier list gathered from the journal and the page of the
// invoices with suspended VAT, both kinds in one run:
// - the gathering (CaricaElencoIvaCF: the grouped read and one builder call per
//   document) over a year of 20,000 and one of 200,000 entries, each with two VAT
//   rows, over 1,000 parties: the time at ten times the rows against the time at
//   the smaller year (target: at most 12), and ours at 200,000 against the same
//   grouped statement by hand, read whole (target: within 3 times);
// - the ".ecf" writer of a yearly file at 5,000 and 50,000 parties: the time at
//   ten times the records against the smaller file (target: at most 12);
// - the page's search (the grid's band of the flagged entries loaded and its
//   first screen read) and one chargeability date saved (the settled-period
//   question's two reads and the bound UPDATE through the grid) on an entity of
//   10,000 journal entries and on one of 1,000,000, each with the same 200
//   flagged entries: the cost at 1,000,000 against the cost at 10,000 (target: at
//   most 1.3), and ours against the same statements by hand (target: within 2).
// Each reports the median of its rounds.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/grid/GridBuffer.h"
#include "common/run/RunState.h"
#include "elaborations/ElencoIvaCF.h"
#include "elaborations/IvaSospesa.h"
#include "vat/claElencoIVA.h"
#include "vat/tests/ElencoProva.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kPiccolo = 20'000, kGrande = 200'000;
constexpr int kSospese = 200;

struct ArchivioElenco {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};
template <int N>
struct ArchivioSospese {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

void ente() {
    claEnte& e = Globale::Ente();
    e.GestIVA = u"M"_s;
    e.CodFisc = u"01234567897"_s;
    e.Piva = u"01234567897"_s;
    e.RagSoc = u"Comune di Prova"_s;
    e.Localita = u"Prova"_s;
    e.Provincia = u"PV"_s;
}

// n entries of year `anno` on the registers 1 (customers) and 2 (suppliers),
// every `ogniSospesa`-th flagged with suspended VAT, each with two VAT rows
// (the suspended-VAT page reads none).
void movimenti(db::Connection& c, int anno, int n, int ogniSospesa, bool righeIva = true) {
    const Dialect& d = c.dialect();
    bench::tabellaNumeri(c, n);
    const QString data = d.addDays(d.dateLiteral(QDate(anno, 1, 1)), u"i % 365"_s);
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, DataDoc, RegIVA, FlagCF, CliFor, "
        u"TipProt, NumProt, TotDoc, TotIVA, FlStampa, FlProvvis, FlIvaSospesa) SELECT "_s +
        QString::number(anno) + u", i + 1, "_s + data + u", "_s + data + u", "_s + data +
        u", 1 + i % 2, CASE WHEN i % 2 = 0 THEN 'C' ELSE 'F' END, i % 1000 + 1, 'F', i + 1, 12200000, "
        u"2200000, 0, 0, CASE WHEN i % "_s +
        QString::number(ogniSospesa) + u" = 0 THEN 1 ELSE 0 END FROM Numeri"_s);
    for (const char16_t* cod : {u"22", u"E1"})
        if (righeIva)
            c.exec(
                u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta, Indetraibile) SELECT "_s +
                QString::number(anno) + u", i + 1, '"_s + QString::fromUtf16(cod) +
                u"', 50000000, 11000000, 0 FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
}

void tabelle(db::Connection& c) {
    c.exec(
        u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, CodEsclusione) VALUES ('22', 'Aliquota', 'N', 0)"_s);
    c.exec(
        u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, CodEsclusione) VALUES ('E1', 'Esente', 'E', 0)"_s);
    for (const auto& [cod, lato] : {std::pair{1, u"C"_s}, std::pair{2, u"F"_s}})
        c.exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep, FlElencoCF) VALUES (?, 'R', ?, 0, 1)"_s,
            {cod, lato});
    db::RecordWriter w(c, u"CliFor"_s);
    for (int i = 1; i <= 1000; ++i) {
        const QString p = prova::partitaIva(i);
        w.set(u"Codice"_s, i)
            .set(u"RagSoc"_s, u"Parte "_s + QString::number(i))
            .set(u"CodFisc"_s, p)
            .set(u"PIVA"_s, p);
        w.insert();
    }
}

// The statistics a database in use has: the server's, which the data layer takes
// after a bulk write (its planner picks its joins by them); the file kind is never
// analysed by the program, so neither is it here.
void statistiche(db::Connection& c) {
    if (c.kind() == DbKind::Server) c.exec(u"ANALYZE"_s);
}

// The list's years: 2011 of 20,000 entries, 2021 of 200,000.
void riempiElenco(db::Connection& c) {
    db::Transaction t(c);
    tabelle(c);
    movimenti(c, 2011, kPiccolo, 1'000'000'000);
    movimenti(c, 2021, kGrande, 1'000'000'000);
    t.commit();
    statistiche(c);
}

// N entries over ten years, kSospese of them flagged.
template <int N>
void riempiSospese(db::Connection& c) {
    db::Transaction t(c);
    tabelle(c);
    for (int a = 0; a < 10; ++a) movimenti(c, 2015 + a, N / 10, N / kSospese, false);
    t.commit();
    statistiche(c);
}

bool apri(benchmark::State& state, const db::ConnectionOptions* o, int anno) {
    if (!o) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    Globale::Run().cnAzienda = db::Connection::open(*o);
    Globale::Run().AnnoCorrente = anno;
    ente();
    return true;
}

double carica(int anno) {
    QElapsedTimer t;
    t.start();
    claElencoIVA e;
    TotaliElencoIvaCF totali;
    if (!ElencoIva::CaricaElencoIvaCF(e, anno, totali)) return -1;
    return double(t.nsecsElapsed());
}

void BM_CaricaElencoIvaCF(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* a = bench::entePerTipo<ArchivioElenco>(kind, u"SorvaneBenchElencoIvaCF"_s, riempiElenco);
    if (!apri(state, a ? &a->opzioni : nullptr, 2011)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    std::vector<double> crescita, aMano;
    double ms = 0;
    for (auto _ : state) {
        for (int g = 0; g < 5; ++g) {
            Globale::Run().AnnoCorrente = 2011;
            const double piccolo = carica(2011);
            Globale::Run().AnnoCorrente = 2021;
            const double grande = carica(2021);
            if (piccolo < 0 || grande < 0) return state.SkipWithError("gathering failed");
            // The grouped statement by hand, read whole.
            QElapsedTimer t;
            t.start();
            qint64 n = 0;
            {
                db::Query q = c.query(
                    u"SELECT T.Anno, T.NumReg, T.FlagCF, T.CliFor, C.CodFisc, C.PIVA, SUM(I.Imponibile), "
                    u"SUM(I.Imposta) FROM ((PrimaNotaTesta T INNER JOIN TabIvaReg R ON R.Codice = T.RegIVA) "
                    u"LEFT JOIN CliFor C ON C.Codice = T.CliFor) LEFT JOIN PrimaNotaIVA I ON I.Anno = T.Anno "
                    u"AND I.NumReg = T.NumReg WHERE T.Anno >= ? AND T.Anno <= ? AND T.DataDoc >= ? AND "
                    u"T.DataDoc < ? AND R.FlElencoCF <> 0 GROUP BY T.Anno, T.NumReg, T.FlagCF, T.CliFor, "
                    u"C.CodFisc, C.PIVA ORDER BY T.Anno, T.NumReg"_s,
                    {2021, 2022, QDate(2021, 1, 1), QDate(2022, 1, 1)});
                while (q.next()) n += q.integer(1) + q.amount(6).raw() % 2;
            }
            benchmark::DoNotOptimize(n);
            crescita.push_back(grande / piccolo);
            aMano.push_back(grande / double(t.nsecsElapsed()));
            ms = grande / 1e6;
        }
    }
    state.counters["growth_10x_median"] = bench::mediana(crescita);
    state.counters["ratio_by_hand_median"] = bench::mediana(aMano);
    state.counters["ours_ms_200k"] = ms;
}

void BM_FileElencoIvaCF(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* a = bench::entePerTipo<ArchivioElenco>(kind, u"SorvaneBenchElencoIvaCF"_s, riempiElenco);
    if (!apri(state, a ? &a->opzioni : nullptr, 2008)) return;
    QTemporaryDir dir;
    const auto file = [&](int parti) {
        claElencoIVA e;
        for (int i = 1; i <= parti; ++i) {
            const QString p = prova::partitaIva(i);
            const Amount imp = Amount::fromCents(100000 + i), iva = Amount::fromCents(22000 + i);
            if (i % 2 == 0)
                e.AddDocCL(i, p, p, false, imp, iva, {}, {}, {});
            else
                e.AddDocFR(i, p, p, false, imp, iva, {}, {}, {}, {});
        }
        e.AddRiepilogo();
        QElapsedTimer t;
        t.start();
        if (!e.Elabora(dir.filePath(u"elenco.ecf"_s), {}, {}, {}, {})) return -1.0;
        return double(t.nsecsElapsed());
    };
    std::vector<double> crescita;
    for (auto _ : state) {
        for (int g = 0; g < 5; ++g) {
            const double piccolo = file(5'000), grande = file(50'000);
            if (piccolo < 0 || grande < 0) return state.SkipWithError("file refused");
            crescita.push_back(grande / piccolo);
        }
    }
    state.counters["growth_10x_median"] = bench::mediana(crescita);
}

// One search and one date saved; the time of each, and the same statements by hand.
struct Tempi {
    double carica = 0, salva = 0, caricaAMano = 0, salvaAMano = 0;
};
Tempi giro(int round) {
    Tempi r;
    db::Connection& c = *Globale::Run().cnAzienda;
    FiltriIvaSospesa f;
    f.GestIVA = u"M"_s;
    QElapsedTimer t;
    t.start();
    GridBuffer b;
    b.setBands({IvaSospesa::BandaIvaSospesa(f)});
    b.load(&c);
    const int n = b.topRowCount();
    for (int i = 0; i < std::min(n, 40); ++i) benchmark::DoNotOptimize(b.topRow(i).value(u"DataReg"_s));
    r.carica = double(t.nsecsElapsed());
    if (n != kSospese) return {};

    const QDate data = QDate(2024, 1, 1).addDays(round % 300);
    t.restart();
    GridRow riga = b.topRow(round % 40);
    (void)IvaSospesa::ConfermaDataIvaSospesa(riga.original(u"DataIvaSospesa"_s).toDate(), data);
    riga.setValue(u"DataIvaSospesa"_s, data);
    if (!b.updateRow(riga)) return {};
    r.salva = double(t.nsecsElapsed());

    // By hand: the keys of the flagged entries in order, the first screen's rows.
    t.restart();
    std::vector<std::pair<qint64, qint64>> chiavi;
    {
        db::Query q = c.query(
            u"SELECT Anno, NumReg FROM PrimaNotaTesta WHERE FlIvaSospesa IN (1, -1) AND COALESCE(RegIVA, 0) "
            u"> 0 "
            u"ORDER BY DataReg, Anno, NumReg"_s);
        while (q.next()) chiavi.emplace_back(q.integer(0), q.integer(1));
    }
    for (std::size_t i = 0; i < std::min<std::size_t>(chiavi.size(), 40); ++i) {
        db::Query q = c.query(
            u"SELECT Anno, NumReg, RegIVA, CliFor, DataReg, NumProt, DataProt, TotDoc, TotIVA, "
            u"DataIvaSospesa "
            u"FROM PrimaNotaTesta WHERE Anno = ? AND NumReg = ?"_s,
            {chiavi[i].first, chiavi[i].second});
        if (q.next()) benchmark::DoNotOptimize(q.value(4));
    }
    r.caricaAMano = double(t.nsecsElapsed());
    t.restart();
    for (int p : {data.month(), data.month()})
        benchmark::DoNotOptimize(
            c.scalarInt(u"SELECT COUNT(*) FROM TotaleIVA WHERE Anno = ? AND Tipo = ? AND Periodo = ? "
                        u"AND (CodSep = 0 OR CodSep IS NULL) AND FlStampa <> 0"_s,
                        {data.year(), u"M"_s, p}));
    {
        db::Transaction tr(c);
        c.exec(
            u"UPDATE PrimaNotaTesta SET DataIvaSospesa = ? WHERE Anno = ? AND NumReg = ? AND "
            u"DataIvaSospesa = ?"_s,
            {data.addDays(1), riga.value(u"Anno"_s), riga.value(u"NumReg"_s), data});
        tr.commit();
    }
    r.salvaAMano = double(t.nsecsElapsed());
    return r;
}

template <int N>
Tempi mediane(benchmark::State& state, DbKind kind, int giri) {
    auto* a = bench::entePerTipo<ArchivioSospese<N>>(kind, u"SorvaneBenchIvaSospesa"_s + QString::number(N),
                                                     riempiSospese<N>);
    if (!apri(state, a ? &a->opzioni : nullptr, 2024)) return {};
    std::vector<double> c, s, cm, sm;
    for (int g = 0; g < giri; ++g) {
        const Tempi t = giro(g);
        if (t.carica == 0) {
            state.SkipWithError("search or save failed");
            return {};
        }
        c.push_back(t.carica), s.push_back(t.salva), cm.push_back(t.caricaAMano), sm.push_back(t.salvaAMano);
    }
    return {bench::mediana(c), bench::mediana(s), bench::mediana(cm), bench::mediana(sm)};
}

void BM_IvaSospesa(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    for (auto _ : state) {
        const Tempi piccolo = mediane<10'000>(state, kind, 21);
        if (piccolo.carica == 0) return;
        const Tempi grande = mediane<1'000'000>(state, kind, 21);
        if (grande.carica == 0) return;
        state.counters["search_1M_vs_10k"] = grande.carica / piccolo.carica;
        state.counters["save_1M_vs_10k"] = grande.salva / piccolo.salva;
        state.counters["search_vs_by_hand"] = grande.carica / grande.caricaAMano;
        state.counters["save_vs_by_hand"] = grande.salva / grande.salvaAMano;
        state.counters["search_ms_1M"] = grande.carica / 1e6;
        state.counters["save_ms_1M"] = grande.salva / 1e6;
    }
}

}  // namespace

BENCHMARK(BM_CaricaElencoIvaCF)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_FileElencoIvaCF)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_IvaSospesa)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
