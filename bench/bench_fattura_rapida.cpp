// A received e-invoice of 1,000 lines loaded into the quick entry, headless, on
// both kinds: the document data, the lines merged into the detail, the VAT
// rows and the amounts computed (CaricaFatturaPA with CalcolaImporti). The
// lines name 10 financial accounts and 10 VAT codes: the load reads each once.
// Target: under 100 ms.

#include "bench/BenchServer.h"
#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "common/run/Seams.h"
#include "common/run/ServiziSottosistemi.h"
#include "einvoice/claFPA.h"
#include "quick_entry/DocumentoPNFatt.h"

#include <benchmark/benchmark.h>
#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

constexpr int kLinee = 1'000;
constexpr int kConti = 10;

struct EnteFattura {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

EnteFattura* ente(DbKind kind) {
    return bench::entePerTipo<EnteFattura>(kind, u"SorvaneBenchFatturaRapida"_s, [](db::Connection& c) {
        db::Transaction t(c);
        c.exec(
            u"INSERT INTO TabCausali (Codice, Descrizione, FlMovComp, FlMandato) VALUES ('FAT', 'Fattura', 1, 1)"_s);
        c.exec(u"INSERT INTO CliFor (Codice, RagSoc) VALUES (1, 'Alfa')"_s);
        for (int i = 1; i <= kConti; ++i) {
            c.exec(
                u"INSERT INTO PianoDeiContiF (Tipo, Titolo, Categoria, Capitolo, Voce, Descrizione, Natura) "
                u"VALUES ('U', 1, 2, ?, 0, 'Forniture', 'C')"_s,
                {i});
            c.exec(
                u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota, Indetraibile) VALUES "
                u"(?, 'Aliquota', 'N', ?, 0)"_s,
                {u"A%1"_s.arg(i - 1), 10000 * i});
        }
        t.commit();
        c.exec(u"ANALYZE"_s);
    });
}

// The invoice: one document, lines of 10.00 on new commitments spread over the
// accounts and the VAT codes, its VAT summary.
claFPA fattura() {
    claFPA f;
    f.IDFatturaPA = u"IT01234567890_00001"_s;
    f.Mittente_IN_CliFor = 1;
    claFPADocumento& d = f.Documenti.Item(f.Documenti.AddNew());
    d.TipoDocumento = u"TD01"_s;
    d.NumeroDocumento = u"F1"_s;
    d.DataDocumento = QDate(2024, 3, 1);
    Amount imposta;
    for (int i = 0; i < kLinee; ++i) {
        const int k = 1 + i % kConti;
        claFPADettaglio& l = d.Dettagli.Item(d.Dettagli.AddNew());
        l.PrezzoTotale = Amount::fromUnits(10);
        l.AliquotaIVA = Amount::fromUnits(k);
        const Amount iva = Amount::fromCents(10 * k);  // 10.00 at k %
        l.TotaleCalcolato = Amount::fromUnits(10) + iva;
        imposta += iva;
        l.IN_TipoImpAcc = u"I"_s;
        l.IN_flNuovo = true;
        l.IN_Conto = u"U 1.2.%1.0"_s.arg(k);
        l.IN_CodIva = u"A%1"_s.arg(k - 1);
    }
    claFPADettaglioIVA& v = d.DettagliIVA.Item(d.DettagliIVA.AddNew());
    v.ImponibileImporto = Amount::fromUnits(10 * kLinee);
    v.Imposta = imposta;
    v.Esigibilita = u"I"_s;
    return f;
}

void BM_CaricaFatturaPAPNFatt(benchmark::State& state) {
    EnteFattura* e = ente(DbKind(state.range(0)));
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return;
    Seams::setPrompt(std::make_unique<UnattendedPrompt>(UnattendedPrompt::Policy::DefaultButton));
    ScelteFatturaRicevuta s;
    s.flConferma = true;
    s.Causale = u"FAT"_s;
    s.DataReg = QDate(2024, 3, 10);
    s.FlIva = true;
    s.Descrizione = u"Fattura F1"_s;
    int righe = 0;
    for (auto _ : state) {
        state.PauseTiming();
        claFPA f = fattura();
        DocumentoPNFatt d;
        d.CodCausale = s.Causale;
        d.DataReg = u"10/03/2024"_s;
        d.FlIVA = d.Tot.FlIVA = true;
        d.CliFor = 1;
        (void)d.ImpostaCausale();
        state.ResumeTiming();
        if (!d.CaricaFatturaPA(f, s, false)) return state.SkipWithError("the invoice was not loaded");
        righe = d.ImpAcc.topRowCount();
    }
    state.counters["righe"] = righe;
}

}  // namespace

BENCHMARK(BM_CaricaFatturaPAPNFatt)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond);
