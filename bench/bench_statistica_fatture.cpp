// The invoice statistics of a year, both kinds: 20,000 invoice lines within 12
// times 2,000 (linear growth), and within 3 times one INSERT ... SELECT by hand
// that fills the same table with the same period, total and month columns.
// The workbook's file is declined, so the figures are those of the table's
// filling; the medians of three rounds.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "common/run/RunState.h"
#include "common/testing/FileDiProva.h"
#include "common/testing/ScriptedPrompt.h"
#include "inhouse/ServiziInternaRegistrati.h"
#include "inhouse/billing/claFendriFatt.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Times StatisticaFatture over a small and a large year of one database, then compares the large
// year with a hand-written fill. The rows come from riempi, and after bench::apriEnte both timed
// paths work on the connection in Globale::Run().cnAzienda. A round runs 2015, then 2025, then
// aMano, so its two ratios share the 2025 figure. The text the engine returns is checked before
// the round counts.
struct Archivio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// 200 customers; 2,000 lines in 2015 and 20,000 in 2025, one line a document,
// one in twenty a conservation line and one in ten a maintenance line.
void riempi(db::Connection& c) {
    // All 44,203 inserts (3 services, 200 customers, 22,000 documents and as many lines) are
    // committed together; a commit per row would make the filling far slower.
    db::Transaction t(c);
    for (const char* s :
         {"('PRE', 'Prestazione', 'P')", "('CONS', 'Conservazione', 'F')", "('MAN', 'Canone', 'M')"})
        c.exec(u"INSERT INTO TabPrestazioni (Codice, Descrizione, TipoPrestazione) VALUES "_s +
               QString::fromLatin1(s));
    // Every field is set again before each insert, so the loops do not depend on a writer keeping
    // values from the row before.
    db::RecordWriter cli(c, u"CliFor"_s), doc(c, u"Ricevute"_s), riga(c, u"RicevuteRighe"_s);
    for (int i = 1; i <= 200; ++i) cli.set(u"Codice"_s, i).set(u"RagSoc"_s, u"Studio %1"_s.arg(i)).insert();
    // NumReg restarts at 1 in both years. That stays unambiguous because lines and documents are
    // matched on Anno, Tipo, IvaReg and NumReg together.
    for (const auto& [anno, righe] : {std::pair{2015, 2000}, std::pair{2025, 20000}})
        for (int n = 1; n <= righe; ++n) {
            // The day never passes 28, so the date is valid in every month and stays inside its
            // year: n = 29 gives 2 June.
            const QDate data(anno, 1 + n % 12, 1 + n % 28);
            doc.set(u"Anno"_s, anno)
                .set(u"Tipo"_s, u"F"_s)
                .set(u"IvaReg"_s, 1)
                .set(u"NumReg"_s, n)
                .set(u"DataReg"_s, data)
                .set(u"CliFor"_s, 1 + n % 200)
                .insert();
            // Multiples of 20 are also multiples of 10, so they must be tested first: n = 40
            // becomes CONS, n = 30 MAN and n = 31 PRE.
            riga.set(u"Anno"_s, anno)
                .set(u"Tipo"_s, u"F"_s)
                .set(u"IvaReg"_s, 1)
                .set(u"NumReg"_s, n)
                .set(u"Codice"_s, n % 20 == 0   ? u"CONS"_s
                                  : n % 10 == 0 ? u"MAN"_s
                                                : u"PRE"_s)
                .set(u"Descrizione"_s, u"Riga"_s)
                .set(u"Importo"_s, QVariant::fromValue(Amount::fromUnits(100)))
                .insert();
        }
    t.commit();
}

// The same period, total and month columns of every line of 2025, by hand.
double aMano(db::Connection& c) {
    const Dialect& d = c.dialect();
    QElapsedTimer t;
    // The clock covers dropping and creating the table as well as filling it.
    t.start();
    // The first call finds no TmpMano, so the DROP fails and is ignored; later rounds need it to
    // get rid of the previous table.
    try {
        c.exec(u"DROP TABLE TmpMano"_s);
    } catch (const std::exception&) {
    }
    // Column types come from the dialect, so the same text serves both database kinds.
    const QString imp = d.columnType(FieldType::Currency);
    QString crea = u"CREATE TEMP TABLE TmpMano (RagioneSociale "_s + d.columnType(FieldType::Text, 255) +
                   u", DataDocumento "_s + d.columnType(FieldType::DateTime) + u", Prestazione "_s +
                   d.columnType(FieldType::Text, 255) + u", Periodo "_s + imp + u", Totale "_s + imp;
    // The amount is selected twice, for Periodo and for Totale. The INSERT below names no columns,
    // so this order must match the one in crea.
    QString select =
        u"SELECT CliFor.RagSoc, Ricevute.DataReg, RicevuteRighe.Codice, RicevuteRighe.Importo, "
        "RicevuteRighe.Importo"_s;
    // Both strings grow in the same pass to keep the columns aligned. The CASE has no ELSE: a line
    // dated in March fills M3 and leaves the other eleven months NULL.
    for (int m = 1; m <= 12; ++m) {
        crea += u", M%1 "_s.arg(m) + imp;
        select += u", CASE WHEN "_s + d.month(u"Ricevute.DataReg"_s) +
                  u" = %1 THEN RicevuteRighe.Importo END"_s.arg(m);
    }
    c.exec(crea + u')');
    // The joins are outer, but the condition on Ricevute.DataReg drops a line without a document,
    // and the 2015 lines too. Both bounds are inclusive.
    c.exec(u"INSERT INTO TmpMano "_s + select +
               u" FROM (RicevuteRighe LEFT JOIN Ricevute ON RicevuteRighe.Anno = Ricevute.Anno AND "
               "RicevuteRighe.Tipo = Ricevute.Tipo AND RicevuteRighe.IvaReg = Ricevute.IvaReg AND "
               "RicevuteRighe.NumReg = Ricevute.NumReg) LEFT JOIN CliFor ON Ricevute.CliFor = CliFor.Codice "
               "WHERE Ricevute.DataReg >= ? AND Ricevute.DataReg <= ?"_s,
           {QDate(2025, 1, 1), QDate(2025, 12, 31)});
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_StatisticaFatture(benchmark::State& state) {
    Archivio* a =
        bench::entePerTipo<Archivio>(DbKind(state.range(0)), u"SorvaneBenchStatisticaFatture"_s, riempi);
    // Options become null when entePerTipo gives nothing, and a false answer ends the benchmark
    // before the run's connection is used.
    if (!bench::apriEnte(state, a ? &a->opzioni : nullptr, 2025)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    RegistraServiziInterna();
    Globale::Ente().FlGestFendri = true;
    UseScriptedPrompt prompt;
    Seams::setFiles(std::make_unique<testing_file::FileScelto>(std::nullopt));
    QString esito;
    auto statistica = [&](int anno) {
        QElapsedTimer t;
        t.start();
        esito = claFendriFatt(&c).StatisticaFatture(QDate(anno, 1, 1), QDate(anno, 12, 31));
        return double(t.nsecsElapsed()) / 1e6;
    };
    std::vector<double> crescita, rispetto;
    double ms = 0, manoMs = 0;
    for (auto _ : state) {
        for (int giro = 0; giro < 3; ++giro) {
            const double p = statistica(2015);
            const double g = statistica(2025);
            // Each call overwrites esito, so this looks at the 2025 text only. The break leaves
            // just the inner loop.
            if (!esito.contains(u"RigheDocumento:20000"_s)) {
                state.SkipWithError(esito.toStdString().c_str());
                break;
            }
            const double m = aMano(c);
            // With 50 ms for 2015 and 600 ms for 2025 the ratio is 12, exactly the bound for ten
            // times the lines.
            crescita.push_back(g / p);
            rispetto.push_back(g / m);
            // These two keep the last round's times, not medians, so dividing one counter by the
            // other need not give ratio_vs_by_hand_median.
            ms = g;
            manoMs = m;
        }
    }
    Seams::setFiles(nullptr);
    state.counters["ratio_10x_median"] = bench::mediana(crescita);
    state.counters["ratio_vs_by_hand_median"] = bench::mediana(rispetto);
    state.counters["ours_20000_ms"] = ms;
    state.counters["by_hand_20000_ms"] = manoMs;
}

}  // namespace

// One iteration is enough because the function repeats its three rounds itself. The argument comes
// back as state.range(0) and is cast to DbKind.
BENCHMARK(BM_StatisticaFatture)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
