// The ERP batch-input export of a month's invoices, both kinds: 2,000 invoices
// (each with its customer) within 12 times 200 (linear growth). Each round
// writes the files anew; the figure is the median of the rounds' ratios.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "bench/PartitaIva.h"
#include "body/claEnte.h"
#include "common/run/RunState.h"
#include "common/run/Settings.h"
#include "common/testing/ScriptedPrompt.h"
#include "inhouse/ServiziInternaRegistrati.h"
#include "inhouse/billing/claFendriFatt.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Turns a decimal literal into an Amount ready to be bound. The parse result is used without a
// test, so the text must be a valid number with a point as decimal separator.
QVariant e(const char* t) {
    return QVariant::fromValue(*Amount::parseC(QString::fromLatin1(t)));
}

// 2,000 customers; 200 invoices in March, one each for the first 200, and 2,000
// in April, one each; every invoice one line of 100.00 at 22%.
void riempi(db::Connection& c) {
    // Everything goes in under one transaction: thousands of inserts share a single commit, and a
    // failure leaves no half-filled archive.
    db::Transaction t(c);
    c.exec(u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, Aliquota) VALUES ('22', 'Iva 22%', 'N', ?)"_s,
           {e("22")});
    c.exec(u"INSERT INTO TabPag (Codice, Descrizione) VALUES ('BB30', 'Bonifico')"_s);
    c.exec(
        u"INSERT INTO TabPagSca (Codice, Riga, TipSca, Giorni, PercRata, PercIVA) VALUES ('BB30', 1, 0, 30, ?, ?)"_s,
        {e("100"), e("100")});
    c.exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione, DatiFPA) "
        u"VALUES ('PRE', 'Prestazione', 'P', '<BBSEG.KOSTL>1234567890')"_s);
    db::RecordWriter cli(c, u"CliFor"_s), doc(c, u"Ricevute"_s), riga(c, u"RicevuteRighe"_s);
    // Runs on across both months, so numbers are unique within register 4. Customer 1 gets 1 for
    // March and 2 for April, customer 200 gets 399 and 400, customer 201 only 401, and the last
    // invoice is 2200.
    int numero = 0;
    for (int i = 1; i <= 2000; ++i) {
        const QString piva = bench::partitaIva(1000 + i);
        cli.set(u"Codice"_s, i)
            .set(u"RagSoc"_s, u"Studio %1"_s.arg(i))
            .set(u"Provincia"_s, u"PV"_s)
            .set(u"Piva"_s, piva)
            .set(u"CodFisc"_s, piva)
            .set(u"Indirizzo"_s, u"Via Roma 1"_s)
            .set(u"Localita"_s, u"Pavia"_s)
            .set(u"CodPag"_s, u"BB30"_s)
            .insert();
        for (int mese : {3, 4}) {
            // Makes March the small month: only the first 200 customers have an invoice there,
            // against 2,000 in April, the tenfold step being measured.
            if (mese == 3 && i > 200) continue;
            ++numero;
            // The header totals must agree with the single line written below: 100 taxable plus 22
            // of VAT makes 122.
            doc.set(u"Anno"_s, 2025)
                .set(u"Tipo"_s, u"F"_s)
                .set(u"IvaReg"_s, 4)
                .set(u"NumReg"_s, numero)
                .set(u"DataReg"_s, QDateTime(QDate(2025, mese, 10), QTime(0, 0)))
                .set(u"CliFor"_s, i)
                .set(u"CodFisc"_s, piva)
                .set(u"Piva"_s, piva)
                .set(u"CodPag"_s, u"BB30"_s)
                .set(u"Totale"_s, e("122"))
                .set(u"Imponibile"_s, e("100"))
                .set(u"ImportoIVA"_s, e("22"))
                .insert();
            riga.set(u"Anno"_s, 2025)
                .set(u"Tipo"_s, u"F"_s)
                .set(u"IvaReg"_s, 4)
                .set(u"NumReg"_s, numero)
                .set(u"Codice"_s, u"PRE"_s)
                .set(u"Descrizione"_s, u"Assistenza"_s)
                .set(u"CodIVA"_s, u"22"_s)
                .set(u"Importo"_s, e("100"))
                .insert();
        }
    }
    t.commit();
    // Run after the commit, so the planner's statistics describe the complete tables on both kinds
    // of database.
    c.exec(u"ANALYZE"_s);
}

// The directory is deleted with this object, so a database kept in it lasts only as long as the
// archive does.
struct Archivio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// Rounds are looped inside a single iteration. When no archive is available a null pointer is
// passed on and the function ends before the settings are touched.
void BM_EsportaSap(benchmark::State& state) {
    Archivio* a = bench::entePerTipo<Archivio>(DbKind(state.range(0)), u"SorvaneBenchEsportaSap"_s, riempi);
    if (!bench::apriEnte(state, a ? &a->opzioni : nullptr, 2025)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    RegistraServiziInterna();
    Globale::Ente().FlGestFendri = true;
    QTemporaryDir cartella;
    Impostazioni::scrivi(u"Interna"_s, u"CartellaSap"_s, cartella.path());
    UseScriptedPrompt prompt;
    auto esporta = [&](int mese) {
        // The answers are queued before each export, as no user is there to reply to its
        // questions.
        for (int i = 0; i < 3; ++i) prompt->answer(Answer::Yes);
        // Built before the timer starts, so only the export itself is measured. Both months use
        // days 1 to 28, which include the 10th, the date of all the invoices.
        claFendriFatt f(&c);
        QElapsedTimer t;
        t.start();
        (void)f.EsportaSap(QDate(2025, mese, 1), QDate(2025, mese, 28));
        return double(t.nsecsElapsed()) / 1e6;
    };
    std::vector<double> crescita;
    double ms = 0;
    for (auto _ : state) {
        for (int giro = 0; giro < 3; ++giro) {
            const double p = esporta(3);
            const double g = esporta(4);
            // The outcome is read from the last message shown, not from the return value, which is
            // dropped. On failure the error carries the final 400 characters of the messages.
            if (!prompt->last().startsWith(u"Esportazione completata"_s))
                return state.SkipWithError(prompt->texts().join(u"|"_s).right(400).toStdString().c_str());
            crescita.push_back(g / p);
            // Overwritten in each round, so the millisecond counter shows the last April export,
            // while the growth counter is a median.
            ms = g;
        }
    }
    Impostazioni::scrivi(u"Interna"_s, u"CartellaSap"_s, QString());
    state.counters["ratio_10x_median"] = bench::mediana(crescita);
    state.counters["ours_2000_ms"] = ms;
}

}  // namespace

// One iteration is enough, since the three rounds are inside the function; more would only repeat
// them.
BENCHMARK(BM_EsportaSap)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
