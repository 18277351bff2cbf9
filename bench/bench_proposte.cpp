// The renewal letters and the payment reminders, both kinds. Building the
// letters (no sending): 2,000 chosen rows within 12 times 200 (linear growth).
// The reminders import: a sheet of 5,000 rows within 12 times one of 500, and
// within 3 times reading the sheet with the workbook reader plus the same bound
// UPDATEs written by hand. The figures are the medians of the rounds.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "common/excel/LettoreExcel.h"
#include "common/run/RunState.h"
#include "common/testing/ScriptedPrompt.h"
#include "imports/tests/FoglioProva.h"
#include "inhouse/billing/ProposteRinnovo.h"
#include "inhouse/billing/SollecitiExcel.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kClienti = 1000;  // two contracts each: 2,000 rows
// The invoices are numbered from 1 to this value, and the large sheet names them all. The small
// sheet names the first tenth, 500.
constexpr int kFatture = 5000;

// Loads everything in one transaction and updates the planner's statistics after the commit. The
// numbering chosen here is relied on by lettere() and foglio(), so a change to it must be carried
// over to them.
void riempi(db::Connection& c) {
    db::Transaction t(c);
    c.exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES ('MAN', 'Canone', 'M')"_s);
    c.exec(
        u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES ('FPA', 'FattPA', 'F')"_s);
    // One writer per table serves all its rows. Each row sets all of its fields again before
    // insert(), so no value depends on what the previous row left.
    db::RecordWriter cli(c, u"CliFor"_s), con(c, u"Contratti"_s), ric(c, u"Ricevute"_s);
    int progressivo = 0;
    for (int i = 1; i <= kClienti; ++i) {
        cli.set(u"Codice"_s, i).set(u"RagSoc"_s, u"Ente %1"_s.arg(i)).set(u"Localita"_s, u"Roma"_s).insert();
        for (const QString& p : {u"MAN"_s, u"FPA"_s}) {
            // The number runs on across customers instead of starting again at 1: customer i gets
            // 2i - 1 for MAN and 2i for FPA. The first 200 numbers are therefore both contracts of
            // customers 1 to 100.
            ++progressivo;
            con.set(u"CliFor"_s, i)
                .set(u"Progressivo"_s, progressivo)
                .set(u"Contratto"_s, 1)
                .set(u"Prestazione"_s, p)
                .set(u"Descrizione"_s, p + u" %1"_s.arg(i))
                .set(u"Prezzo"_s, QVariant::fromValue(Amount::fromUnits(100)))
                .set(u"PropPrezzo1"_s, QVariant::fromValue(Amount::fromUnits(103)))
                .set(u"PropPrezzo2"_s, QVariant::fromValue(Amount::fromUnits(101)))
                .set(u"DataInizio"_s, QDate(2024, 7, 1))
                .set(u"DataFine"_s, QDate(2025, 6, 30))
                .insert();
        }
    }
    // Invoice n belongs to customer 1 + n % 1000 and is dated n % 300 days after 1 January, which
    // stays within 2025. foglio() repeats both formulas so that its rows agree with these: invoice
    // 7 is of customer 8, dated 8 January.
    for (int n = 1; n <= kFatture; ++n)
        ric.set(u"Anno"_s, 2025)
            .set(u"Tipo"_s, u"F"_s)
            .set(u"IvaReg"_s, 3)
            .set(u"NumReg"_s, n)
            .set(u"DataReg"_s, QDate(2025, 1, 1).addDays(n % 300))
            .set(u"CliFor"_s, 1 + n % kClienti)
            .set(u"SollecitoImporto"_s, QVariant::fromValue(Amount()))
            .insert();
    t.commit();
    c.exec(u"ANALYZE"_s);
}

// Both benchmarks ask for this type under the same name and with the same filling. The paths in
// fogli stay empty until BM_ImportaSolleciti writes the sheets into dir, which removes them when
// it is destroyed.
struct Archivio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
    QString fogli[2];
};

// Returns the milliseconds spent building the letters for rows 1 to righe, or -1 when the letters
// are not one per customer. righe must be even, since each customer has two rows.
double lettere(db::Connection& c, int righe) {
    UseScriptedPrompt prompt;
    // The script is made anew at each call, so every run meets the same two answers in the same
    // order.
    prompt->answer(Answer::Ok).answer(Answer::Yes);
    ParametriProposta p;
    p.Tipo = u"P"_s;
    p.ParamTag = u"<Punto1>a</Punto1><Punto3>b</Punto3><Piede2>c</Piede2>"_s;
    p.TestEmail = u"prove@example.it"_s;
    QVector<RigaProposta> v;
    for (int i = 1; i <= righe; ++i) v.push_back({i, true});
    ProposteFendri f(c);
    int fatte = 0;
    // The sending step is replaced by a counter that reports success, so no letter leaves and the
    // time is that of building them.
    f.Invia = [&](int, const QString&, const QString&, const QString&, QString&) {
        ++fatte;
        return true;
    };
    // The clock starts after the rows and parameters are ready, leaving only the building in the
    // figure.
    QElapsedTimer t;
    t.start();
    (void)f.InviaPropostaMultiplaFendri(v, p);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // Two contracts of one customer go into one letter: 200 rows must give 100 letters, and 2,000
    // rows 1,000.
    return fatte == righe / 2 ? ms : -1;
}

void BM_CostruisciProposte(benchmark::State& state) {
    Archivio* a = bench::entePerTipo<Archivio>(DbKind(state.range(0)), u"SorvaneBenchProposte"_s, riempi);
    if (!bench::apriEnte(state, a ? &a->opzioni : nullptr, 2025)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    Globale::Ente().FlGestFendri = true;
    std::vector<double> crescita;
    double ms = 0;
    for (auto _ : state) {
        // Three rounds give three ratios, and their median drops a single round disturbed by other
        // load.
        for (int giro = 0; giro < 3; ++giro) {
            // 200 rows here against 2,000 on the next line. With linear growth the ratio is near
            // 10.
            const double piccolo = lettere(c, 2 * kClienti / 10);
            const double grande = lettere(c, 2 * kClienti);
            if (piccolo < 0 || grande < 0) return state.SkipWithError("not one letter per customer");
            crescita.push_back(grande / piccolo);
            // Overwritten at each round, so the counter reports the last large run and not a
            // median.
            ms = grande;
        }
    }
    state.counters["ratio_10x_median"] = bench::mediana(crescita);
    state.counters["ours_2000_rows_ms"] = ms;
}

// The ERP's sheet of the first `n` invoices.
QString foglio(const QString& cartella, int n) {
    std::vector<std::vector<prova::Cella>> righe;
    righe.reserve(n);
    for (int k = 1; k <= n; ++k) {
        // Invoice 7 becomes "FT N.2500007" and its customer "90008". The number is padded to five
        // digits because aMano() reads it back from the last five characters.
        const QString testo = u"FT N.25%1"_s.arg(k, 5, 10, QChar(u'0'));
        const QString cliente = u"9%1"_s.arg(1 + k % kClienti, 4, 10, QChar(u'0'));
        righe.push_back({prova::Cella("Ente"), prova::Cella(testo.toUtf8().constData()),
                         prova::Cella(cliente.toUtf8().constData()),
                         prova::Cella(QDate(2025, 1, 1).addDays(k % 300)), prova::Cella(12.5)});
    }
    // The row count is part of the file name, so the small and the large sheet can stay in the
    // same folder.
    return prova::foglio(
        cartella + u"/solleciti%1.xlsx"_s.arg(n),
        {u"Ragione Sociale"_s, u"Testo posizione"_s, u"Cliente"_s, u"Dt.Doc."_s, u"Importo"_s}, righe);
}

// Clears the marks of the previous run, so each import and each run by hand starts from the same
// rows. Both callers do this before starting their clock.
void azzera(db::Connection& c) {
    c.exec(u"UPDATE Ricevute SET SollecitoDaInviare = NULL, SollecitoImporto = 0"_s);
}

// Times the whole import, from opening the workbook to writing the marks. The result is -1 when
// the rows counted are not the n of the sheet, so a partial import cannot pass for a fast one.
double importa(db::Connection& c, const QString& file, int n) {
    azzera(c);
    QElapsedTimer t;
    t.start();
    const std::optional<LettoreExcel> l = LettoreExcel::Apri(file);
    Interna::ImportazioneSolleciti s(c);
    const auto lettura = s.Leggi(l->fogli().first());
    // The moment is fixed and equal to the one in aMano(), so both sides write the same value.
    s.Scrivi(lettura, QDateTime(QDate(2025, 6, 2), QTime(9, 0)));
    const double ms = double(t.nsecsElapsed()) / 1e6;
    return lettura.contati == n ? ms : -1;
}

// The floor: the sheet read, and one bound UPDATE per row in one transaction.
double aMano(db::Connection& c, const QString& file) {
    azzera(c);
    QElapsedTimer t;
    t.start();
    const std::optional<LettoreExcel> l = LettoreExcel::Apri(file);
    const FoglioExcel& f = l->fogli().first();
    db::Transaction tr(c);
    // Row 0 holds the headings, so row r is invoice r. Only the number is taken from the sheet;
    // the amount is the constant 12.50 that foglio() writes in every row.
    for (int r = 1; r < f.righe; ++r)
        c.exec(
            u"UPDATE Ricevute SET SollecitoDaInviare = ?, SollecitoImporto = ? WHERE Anno = ? AND Tipo = 'F' "
            "AND IvaReg = ? AND NumReg = ?"_s,
            {QDateTime(QDate(2025, 6, 2), QTime(9, 0)), QVariant::fromValue(Amount::fromCents(1250)), 2025, 3,
             f.cella(r, 1).testo.right(5).toInt()});
    // The commit comes before the clock is read, so its cost counts in the floor.
    tr.commit();
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_ImportaSolleciti(benchmark::State& state) {
    Archivio* a = bench::entePerTipo<Archivio>(DbKind(state.range(0)), u"SorvaneBenchProposte"_s, riempi);
    if (!bench::apriEnte(state, a ? &a->opzioni : nullptr, 2025)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    // The sheets are written once and before the loop, so a later call with the same archive finds
    // them ready and their creation is not timed.
    if (a->fogli[0].isEmpty()) {
        a->fogli[0] = foglio(a->dir.path(), kFatture / 10);
        a->fogli[1] = foglio(a->dir.path(), kFatture);
    }
    std::vector<double> crescita, mano;
    double ms = 0;
    for (auto _ : state) {
        for (int giro = 0; giro < 3; ++giro) {
            const double piccolo = importa(c, a->fogli[0], kFatture / 10);
            const double grande = importa(c, a->fogli[1], kFatture);
            if (piccolo < 0 || grande < 0)
                return state.SkipWithError("not every invoice of the sheet marked");
            crescita.push_back(grande / piccolo);
            // The floor is measured again in each round, right after the import it is compared
            // with, so a slow spell of the machine tends to weigh on both.
            mano.push_back(grande / aMano(c, a->fogli[1]));
            ms = grande;
        }
    }
    state.counters["ratio_10x_median"] = bench::mediana(crescita);
    state.counters["vs_by_hand_median"] = bench::mediana(mano);
    state.counters["ours_5000_ms"] = ms;
}

}  // namespace

// One iteration is enough because the body repeats its own rounds and keeps its own times. The
// time printed by the library covers all the runs together, so the counters are the figures to
// read.
BENCHMARK(BM_CostruisciProposte)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
// Here the library's time also includes the resets and the runs by hand, besides the imports.
BENCHMARK(BM_ImportaSolleciti)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
