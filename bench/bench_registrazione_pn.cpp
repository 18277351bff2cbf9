// The journal entry window's search and loading, headless, on both kinds.
//
// BM_CaricaRegistrazione: loading entries of 100 account rows (with a VAT row, a
// cost-centre share, a due date and a financial link each) from a journal of
// 1,000,000 account rows into the window's entry (rows, VAT rows recalculated,
// allocation rows with the linked documents), against claPN.Carica of the same
// entries. Target: ratio within 2.
//
// BM_RicercaPrimoSchermo: the search list's first screen over a year of 50,000
// entries (the first page of 128 rows read with their parties' names and their
// shown values), against the plain search reading its first 128 rows to the last
// column. Target: ratio within 1.5. The count for the caption, which the window
// reads after the first screen, is reported apart.
//
// Both report medians of wall-clock times over rounds run in turn.

#include "bench/BenchServer.h"
#include "bench/GiornalePN.h"
#include "bench/Mediana.h"
#include "common/grid/GridBuffer.h"
#include "common/run/RunState.h"
#include "journal/claPN.h"
#include "journal_window/CaricamentoPN.h"
#include "journal_window/DocumentoPN.h"
#include "journal_window/RicercaPN.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using bench::mediana;

double ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// The chart, VAT code and parties the journal's rows name, so that the look-ups
// find what they look for (once per database).
void anagraficheGiornale(db::Connection& c) {
    if (c.scalarInt(u"SELECT COUNT(*) FROM CliFor"_s) > 0) return;
    db::Transaction t(c);
    for (int m = 1; m <= 7; ++m)
        for (int k = 1; k <= 5; ++k)
            for (int p = 1; p <= 3; ++p)
                c.exec(
                    u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlMovFin, "
                    u"FlIva, "
                    u"FlCassa, FlOrdine, Tipo, Titolo, Categoria, Capitolo, Voce) VALUES (?, ?, ?, 'Conto', "
                    u"'C', 1, 0, 0, 0, 'U', 1, 2, 3, 4)"_s,
                    {m, k, p});
    c.exec(
        u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, Indetraibile) VALUES ('22', 'IVA 22', "
        u"'N', 220000, 0)"_s);
    for (int i = 1; i <= 500; ++i)
        c.exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (?, ?, 'RSSMRA80A01H501U')"_s,
               {i, u"Fornitore "_s + QString::number(i)});
    t.commit();
}

void BM_CaricaRegistrazione(benchmark::State& state) {
    bench::Giornale* g = bench::giornale(DbKind(state.range(0)));
    if (!g) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    bench::EnteAperto ente(g->opzioni);
    anagraficheGiornale(*Globale::Run().cnAzienda);
    constexpr int kCaricamenti = 50;
    std::vector<double> pn, finestra;
    bool fallita = false;
    // One entry object for every load, as the window keeps one.
    DocumentoPN d;
    auto carica = [&](int giro) {
        pn.push_back(ms([&] {
            for (int i = 0; i < kCaricamenti; ++i) {
                claPN p;
                fallita = fallita ||
                          p.Carica(2024, bench::registrazione(giro * kCaricamenti + i)) != EsitoPN::Fatto;
            }
        }));
        finestra.push_back(ms([&] {
            for (int i = 0; i < kCaricamenti; ++i) {
                fallita = fallita || CaricamentoPN::CaricaRegistrazione(
                                         d, 2024, bench::registrazione(giro * kCaricamenti + i)) !=
                                         CaricamentoPN::Esito::Caricata;
                fallita = fallita || d.Righe.topRows().size() != bench::kRighePerRegistrazione;
            }
        }));
    };
    carica(0);  // caches warm alike
    pn.clear();
    finestra.clear();
    for (auto _ : state)
        for (int giro = 1; giro <= 7; ++giro) carica(giro);
    if (fallita) return state.SkipWithError("load failed");
    const double p = mediana(pn), f = mediana(finestra);
    state.counters["claPN_ms"] = p / kCaricamenti;
    state.counters["CaricaRegistrazione_ms"] = f / kCaricamenti;
    state.counters["ratio"] = p > 0 ? f / p : 0;
    std::fprintf(stderr, "%s: CaricaRegistrazione %.3f ms, claPN.Carica %.3f ms per entry: %.2fx\n",
                 state.range(0) == 0 ? "SQLite" : "PostgreSQL", f / kCaricamenti, p / kCaricamenti,
                 p > 0 ? f / p : 0);
}

// A year of 50,000 entries on 500 parties, made once per kind.
struct Anno {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};
constexpr int kVoci = 50'000;

void riempiAnno(db::Connection& c) {
    const Dialect& d = c.dialect();
    db::Transaction t(c);
    bench::tabellaNumeri(c, kVoci);
    // About 140 entries a day through the year.
    for (int giorno = 0; giorno < 365; ++giorno)
        c.exec(
            u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, NumDoc, DataDoc, RegIVA, "
            u"TipProt, NumProt, DataProt, CliFor, TotDoc, TotIVA, FlStampa, FlProvvis, FlRegFat) SELECT "
            u"2024, "
            u"i + 1, "_s +
            d.dateLiteral(QDate(2024, 1, 1).addDays(giorno)) + u", 'Fattura n. ' || i, 'F' || i, "_s +
            d.dateLiteral(QDate(2024, 1, 1).addDays(giorno)) + u", 2, 'F', i + 1, "_s +
            d.dateLiteral(QDate(2024, 1, 1).addDays(giorno)) +
            u", 1 + i % 500, 1220000, 220000, 0, 0, 0 FROM Numeri WHERE i % 365 = "_s +
            QString::number(giorno));
    c.exec(u"DROP TABLE Numeri"_s);
    for (int i = 1; i <= 500; ++i)
        c.exec(u"INSERT INTO CliFor (Codice, RagSoc, CodFisc) VALUES (?, ?, 'RSSMRA80A01H501U')"_s,
               {i, u"Fornitore "_s + QString::number(i)});
    t.commit();
    c.exec(u"ANALYZE"_s);
}

Anno* anno(DbKind kind) {
    return bench::entePerTipo<Anno>(kind, u"SorvaneBenchRicercaPN"_s, riempiAnno);
}

void BM_RicercaPrimoSchermo(benchmark::State& state) {
    Anno* a = anno(DbKind(state.range(0)));
    if (!a) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    bench::EnteAperto ente(a->opzioni);
    db::Connection& c = *Globale::Run().cnAzienda;
    constexpr int kSchermo = 128;
    int lette = 0;
    auto grezza = [&] {
        QSqlQuery q(c.database());
        q.setForwardOnly(true);
        // The first page asked for as the program asks for it: no more rows than the page.
        q.prepare(u"SELECT * FROM PrimaNotaTesta WHERE Anno = ? ORDER BY DataReg, NumReg LIMIT 128"_s);
        q.bindValue(0, 2024);
        q.exec();
        lette = 0;
        while (lette < kSchermo && q.next()) {
            for (int k = 0, n = q.record().count(); k < n; ++k) benchmark::DoNotOptimize(q.value(k));
            ++lette;
        }
    };
    int trovate = 0;
    QString nome;
    // The first screen: the first page read with its parties' names and its rows'
    // shown values. The window reads the count for its caption afterwards, from
    // the event loop, as the grid does: it is timed apart.
    std::vector<double> g, f, n;
    auto finestra = [&] {
        QElapsedTimer t;
        t.start();
        const RicercaPN::Interrogazione q = RicercaPN::Componi({}, 2024, c.dialect());
        GridBuffer b;
        RicercaPN::AnagraficheRicerca anagrafiche;
        b.events().rowsRead = [&](const QVector<GridRow>& righe) { anagrafiche.Leggi(righe, c); };
        b.events().initializeRow = [&](GridRow& r, bool) {
            (void)r.setValue(u"DesCliFor"_s, anagrafiche.Nome(r.value(u"CliFor"_s).toInt()));
        };
        b.setBands({RicercaPN::Banda(q, false)});
        b.load(&c);
        const QStringList colonne = b.visibleColumns(0);
        for (int i = 0; i < kSchermo && i < b.fetchedTopRows(); ++i) {
            GridRow r = b.topRow(i);
            for (const QString& k : colonne) benchmark::DoNotOptimize(r.value(k));
        }
        nome = b.topRow(0).value(u"DesCliFor"_s).toString();
        f.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        trovate = b.topRowCount();
        n.push_back(double(t.nsecsElapsed()) / 1e6);
    };
    grezza();
    finestra();
    f.clear();
    n.clear();
    for (auto _ : state)
        for (int giro = 0; giro < 9; ++giro) {
            g.push_back(ms(grezza));
            finestra();
        }
    if (lette != kSchermo || trovate != kVoci || nome.isEmpty()) return state.SkipWithError("rows missing");
    const double mg = mediana(g), mf = mediana(f), mn = mediana(n);
    state.counters["ricerca_ms"] = mg;
    state.counters["primo_schermo_ms"] = mf;
    state.counters["conteggio_ms"] = mn;
    state.counters["ratio"] = mg > 0 ? mf / mg : 0;
    std::fprintf(stderr,
                 "%s: first screen %.2f ms (the count after it %.2f ms), plain search of 128 rows %.2f ms: "
                 "%.2fx\n",
                 state.range(0) == 0 ? "SQLite" : "PostgreSQL", mf, mn, mg, mg > 0 ? mf / mg : 0);
}

// Argument: 0 = file kind, 1 = server kind.
BENCHMARK(BM_CaricaRegistrazione)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RicercaPrimoSchermo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
