// The due-date register's two listings at the screen, over a journal of 55,000
// entries (2,500 and 250,000 for the growth: 10,000 and 1,000,000 journal rows) of
// three years on 2,000 parties:
// - the open-item listing (CaricaScadenzario) over two due dates an entry (at
//   55,000 entries 110,000 due dates, 100,000 of them open);
// - the payment listing (CaricaPagamenti) over the documents (50,000 of 55,000
//   entries), each with its party row to be paid, two thirds of them still open.
// Each listing loaded again (its first page read, its rows prepared with the party
// names) against its band's own statement reading its first 128 rows; then, off
// that clock, the count and the total that follow the first screen. The target:
// the first screen within 2 times the statement ("ratio"), on both kinds, and the
// first screen of 250,000 entries within 1.3 times that of 2,500 (flat with the
// year). The rows start collapsed: child rows are read only when a parent is
// expanded.
// Arguments: kind, listing (0 open items, 1 payments), entries.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEsercizio.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/widgets/Grid.h"
#include "ledgers/Scadenzario.h"
#include "ledgers/frmEC.h"

#include <benchmark/benchmark.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr int kSoggetti = 2'000;

struct Giornale {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Entries 0 .. 54,999: two due dates each (the entries i % 11 = 0 closed), four
// rows each, the second the party's row to be paid; entries i % 11 = 5 are
// withholding payments ("RT"), the others documents: 50,000. A third of the
// documents unpaid, a third paid in part, a third paid in full.
void riempi(db::Connection& c, int registrazioni) {
    const Dialect& d = c.dialect();
    db::Transaction t(c);
    bench::tabellaNumeri(c, registrazioni * 4);
    const QString n = QString::number(registrazioni);
    c.exec(u"INSERT INTO CliFor (Codice, RagSoc) SELECT i + 1, 'Soggetto ' || i FROM Numeri WHERE i < "_s +
           QString::number(kSoggetti));
    const QString dataReg = d.addDays(d.dateLiteral(QDate(2023, 1, 1)), u"(i * 3) % 1095"_s);
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, Descrizione, CliFor, NumDoc, DataDoc, TotDoc, "
        u"TotIVA, TotPag, FlSplitPayment, Causale, DataSca) SELECT 2023 + ((i * 3) % 1095) / 365, i + 1, "_s +
        dataReg + u", 'Documento', 1 + i % "_s + QString::number(kSoggetti) + u", 'F' || i, "_s + dataReg +
        u", 1220000 + 10000 * (i % 97), 220000, CASE i % 3 WHEN 0 THEN NULL WHEN 1 THEN 500000 ELSE 1220000 "
        u"+ "
        u"10000 * (i % 97) END, 0, CASE WHEN i % 11 = 5 THEN 'RT' ELSE NULL END, "_s +
        d.addDays(dataReg, u"30"_s) + u" FROM Numeri WHERE i < "_s + n);
    c.exec(
        u"INSERT INTO PrimaNotaScad (Anno, NumReg, CliFor, Partita, DataSca, Importo, Segno, FlChiuso, "
        u"CodChiuso) SELECT 2023 + (((i / 2) * 3) % 1095) / 365, i / 2 + 1, 1 + (i / 2) % "_s +
        QString::number(kSoggetti) + u", i / 2 + 1, "_s +
        d.addDays(d.dateLiteral(QDate(2023, 1, 1)), u"((i / 2) * 3) % 1095 + 30 * (1 + i % 2)"_s) +
        u", 610000, CASE WHEN i % 4 < 2 THEN 'A' ELSE 'D' END, CASE WHEN (i / 2) % 11 = 0 THEN 1 ELSE 0 END, "
        u"CASE WHEN (i / 2) % 11 = 0 THEN i / 2 + 1 ELSE 0 END FROM Numeri WHERE i < "_s +
        QString::number(registrazioni * 2));
    c.exec(
        u"INSERT INTO PrimaNotaRighe (Anno, NumReg, Riga, Mastro, Conto, Partita, CliFor, Segno, Importo, "
        u"FlagPag) SELECT 2023 + (((i / 4) * 3) % 1095) / 365, i / 4 + 1, i % 4 + 1, 1 + i % 4, 1, 1, CASE "
        u"WHEN i % 4 = 1 THEN 1 + (i / 4) % "_s +
        QString::number(kSoggetti) +
        u" ELSE NULL END, CASE WHEN i % 4 = 1 THEN 'A' ELSE 'D' END, 400000, CASE WHEN i % 4 = 1 THEN 'A' "
        u"ELSE NULL END FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

Giornale* giornale(DbKind kind, int registrazioni) {
    static std::map<std::pair<int, int>, Giornale*> fatti;
    Giornale*& g = fatti[{int(kind), registrazioni}];
    if (g) return g;
    auto* nuovo = new Giornale;
    const auto o = bench::nuovoEnte(kind, nuovo->dir.path(),
                                    u"SorvaneBenchElenchiScadenze"_s + QString::number(registrazioni));
    if (!o) {
        delete nuovo;
        return nullptr;
    }
    nuovo->opzioni = *o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, nuovo->opzioni);
    auto c = db::Connection::open(nuovo->opzioni);
    riempi(*c, registrazioni);
    if (kind == DbKind::Server)
        for (const char* t : {"PrimaNotaTesta", "PrimaNotaRighe", "PrimaNotaScad", "CliFor"})
            c->exec(u"VACUUM ANALYZE "_s + QLatin1StringView(t));
    else
        c->exec(u"ANALYZE"_s);
    g = nuovo;
    return g;
}

using bench::mediana;

double millisecondi(const QElapsedTimer& t) {
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_ElencoScadenzario(benchmark::State& state) {
    const auto kind = DbKind(state.range(0));
    const bool pagamenti = state.range(1) == 1;
    Giornale* g = giornale(kind, int(state.range(2)));
    if (!g) return state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
    RunState& run = Globale::Run();
    run.cnAzienda = db::Connection::open(g->opzioni);
    run.AnnoCorrente = 2025;
    Globale::Esercizio().GestEC = !pagamenti;
    Globale::Esercizio().GestPag = pagamenti;
    frmEC f;
    f.resize(1200, 700);
    f.show();
    Grid& griglia = *f.findChild<Grid*>(u"dbgPN"_s);
    const Scadenzario::Filtro filtro;
    const GridBand banda =
        (pagamenti ? Scadenzario::BandePagamenti(filtro) : Scadenzario::BandeScadenzario(filtro)).first();
    // The band's statement, its first 128 rows read, on a connection of its own
    // (wrapped, as its order names the select's output columns).
    const QString sql =
        u"SELECT * FROM ("_s + banda.select + u") b ORDER BY "_s + banda.orderBy + u" LIMIT 128"_s;
    auto propria = db::Connection::open(g->opzioni);
    auto istruzione = [&] {
        QElapsedTimer t;
        t.start();
        db::Query righe = propria->query(sql, banda.binds);
        int letti = 0;
        for (; righe.next(); ++letti)
            for (int k = 0; k < righe.columnCount(); ++k) benchmark::DoNotOptimize(righe.value(k));
        const double ms = millisecondi(t);
        if (letti != 128) state.SkipWithError("first screen short");
        return ms;
    };
    // The listing loaded again up to its first screen; then the count and the
    // total, which the window reads once the first screen is shown.
    double conteggio = 0;
    auto elenco = [&] {
        QElapsedTimer t;
        t.start();
        if (pagamenti)
            f.CaricaPagamenti();
        else
            f.CaricaScadenzario();
        for (int i = 0; i < 128; ++i)
            benchmark::DoNotOptimize(griglia.model().topRow(i).value(u"DesCliFor"_s));
        const double ms = millisecondi(t);
        QElapsedTimer c;
        c.start();
        while (griglia.caption().isEmpty() && c.elapsed() < 60'000) QCoreApplication::processEvents();
        conteggio = millisecondi(c);
        return ms;
    };
    (void)istruzione();
    (void)elenco();
    std::vector<double> piana, finestra, contati, rapporti;
    const int giri = std::max(11, qEnvironmentVariableIntValue("SORVANE_BENCH_GIRI"));
    for (auto _ : state)
        for (int giro = 0; giro < giri; ++giro) {
            piana.push_back(istruzione());
            finestra.push_back(elenco());
            contati.push_back(conteggio);
            rapporti.push_back(finestra.back() / piana.back());
        }
    const double p = mediana(piana), w = mediana(finestra), n = mediana(contati), r = mediana(rapporti);
    state.counters["istruzione_ms"] = p;
    state.counters["elenco_ms"] = w;
    state.counters["conteggio_ms"] = n;
    state.counters["ratio"] = r;
    std::fprintf(
        stderr,
        "%s %s, %lld entries: first screen %.2f ms, statement 128 rows %.2f ms: %.2fx; count+total %.2f ms "
        "(%s)\n",
        kind == DbKind::File ? "SQLite" : "PostgreSQL", pagamenti ? "CaricaPagamenti" : "CaricaScadenzario",
        static_cast<long long>(state.range(2)), w, p, r, n, qPrintable(griglia.caption()));
    f.close();
    run.cnAzienda.reset();
}
BENCHMARK(BM_ElencoScadenzario)
    ->ArgsProduct({{0, 1}, {0, 1}, {55'000, 2'500, 250'000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
