// The PagoPA window's first screen (made with its set-up, shown and its events
// run) on an entity with 10,000 debt positions and on one with 1,000,000:
// target flat with the positions (1M / 10k within 1.3). The first page of the
// positions read by hand (the statement a list of the first tab starts from) is
// given beside it. The median of each round's figures.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "pagopa_window/frmPagoPA.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGiri = 5;

template <int N>
struct EntePosizioni {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

void riempi(db::Connection& c, int n) {
    c.exec(
        u"INSERT INTO PagoPA (IdPagoPA, Tipo, Stato, DataReg, ProgressivoFlusso, Descrizione, NomeFile, "
        u"flWS) "
        u"VALUES (1, 'I', 'P', ?, 1, 'Quote', 'F1.INS.N001', 0)"_s,
        {QDate(2025, 2, 1).startOfDay()});
    bench::tabellaNumeri(c, n);
    c.exec(
        u"INSERT INTO PagoPaRighe (IdPagoPaRiga, IdPagoPA, IUV, NumeroAvviso, Importo, ImportoRiscosso, "
        u"Causale, CodiceFiscale, Denominazione, flRiscosso, flDaCancellare, flStornato, flPubblicato, "
        u"flInviato) SELECT i + 1, 1, '0125' || i, '30125' || i, 1000, 0, 'Quota', 'RSSMRA80A01H501U', "
        u"'Rossi Mario', 0, 0, 0, 1, 1 FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
}

// The median time of the first screen, and of the first page of positions by hand.
std::pair<double, double> primaSchermata(const db::ConnectionOptions& o) {
    Globale::Run().cnAzienda = db::Connection::open(o);
    Globale::Run().AnnoCorrente = 2025;
    Globale::Run().AziendaCorrente = 1;
    db::Connection& c = *Globale::Run().cnAzienda;
    std::vector<double> finestra, mano;
    for (int giro = 0; giro < kGiri; ++giro) {
        QElapsedTimer t;
        t.start();
        {
            frmPagoPA f;
            f.CreaAutorizzazione = [] { return claAutorizzazione(); };
            f.show();
            QCoreApplication::processEvents();
        }
        finestra.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        db::Query q = c.query(
            u"SELECT IdPagoPaRiga, IUV, NumeroAvviso, Importo, Denominazione FROM PagoPaRighe ORDER BY "
            u"IdPagoPaRiga DESC LIMIT 100"_s);
        while (q.next()) benchmark::DoNotOptimize(q.text(1));
        mano.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    Globale::AzzeraRun();
    return {bench::mediana(finestra), bench::mediana(mano)};
}

void BM_FinestraPagoPA(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    // The window's set-up asks nothing of anybody here.
    Seams::setPrompt(
        std::make_unique<UnattendedPrompt>(UnattendedPrompt::Policy::DefaultButton, [](const QString&) {}));
    auto* piccolo = bench::entePerTipo<EntePosizioni<10'000>>(kind, u"SorvaneBenchPagoPA10k"_s,
                                                              [](db::Connection& c) { riempi(c, 10'000); });
    auto* grande = bench::entePerTipo<EntePosizioni<1'000'000>>(
        kind, u"SorvaneBenchPagoPA1M"_s, [](db::Connection& c) { riempi(c, 1'000'000); });
    if (!piccolo || !grande) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    for (auto _ : state) {
        const auto [diecimila, manoPiccolo] = primaSchermata(piccolo->opzioni);
        const auto [milione, manoMilione] = primaSchermata(grande->opzioni);
        state.counters["10k_ms"] = diecimila;
        state.counters["1M_ms"] = milione;
        state.counters["ratio"] = milione / diecimila;
        std::fprintf(stderr,
                     "%s frmPagoPA first screen: %.1f ms at 10,000 positions, %.1f ms at 1,000,000 (ratio "
                     "%.2f); the first page of positions by hand %.2f / %.2f ms\n",
                     kind == DbKind::File ? "SQLite" : "PostgreSQL", diecimila, milione, milione / diecimila,
                     manoPiccolo, manoMilione);
    }
    Seams::setPrompt(nullptr);
}

}  // namespace

BENCHMARK(BM_FinestraPagoPA)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
