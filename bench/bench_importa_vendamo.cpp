// The fees pass of the member-register service: 300 and 3,000 fees of as many
// members served by the loopback peer, read into an empty registry (every
// member created by the client, its fee into the fee work set), against the
// client's same reads (the fees, the members in one page) and the same
// look-ups and CliFor rows written by hand with prepared statements: targets
// linear in the fees (10 times the fees within 12 times the time) and within 3
// times the work by hand. The median of each round's figures, the sides run in
// turn; the registry is emptied between them.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "fees/ImportaVendamo.h"
#include "fees/InsiemeQuote.h"
#include "parties/claVendamo.h"
#include "parties/tests/PeerVendamo.h"
#include "shell/claAbilitazioni.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kGiri = 3;

template <int N>
struct EnteServizio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

void nulla(db::Connection&) {}

class SempreSi : public Prompt {
  protected:
    Answer ask(const QString&, Buttons b, Icon, const QString&, std::optional<Answer>) override {
        return b == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }
    std::optional<QString> askText(const QString&, const QString&, const QString&, bool) override {
        return std::nullopt;
    }
};

template <int N>
void importa(benchmark::State& state) {
    const DbKind kind = DbKind(state.range(0));
    auto* e = bench::entePerTipo<EnteServizio<N>>(kind, u"SorvaneBenchVendamo"_s + QString::number(N), nulla);
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    prova::PeerVendamo peer;
    prova::InstallazioneVendamo installazione(peer);
    installazione.indirizzi(1);
    Globale::Ente().CodFisc = u"80012345678"_s;
    Seams::setPrompt(std::make_unique<SempreSi>());
    if (!claAbilitazioni().ScriviParametro(u"Vendamo"_s, u"1"_s, u"<IdEnte>E42<EndPoint>1"_s))
        return state.SkipWithError("no parameter");
    {
        claVendamo v;
        v.IdEnte = u"E42"_s;
        v.WsEndPoint = 1;
        v.WsUser = u"utente"_s;
        v.WsPassword = u"segreta"_s;
        if (!v.AggiornaCredenziali()) return state.SkipWithError("no credentials");
    }
    std::string membri = R"({"Data":{"Pages":1,"Items":[)", quote = R"({"Data":{"QuoteInstalments":[)";
    for (int i = 1; i <= N; ++i) {
        const std::string id = std::to_string(1000 + i), cf = "CF" + std::string(14 - id.size(), '0') + id;
        if (i > 1) membri += ',', quote += ',';
        membri +=
            R"({"RegistryId":)" + id +
            R"(,"RegistryCategory":"Professionisti","RegistryStatus":"SUBSCRIBED","PersonalData":{"PhysicalPerson":{"GeneralData":{"LastName":"Socio","Name":")" +
            id + R"(","FiscalCode":")" + cf + R"("}}}})";
        quote +=
            R"({"Id":)" + std::to_string(i) +
            R"(,"Year":2024,"Description":"Quota 2024","TotalAmount":120,"AgencyAmount":100,"CouncilAmount":20,"AdditionalAmount":0,"PaymentContribution":"Contributo annuale","RegistryId":)" +
            id + R"(,"RegistryFiscalCode":")" + cf + R"("})";
    }
    membri += "]}}";
    quote += R"(],"LatePayments":[]}})";
    peer.imposta("GET /registries", 200, membri);
    peer.imposta("GET /quotes", 200, quote);
    OpzioniImportaVendamo o;
    o.Albo = o.Quote = o.QuotaCN = true;
    o.Anno = 2024;
    std::vector<double> run, mano, rapporti;
    for (auto _ : state) {
        for (int giro = 0; giro < kGiri; ++giro) {
            c.exec(u"DELETE FROM CliFor"_s);
            QElapsedTimer t;
            t.start();
            InsiemeQuote q;
            claVendamo ws;
            ImportazioneVendamo i(q, ws, o);
            if (!i.ImportaQuoteVendamo() || q.Conta() != N) return state.SkipWithError("wrong import");
            const double a = double(t.nsecsElapsed()) / 1e6;
            c.exec(u"DELETE FROM CliFor"_s);
            t.restart();
            // By hand: the client's reads, then per fee its member found, a look-up
            // by key and by fiscal code, the record inserted, the fee's key looked up.
            claVendamo v;
            v.CFEnte = Globale::Ente().CodFisc;
            if (!v.CaricaQuoteWS(2024, 1, 1, 0, 0, -100, 0, {}, {}, {}, 1))
                return state.SkipWithError("fees");
            const int n = v.CountQ;
            v.PageSize = 50000;
            if (!v.CaricaAnagraficheWS(1, 1)) return state.SkipWithError("members");
            for (int k = 1; k <= n; ++k) {
                if (!v.CaricaQuotaJson(false, k) || !v.CaricaAnagraficaJson(0, v.Quota.IdAnagrafica))
                    return state.SkipWithError("record");
                const QString chiave = u"Vendm<ID>"_s + QString::number(v.Anagrafica.ID);
                benchmark::DoNotOptimize(
                    c.scalar(u"SELECT Codice FROM CliFor WHERE Travaso = ?"_s, {chiave}));
                benchmark::DoNotOptimize(
                    c.scalar(u"SELECT Codice FROM CliFor WHERE CodFisc = ?"_s, {v.Anagrafica.CodiceFiscale}));
                db::Transaction tx(c);
                c.exec(
                    u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, Travaso, FlPersonaFisica, FlIscrittoAlbo) "
                    u"VALUES (?, ?, ?, ?, 1, 1)"_s,
                    {k, v.Anagrafica.Denominazione, v.Anagrafica.CodiceFiscale, chiave});
                tx.commit();
                benchmark::DoNotOptimize(
                    c.scalar(u"SELECT NumReg FROM AccertamentiRighe WHERE Anno = 2024 AND Travaso = ?"_s,
                             {v.Quota.Travaso}));
            }
            const double b = double(t.nsecsElapsed()) / 1e6;
            run.push_back(a);
            mano.push_back(b);
            rapporti.push_back(a / b);
        }
    }
    state.counters["importa_ms"] = bench::mediana(run);
    state.counters["mano_ms"] = bench::mediana(mano);
    state.counters["ratio"] = bench::mediana(rapporti);
    std::fprintf(stderr, "ImportaVendamo %s %d fees: import %.1f ms, by hand %.1f ms, ratio %.2f\n",
                 kind == DbKind::File ? "SQLite" : "PostgreSQL", N, bench::mediana(run), bench::mediana(mano),
                 bench::mediana(rapporti));
    Seams::setPrompt(nullptr);
    c.exec(u"DELETE FROM CliFor"_s);
    Globale::AzzeraRun();
}

void BM_ImportaVendamo300(benchmark::State& state) {
    importa<300>(state);
}
void BM_ImportaVendamo3000(benchmark::State& state) {
    importa<3'000>(state);
}

}  // namespace

BENCHMARK(BM_ImportaVendamo300)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportaVendamo3000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
