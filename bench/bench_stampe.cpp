// A print job against the glue it replaced, both kinds in one run: the
// payment-order layout over 1,000 orders exported to PDF through the job
// routine (target: within 1.1 times), and the same layout opened as the current
// report, given the same selection and exported by hand.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/render/ReportRenderer.h"
#include "common/report/NomiLayout.h"
#include "common/report/Report.h"
#include "common/run/RunState.h"
#include "common/widgets/EseguiStampa.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <QDir>
#include <QTemporaryDir>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr int kOrdini = 1000;

// The temporary folder is kept next to the options because it has to exist for as long as the
// entity is in use.
struct Ente {
    QTemporaryDir dir;
    db::ConnectionOptions o;
};

// The entity of a kind with 1,000 one-row payment orders; null without a server.
Ente* ente(DbKind kind) {
    static std::map<int, Ente*> fatti;
    // A reference into the map, so the assignment at the end of the function is what stores the
    // entity for later calls. If no server is found the entry stays null and the next call tries
    // again.
    Ente*& e = fatti[int(kind)];
    if (e) return e;
    auto* nuovo = new Ente;
    const auto o = bench::nuovoEnte(kind, nuovo->dir.path(), u"SorvaneBenchStampe"_s);
    if (!o) return nullptr;
    nuovo->o = *o;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, nuovo->o);
    {
        auto c = db::Connection::open(nuovo->o);
        // One transaction around all 2,000 inserts avoids a commit for each of them.
        db::Transaction t(*c);
        for (int i = 1; i <= kOrdini; ++i) {
            c->exec(
                u"INSERT INTO Mandati (Anno, Serie, NumReg, DataReg, Descrizione, Mastro, Conto, Partita, "
                u"FlChiuso, FlGiroConto) VALUES (2024, 1, ?, ?, ?, 1, 1, 1, 0, 1)"_s,
                {i, QDate(2024, 6, 1), u"Pagamento "_s + QString::number(i)});
            c->exec(u"INSERT INTO MandatiRighe (Anno, Serie, NumReg, Importo) VALUES (2024, 1, ?, ?)"_s,
                    {i, QVariant::fromValue(Amount::fromUnits(1000000 + i))});
        }
        t.commit();
    }
    // Stored only after the commit, so an exception while filling never leaves a half-filled
    // entity to be reused.
    e = nuovo;
    return e;
}

// Points the global run state to the entity of the requested kind. On false the run is already
// marked as skipped and the caller returns at once.
bool apri(benchmark::State& state) {
    Ente* e = ente(DbKind(state.range(0)));
    if (!e) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    RunState& r = Globale::Run();
    r.cnAzienda = db::Connection::open(e->o);
    r.AnnoCorrente = 2024;
    r.UtenteCorrente.Nome = u"bench"_s;
    r.CartellaReport = e->dir.path() + u"/Reports/"_s;  // empty: the shipped layout
    return true;
}

void BM_StampaLavoro(benchmark::State& state) {
    if (!apri(state)) return;
    const QString file = QDir::temp().filePath(u"sorvane_bench_lavoro.pdf"_s);
    LavoroStampa l;
    l.layout = NomiLayout::Mandati;
    // Must select the same orders as the selection text in BM_StampaAMano, or the two times are
    // not comparable. Year 2024 and series 1 cover all 1,000 orders.
    l.filtri = {{u"Mandati.Anno"_s, 2024}, {u"Mandati.Serie"_s, 1}};
    for (auto _ : state) {
        const Stampe::EsitoStampa esito = Stampe::EseguiStampa(l, Stampe::Destinazione::Pdf, file);
        if (!esito.eseguita) return state.SkipWithError("print job refused");
        benchmark::DoNotOptimize(esito.pagine.pages);
    }
    QFile::remove(file);
    // Clears what apri has set, so the next benchmark starts from its own call to apri.
    Globale::AzzeraRun();
}

void BM_StampaAMano(benchmark::State& state) {
    if (!apri(state)) return;
    const QString file = QDir::temp().filePath(u"sorvane_bench_mano.pdf"_s);
    for (auto _ : state) {
        // Needed as an argument of PercorsoReport; its value is not used here.
        bool personalizzato = false;
        report::Report& r =
            Globale::ApriReportCorrente(Globale::PercorsoReport(NomiLayout::Mandati, personalizzato));
        // The selection and the tables have to be set before the export, which is the step that
        // produces the pages.
        r.setSelection(u"{Mandati.Anno} = 2024 AND {Mandati.Serie} = 1"_s);
        Globale::ImpostaTabelleReport();
        benchmark::DoNotOptimize(report::EsportaPdf(r, file).pages);
    }
    // The current report belongs to the global state, so it is closed before AzzeraRun resets the
    // run.
    Globale::ChiudiReportCorrente();
    QFile::remove(file);
    Globale::AzzeraRun();
}

}  // namespace

BENCHMARK(BM_StampaLavoro)->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StampaAMano)->Arg(int(DbKind::File))->Arg(int(DbKind::Server))->Unit(benchmark::kMillisecond);
