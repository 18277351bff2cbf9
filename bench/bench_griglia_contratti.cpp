// The contracts grid of the invoices window (GrigliaContratti: 2,000 contract
// lines of 2,000 customers, read, shown and their rows' rules applied) on an
// entity with 10,000 invoice rows and on one with 1,000,000 (25 years, each row
// tied to a contract), against its statement by hand: the default selection of
// the contracts counted, then its first page read in its order.
// Targets: flat with the years ("anni", 1M / 10k within 1.3) and within 2 times
// the statement ("ratio", at 1M). Both kinds; the median of the rounds.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/widgets/Grid.h"
#include "common/widgets/GridModel.h"
#include "inhouse/billing/QueryProposte.h"
#include "inhouse_window/widgets/GrigliaContratti.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGiri = 5;
constexpr int kContratti = 2000;

template <int Righe>
struct Fatture {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

template <int Righe>
void riempi(db::Connection& c) {
    db::Transaction t(c);
    c.exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione, CodIVA) VALUES ('MAN', "
        "'Manutenzione', 'M', '22')"_s);
    bench::tabellaNumeri(c, Righe);
    const QString contratti = u" FROM Numeri WHERE i < "_s + QString::number(kContratti);
    c.exec(
        u"INSERT INTO CliFor (Codice, RagSoc, Localita, PEC) SELECT i + 1, 'Cliente ' || i, 'Roma', "
        u"'c' || i || '@pec.it'"_s +
        contratti);
    c.exec(
        u"INSERT INTO Contratti (Id, CliFor, Progressivo, Contratto, Prestazione, Descrizione, Prezzo, "
        u"DataContratto, DataInizio, DataFine, FlISTAT) SELECT i + 1, i + 1, i + 1, 1, 'MAN', "
        u"'Manutenzione', "
        u"1200000, "_s +
        c.dialect().dateLiteral(QDate(2020, 1, 1)) + u", "_s + c.dialect().dateLiteral(QDate(2020, 1, 1)) +
        u", "_s + c.dialect().dateLiteral(QDate(2030, 12, 31)) + u", 0"_s + contratti);
    // Ten rows to an invoice, the invoices spread over 25 years.
    c.exec(
        u"INSERT INTO Ricevute (Anno, Tipo, IvaReg, NumReg, DataReg, CliFor) SELECT 2001 + i % 25, 'F', 1, "
        u"i + 1, "_s +
        c.dialect().dateLiteral(QDate(2010, 3, 1)) + u", 1 + i % "_s + QString::number(kContratti) +
        u" FROM Numeri WHERE i < "_s + QString::number(Righe / 10));
    c.exec(
        u"INSERT INTO RicevuteRighe (Progressivo, Anno, Tipo, IvaReg, NumReg, Descrizione, Importo, CodIVA, "
        u"ProgressivoContratto) SELECT i + 1, 2001 + (i / 10) % 25, 'F', 1, i / 10 + 1, 'Canone', 1200000, "
        u"'22', 1 + i % "_s +
        QString::number(kContratti) + u" FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
    c.exec(u"ANALYZE"_s);
}

// The median time of the grid's loading and of its statement's first page by hand.
std::pair<double, double> carica(benchmark::State& state, const db::ConnectionOptions* o) {
    if (!bench::apriEnte(state, o, 2025)) return {-1, -1};
    Globale::Ente().FlGestFendri = true;
    db::Connection& c = *Globale::Run().cnAzienda;
    std::vector<double> griglia, mano;
    GrigliaContratti g;
    g.show();
    for (int giro = 0; giro < kGiri; ++giro) {
        QElapsedTimer t;
        t.start();
        g.CaricaGrigliaContratti();
        QCoreApplication::processEvents();
        if (g.griglia()->model().rowCount() != kContratti) return {-1, -1};
        griglia.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        // By hand: the grid's default selection, counted, then its first page in its order.
        Interna::FiltriProposta f;
        f.Tipo.clear();
        const Interna::QueryContratti sel = Interna::ComponiQueryContratti(c, f, 2025, QDate(2025, 3, 1));
        benchmark::DoNotOptimize(
            c.scalarInt(u"SELECT COUNT(*) FROM (SELECT 1 AS x"_s + sel.Join + sel.Where + u") n"_s));
        db::Query q = c.query(sel.testo());
        for (int i = 0; i < 100 && q.next(); ++i) benchmark::DoNotOptimize(q.value(0));
        mano.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    Globale::AzzeraRun();
    return {bench::mediana(griglia), bench::mediana(mano)};
}

void BM_GrigliaContratti(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* piccolo =
        bench::entePerTipo<Fatture<10'000>>(kind, u"SorvaneBenchGrigliaContratti10k"_s, riempi<10'000>);
    auto* grande =
        bench::entePerTipo<Fatture<1'000'000>>(kind, u"SorvaneBenchGrigliaContratti1M"_s, riempi<1'000'000>);
    for (auto _ : state) {
        const auto [p, manoP] = carica(state, piccolo ? &piccolo->opzioni : nullptr);
        const auto [g, manoG] = carica(state, grande ? &grande->opzioni : nullptr);
        if (p < 0 || g < 0) return state.SkipWithError("the grid did not show every contract");
        state.counters["anni"] = g / p;
        state.counters["ratio"] = g / manoG;
        std::fprintf(stderr,
                     "%s contracts grid: %.1f ms at 10k invoice rows, %.1f ms at 1M (%.2f); its statement's "
                     "first page by hand %.2f / %.2f ms (ratio at 1M %.2f)\n",
                     kind == DbKind::File ? "SQLite" : "PostgreSQL", p, g, g / p, manoP, manoG, g / manoG);
    }
}

}  // namespace

BENCHMARK(BM_GrigliaContratti)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
