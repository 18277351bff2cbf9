// The member fee window's first screen (made, shown and its events run) on an
// entity with no journal and on the journal of 1,000,000 rows (GiornalePN.h),
// against the same statements by hand (the resolutions, the payment terms and
// the categories): target flat with the journal (1M rows / none within 1.3).
// The median of each round's figures.
//
// Each of the window's look-up picks (the customers' account, the revenue's
// account, the financial chapter: their search list opened with the filters the
// window sets and its first row chosen) on the same two entities, each with the
// same chart of 300 accounts and 300 chapters, against the list's statement run
// bare: targets flat with the journal (1M rows / none within 1.3) and within 2
// times the statement.

#include "bench/BenchServer.h"
#include "bench/GiornalePN.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/widgets/Grid.h"
#include "fees_window/frmQuote.h"
#include "lookups/claRicerche.h"
#include "lookups/frmRicerche.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGiri = 5;

struct EnteVuoto {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

void riempiVuoto(db::Connection& c) {
    c.exec(u"INSERT INTO TabPag (Codice, Descrizione) VALUES ('R30', 'Rimessa 30 giorni')"_s);
}

// The median time of the first screen on the entity, and of its statements by hand.
std::pair<double, double> primaSchermata(const db::ConnectionOptions& o) {
    Globale::Run().cnAzienda = db::Connection::open(o);
    Globale::Run().AnnoCorrente = 2024;
    db::Connection& c = *Globale::Run().cnAzienda;
    std::vector<double> finestra, mano;
    for (int giro = 0; giro < kGiri; ++giro) {
        QElapsedTimer t;
        t.start();
        {
            frmQuote f;
            f.show();
            QCoreApplication::processEvents();
        }
        finestra.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        for (const QString& sql :
             {u"SELECT Descrizione FROM TabArticoliRegolamentoDelibere ORDER BY Descrizione"_s,
              u"SELECT Descrizione, Codice FROM TabPag ORDER BY Descrizione"_s,
              u"SELECT Codice, Descrizione FROM TabCategorieCF ORDER BY Codice"_s}) {
            db::Query q = c.query(sql);
            while (q.next()) benchmark::DoNotOptimize(q.text(0));
        }
        mano.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    Globale::AzzeraRun();
    return {bench::mediana(finestra), bench::mediana(mano)};
}

void BM_FinestraQuote(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* vuoto = bench::entePerTipo<EnteVuoto>(kind, u"SorvaneBenchQuoteVuoto"_s, riempiVuoto);
    auto* grande = bench::giornale(kind);
    if (!vuoto || !grande) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    for (auto _ : state) {
        const auto [piccolo, manoPiccolo] = primaSchermata(vuoto->opzioni);
        const auto [milione, manoMilione] = primaSchermata(grande->opzioni);
        state.counters["vuoto_ms"] = piccolo;
        state.counters["milione_ms"] = milione;
        state.counters["ratio"] = milione / piccolo;
        std::fprintf(stderr,
                     "%s frmQuote first screen: %.1f ms with no journal, %.1f ms at 1M rows (ratio %.2f); "
                     "its statements by hand %.2f / %.2f ms\n",
                     kind == DbKind::File ? "SQLite" : "PostgreSQL", piccolo, milione, milione / piccolo,
                     manoPiccolo, manoMilione);
    }
}

// The chart both entities search: 300 accounts (a third of them customers'
// accounts, a third revenues moving the financial side) and 300 revenue chapters.
constexpr int kConti = 300;

void pianoDeiConti(db::Connection& c) {
    db::Transaction t(c);
    c.exec(u"DELETE FROM PianoDeiContiEP WHERE Mastro = 90"_s);
    c.exec(u"DELETE FROM PianoDeiContiF WHERE Tipo = 'E' AND Titolo = 90"_s);
    for (int i = 0; i < kConti; ++i) {
        const QString flagCF = i % 3 == 0 ? u"C"_s : QString();
        const QString flag = i % 3 == 1 ? u"R"_s : u"P"_s;
        c.exec(
            u"INSERT INTO PianoDeiContiEP (Mastro, Conto, Partita, Descrizione, Flag, FlagCF, FlMovFin, "
            u"Tipo) "
            u"VALUES (90, ?, ?, ?, ?, ?, ?, 'P')"_s,
            {1 + i / 100, 1 + i % 100, u"Conto "_s + QString::number(i), flag, flagCF, i % 3 == 1});
        c.exec(
            u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione) "
            u"VALUES ('E', 90, ?, ?, 1, ?)"_s,
            {1 + i / 100, 1 + i % 100, u"Capitolo "_s + QString::number(i)});
    }
    t.commit();
}

struct Scelta {
    const char* tipo;
    const char* flagCF;
    const char* flag;
    const char* tipoConto;
};
// The three look-ups as the window sets them at opening.
constexpr Scelta kScelte[] = {{"PdcEP", "C", "", ""}, {"PdcEP", "", "R", ""}, {"PdcF", "", "", "E"}};

// The median time of each pick (the list opened, its first row chosen) and of
// its statement by hand, summed over the three look-ups.
std::pair<double, double> scelte(const db::ConnectionOptions& o) {
    Globale::Run().cnAzienda = db::Connection::open(o);
    Globale::Run().AnnoCorrente = 2024;
    pianoDeiConti(*Globale::Run().cnAzienda);
    std::vector<double> finestra, mano;
    for (int giro = 0; giro < kGiri; ++giro) {
        double a = 0, b = 0;
        for (const Scelta& s : kScelte) {
            QElapsedTimer t;
            t.start();
            {
                frmRicerche f;
                f.ClearAll();
                f.FlagCF = QString::fromLatin1(s.flagCF);
                f.Flag = QString::fromLatin1(s.flag);
                f.Tipo = QString::fromLatin1(s.tipoConto);
                f.HelpTipo(QString::fromLatin1(s.tipo));
                f.show();
                QCoreApplication::processEvents();
                Grid* g = f.findChild<Grid*>(u"dbgRicerche"_s);
                if (!g || g->model().rowCount() == 0) return {-1, -1};
                f.Scegli(g->model().topRow(0));
            }
            a += double(t.nsecsElapsed()) / 1e6;
            t.restart();
            CampiRicerca c;
            c.FlagCF = QString::fromLatin1(s.flagCF);
            c.Flag = QString::fromLatin1(s.flag);
            c.Tipo = QString::fromLatin1(s.tipoConto);
            const IstruzioneRicerca i =
                claRicerche::Costruisci(*claRicerche::Tipo(QString::fromLatin1(s.tipo)), c, nullptr);
            db::Query q = Globale::Run().cnAzienda->query(i.select, i.binds);
            while (q.next()) benchmark::DoNotOptimize(q.text(0));
            b += double(t.nsecsElapsed()) / 1e6;
        }
        finestra.push_back(a);
        mano.push_back(b);
    }
    Globale::AzzeraRun();
    return {bench::mediana(finestra), bench::mediana(mano)};
}

void BM_SceltaContiQuote(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* vuoto = bench::entePerTipo<EnteVuoto>(kind, u"SorvaneBenchQuoteVuoto"_s, riempiVuoto);
    auto* grande = bench::giornale(kind);
    if (!vuoto || !grande) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    for (auto _ : state) {
        const auto [piccolo, manoPiccolo] = scelte(vuoto->opzioni);
        const auto [milione, manoMilione] = scelte(grande->opzioni);
        if (piccolo < 0 || milione < 0) return state.SkipWithError("a search list came out empty");
        state.counters["vuoto_ms"] = piccolo;
        state.counters["milione_ms"] = milione;
        state.counters["anni"] = milione / piccolo;
        state.counters["ratio"] = milione / manoMilione;
        std::fprintf(stderr,
                     "%s frmQuote look-up picks: %.2f ms with no journal, %.2f ms at 1M rows (ratio %.2f); "
                     "their statements by hand %.2f / %.2f ms (ratio at 1M %.2f)\n",
                     kind == DbKind::File ? "SQLite" : "PostgreSQL", piccolo, milione, milione / piccolo,
                     manoPiccolo, manoMilione, milione / manoMilione);
    }
}

}  // namespace

BENCHMARK(BM_SceltaContiQuote)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinestraQuote)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
