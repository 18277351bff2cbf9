// The received-invoice window on a 5,000-line invoice: the window's loading
// (file read, work tables filled, layout of the eight bands, every row
// initialised, the first screen drawn) against a plain grid showing the same
// rows (the same file read and tables filled, the bands as the tables give
// them, no row rules, every line read, the first screen drawn). Each round
// times both sides; "ratio" is the median of the rounds' ratios. Target: 2x.
// "letture" counts the registry reads of the last round (the sender row only).
//
// "Conferma" on the same invoice, every line complete and committed (economic-
// only edition, VAT registration on), against a bare loop over the same lines'
// completeness tests. Target: 1.5x. "conferma_us" and "ciclo_us" are the two
// sides' medians.

#include "bench/BenchServer.h"
#include "common/run/RunState.h"
#include "common/widgets/Grid.h"
#include "einvoice/claFPA.h"
#include "einvoice_window/TabelleFattura.h"
#include "einvoice_window/frmFPA.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// The vector is taken by value, so sorting leaves the caller's rounds in order. With the five
// rounds registered below this is element 2 of the sorted values. An even count would give the
// upper of the two middle values, and an empty vector gives 0.
double medianaFinestra(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// A received file of n lines at 22 % with its summary.
QByteArray fatturaRighe(int n) {
    QByteArray t =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<p:FatturaElettronica versione=\"FPA12\" "
        "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\"><FatturaElettronicaHeader>"
        "<DatiTrasmissione><ProgressivoInvio>00042</ProgressivoInvio><FormatoTrasmissione>FPA12"
        "</FormatoTrasmissione><CodiceDestinatario>UFABCD</CodiceDestinatario></DatiTrasmissione>"
        "<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdCodice>01234567890</IdCodice></IdFiscaleIVA>"
        "<Anagrafica><Denominazione>Ditta Srl</Denominazione></Anagrafica><RegimeFiscale>RF01</RegimeFiscale>"
        "</DatiAnagrafici></CedentePrestatore><CessionarioCommittente><DatiAnagrafici><CodiceFiscale>"
        "01234567897</CodiceFiscale></DatiAnagrafici></CessionarioCommittente></FatturaElettronicaHeader>"
        "<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento>"
        "<Data>2024-03-01</Data><Numero>F1</Numero></DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi>";
    // Line numbers start at 1, and the one arg(i) fills every %1, so the number and the lot in the
    // description agree.
    for (int i = 1; i <= n; ++i)
        t += QStringLiteral(
                 "<DettaglioLinee><NumeroLinea>%1</NumeroLinea><Descrizione>Fornitura di materiale, "
                 "lotto %1</Descrizione><PrezzoUnitario>10.13</PrezzoUnitario><PrezzoTotale>10.13"
                 "</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>")
                 .arg(i)
                 .toUtf8();
    // The 1013 cents have to match the 10.13 written in each line above, or the summary no longer
    // adds up with the lines. For n = 5000 the taxable amount is 50,650.00 and the tax at 22 % is
    // 11,143.00.
    const Amount imponibile = Amount::fromCents(1013) * n;
    const Amount imposta =
        imponibile.mulDiv(22, 100, Rounding::HalfAwayFromZero).rounded(2, Rounding::HalfAwayFromZero);
    t += "<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>" +
         imponibile.toPlain(2).toUtf8() + "</ImponibileImporto><Imposta>" + imposta.toPlain(2).toUtf8() +
         "</Imposta><EsigibilitaIVA>I</EsigibilitaIVA></DatiRiepilogo></DatiBeniServizi>"
         "</FatturaElettronicaBody></p:FatturaElettronica>\n";
    return t;
}

// Both benchmarks use this type, each under its own entity name. QTemporaryDir deletes its
// directory on destruction, so whatever is stored there lasts only as long as this object.
struct EnteFinestraFattura {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

void BM_FinestraFattura5000(benchmark::State& state) {
    EnteFinestraFattura* e = bench::entePerTipo<EnteFinestraFattura>(
        DbKind(state.range(0)), u"SorvaneBenchFinestraFPA"_s, [](db::Connection& c) {
            // Both codes equal the sender's IdCodice in fatturaRighe; change them together,
            // because this row is the registry entry for that sender.
            c.exec(
                u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA, Mastro, Conto, Partita) VALUES "
                u"(7, 'Ditta Srl', '01234567890', '01234567890', 40, 1, 1)"_s);
        });
    // A null entity is handed on as null options, and a false result ends the benchmark before
    // cnAzienda is dereferenced.
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"IT01234567890_00001.xml"_s);
    {
        // The inner block destroys the QFile, which flushes and closes it, so the whole file is on
        // disk before any round reads it.
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(fatturaRighe(5000));
    }
    std::vector<double> rapporti;
    int letture = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        // The clock starts before the window is constructed and is read after its block closes, so
        // construction and destruction both count. The grid's side is bounded the same way.
        t.start();
        {
            frmFPA w;
            w.resize(1200, 700);
            w.PathName = file;
            // This is the recipient's CodiceFiscale written by fatturaRighe, so the invoice is
            // addressed to this entity.
            w.Ente_CodiceFiscale = u"01234567897"_s;
            w.SetCausali();
            claFPA f;
            if (!w.CaricaFattura(f, 2024, false)) state.SkipWithError("finestra non caricata");
            w.show();
            // grab() renders the widget synchronously, so the drawing falls inside the timed block
            // without running the event loop.
            benchmark::DoNotOptimize(w.grab().toImage());
            // The count is read while the window still exists; each round overwrites the one
            // before.
            letture = w.LettureAnagrafica();
        }
        const double finestra = double(t.nsecsElapsed());
        t.restart();
        {
            Grid g;
            g.resize(1200, 560);
            claFPA f;
            QString p = file;
            (void)f.CaricaFattura(p, false, false, true);
            ImpostazioniTabelleFattura imp;
            // The same year that the window's side passes to CaricaFattura.
            imp.Anno = 2024;
            (void)TabelleFattura::CaricaTabelleFattura(c, f, g.model().buffer(), imp);
            Globale::ImpostaGriglia(g, true);
            // Asking each document for the size of its detail rows brings the lines into the
            // measurement, not just the top rows.
            for (GridRow doc : g.model().buffer().topRows())
                benchmark::DoNotOptimize(doc.children(TabelleFattura::kDettaglio).size());
            g.show();
            benchmark::DoNotOptimize(g.grab().toImage());
        }
        // The ratio is taken within the round, so a slow spell of the machine tends to weigh on
        // both sides. A window of 30 ms against a grid of 15 ms gives 2.0.
        rapporti.push_back(finestra / double(t.nsecsElapsed()));
    }
    state.counters["ratio"] = medianaFinestra(rapporti);
    state.counters["letture"] = letture;
}
BENCHMARK(BM_FinestraFattura5000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_ConfermaFattura5000(benchmark::State& state) {
    EnteFinestraFattura* e = bench::entePerTipo<
        EnteFinestraFattura>(DbKind(state.range(0)), u"SorvaneBenchConfermaFPA"_s, [](db::Connection& c) {
        c.exec(
            u"INSERT INTO CliFor (Codice, RagSoc, CodFisc, PIVA, Mastro, Conto, Partita) VALUES "
            u"(7, 'Ditta Srl', '01234567890', '01234567890', 40, 1, 1)"_s);
        // The VAT register is what this entity has beyond the first benchmark's, hence its
        // separate name.
        c.exec(
            u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, FlDefault) VALUES (1, 'Acquisti', 'F', 1)"_s);
    });
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return;
    QTemporaryDir dir;
    const QString file = dir.filePath(u"IT01234567890_00001.xml"_s);
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        f.write(fatturaRighe(5000));
    }
    // Run() is state shared with whatever runs afterwards, so the old value is kept and put back
    // after the loop.
    const bool coge = Globale::Run().FlCoGe;
    Globale::Run().FlCoGe = true;
    std::vector<double> rapporti, tempiConferma, tempiCiclo;
    for (auto _ : state) {
        // Loading and filling in the lines stay out of the framework's own time; the ratio relies
        // on the separate timer started below.
        state.PauseTiming();
        frmFPA w;
        w.PathName = file;
        w.Ente_CodiceFiscale = u"01234567897"_s;
        w.SetCausali();
        claFPA f;
        if (!w.CaricaFattura(f, 2024, false)) state.SkipWithError("finestra non caricata");
        // The registration date falls in the open year, 2024, and after the invoice's date of 1
        // March.
        w.findChild<QLineEdit*>(u"txtData"_s)->setText(u"20/03/2024"_s);
        int righe = 0;
        for (auto& pd : f.Documenti)
            for (auto& pr : pd->Dettagli) {
                // The account and VAT code go straight into the line objects of f, the same ones
                // the bare loop reads later, so no line counts as incomplete there.
                pr->IN_Conto = u"60.1.1"_s;
                pr->IN_CodIva = u"22"_s;
                ++righe;
            }
        // Both sides go through every line of the invoice.
        if (righe != 5000) state.SkipWithError("righe della fattura non lette");
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        // Success needs both a true return and flConferma set.
        if (!w.ButtonClick(u"Conferma"_s) || !w.flConferma) state.SkipWithError("conferma rifiutata");
        const double conferma = double(t.nsecsElapsed());
        t.restart();
        int incomplete = 0;
        for (auto& pd : f.Documenti)
            for (auto& pr : pd->Dettagli) {
                const claFPADettaglio& x = *pr;
                // The second VAT code matters only when FlAutofattura is set; otherwise the
                // account and first code decide.
                if (x.IN_Conto.isEmpty() || x.IN_CodIva.isEmpty() ||
                    (w.FlAutofattura && x.IN_CodIvaA.isEmpty()))
                    ++incomplete;
            }
        // Without this use of the count the compiler could drop the whole loop.
        benchmark::DoNotOptimize(incomplete);
        // At least 1 ns, so the division below can't be by zero.
        const double ciclo = double(std::max<qint64>(t.nsecsElapsed(), 1));
        rapporti.push_back(conferma / ciclo);
        // Nanoseconds to microseconds, as the counters' names say.
        tempiConferma.push_back(conferma / 1000);
        tempiCiclo.push_back(ciclo / 1000);
    }
    // SkipWithError doesn't return from the function, so this runs after a refused round too.
    Globale::Run().FlCoGe = coge;
    state.counters["ratio"] = medianaFinestra(rapporti);
    // The two sides' own medians, in microseconds.
    state.counters["conferma_us"] = medianaFinestra(tempiConferma);
    state.counters["ciclo_us"] = medianaFinestra(tempiCiclo);
}
BENCHMARK(BM_ConfermaFattura5000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
