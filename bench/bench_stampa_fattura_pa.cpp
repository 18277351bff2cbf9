// The received invoice's print to PDF on a 1,000-line invoice (the layout
// "FatturaPA" over the work tables, filled once) against a raw painting loop of
// the same lines: the line rows read with one query and each drawn as six text
// cells on A4 pages of a PDF writer. Each round times both sides; "ratio" is the
// median of the rounds' ratios. Target: 2x.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "common/grid/GridBuffer.h"
#include "common/run/RunState.h"
#include "einvoice/claFPA.h"
#include "einvoice_window/TabelleFattura.h"
#include "einvoice_window/widgets/StampaFatturaPA.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct EnteStampaFPA {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

using bench::mediana;

// Builds an invoice with one document, n equal lines and one VAT summary. AddNew gives the index
// under which Item returns the new element.
void riempi(claFPA& f, int n) {
    f.IDFatturaPA = u"IT01234567890_00042"_s;
    f.Invio = u"00042"_s;
    f.Mittente_PartitaIVA = u"01234567890"_s;
    f.Mittente_Denominazione = u"Ditta Srl"_s;
    claFPADocumento& d = f.Documenti.Item(f.Documenti.AddNew());
    d.TipoDocumento = u"TD01"_s;
    d.NumeroDocumento = u"F1"_s;
    d.DataDocumento = QDate(2024, 3, 1);
    for (int i = 1; i <= n; ++i) {
        claFPADettaglio& l = d.Dettagli.Item(d.Dettagli.AddNew());
        l.NumeroLinea = i;
        l.Descrizione = u"Fornitura di materiale, lotto "_s + QString::number(i);
        // The unit price is a floating-point number, the totals are exact amounts: 1013 cents is
        // 10.13, and with 22% VAT 12.3586, rounded to 12.36.
        l.PrezzoUnitario = 10.13;
        l.PrezzoTotale = Amount::fromCents(1013);
        l.AliquotaIVA = Amount::fromUnits(22);
        l.TotaleCalcolato = Amount::fromCents(1236);
    }
    claFPADettaglioIVA& v = d.DettagliIVA.Item(d.DettagliIVA.AddNew());
    v.AliquotaIVA = Amount::fromUnits(22);
    // The tax is worked out on the whole sum, not line by line. For 1,000 lines the taxable amount
    // is 10,130.00, the tax 2,228.60 and the invoice total 12,358.60, while adding up the lines'
    // 12.36 would give 12,360.00.
    v.ImponibileImporto = Amount::fromCents(1013) * n;
    v.Imposta = v.ImponibileImporto.mulDiv(22, 100, Rounding::HalfAwayFromZero)
                    .rounded(2, Rounding::HalfAwayFromZero);
    d.ImportoTotale = v.ImponibileImporto + v.Imposta;
}

// The same lines painted by hand: one query, six cells a line, A4 pages.
void pittura(db::Connection& c, const QString& file) {
    QPdfWriter w(file);
    w.setPageSize(QPageSize(QPageSize::A4));
    w.setResolution(300);
    // Declared after the writer, so it is destroyed first and ends the document while the writer
    // still exists.
    QPainter p(&w);
    p.setFont(QFont(u"DejaVu Sans"_s, 8));
    // Dots per millimetre, about 11.8 at 300 dots per inch; every length below is in dots.
    const double mm = 300 / 25.4;
    // The lower limit is measured from the top of the page. From 12 to 273 mm there is room for
    // about 58 lines of 4.5 mm.
    const double alto = 273 * mm, riga = 4.5 * mm;
    double y = 12 * mm;
    db::Query q = c.query(
        u"SELECT NumeroLinea, Descrizione, PrezzoUnitario, PrezzoTotale, AliquotaIVA, Natura FROM "
        u"TmpDettaglio "
        u"ORDER BY NumeroLinea"_s);
    const QLocale it(QLocale::Italian);
    while (q.next()) {
        // Tested before drawing, so a line that would cross the limit goes whole onto the next
        // page.
        if (y + riga > alto) {
            w.newPage();
            y = 12 * mm;
        }
        const double x0 = 12 * mm;
        // Takes x and width in millimetres from the left edge of the table and uses the current y,
        // so it must be called before y moves on.
        auto cella = [&](double x, double larghezza, const QString& t, Qt::Alignment a) {
            p.drawText(QRectF(x0 + x * mm, y, larghezza * mm, riga), int(a | Qt::AlignVCenter), t);
        };
        cella(0, 12, q.value(0).toString(), Qt::AlignLeft);
        cella(12, 100, q.value(1).toString(), Qt::AlignLeft);
        cella(112, 26, it.toString(q.value(2).toDouble(), 'f', 2), Qt::AlignRight);
        cella(138, 26, q.value(3).value<Amount>().toPlain(2), Qt::AlignRight);
        cella(164, 12, q.value(4).value<Amount>().toPlain(2), Qt::AlignRight);
        // Starts 1 mm after the rate column ends, because right-aligned text meets left-aligned
        // text here.
        cella(177, 9, q.value(5).toString(), Qt::AlignLeft);
        y += riga;
    }
}

void BM_StampaFatturaPA1000(benchmark::State& state) {
    // Nothing is filled in when the body is created: the lines come from the invoice in memory
    // through the work tables.
    EnteStampaFPA* e = bench::entePerTipo<EnteStampaFPA>(DbKind(state.range(0)), u"SorvaneBenchStampaFPA"_s,
                                                         [](db::Connection&) {});
    if (!bench::apriEnte(state, e ? &e->opzioni : nullptr, 2024)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    Globale::Run().CartellaReport = e->dir.path() + u"/Reports/"_s;
    claFPA f;
    riempi(f, 1000);
    GridBuffer g;
    ImpostazioniTabelleFattura imp;
    imp.Anno = 2024;
    // Loaded once, before the timing: the painting loop reads its rows from these tables in every
    // round.
    if (!TabelleFattura::CaricaTabelleFattura(c, f, g, imp).caricata) return state.SkipWithError("tabelle");
    QTemporaryDir dir;
    const QString nostro = dir.filePath(u"FatturaPA.pdf"_s), diretto = dir.filePath(u"Diretto.pdf"_s);
    std::vector<double> rapporti;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        // The print gets a fresh variable in each round, so nostro keeps the path whatever the
        // call does with its argument.
        QString pdf = nostro;
        if (!StampaFatturaPA::StampaReport(f, false, 1, pdf))
            return state.SkipWithError("stampa non eseguita");
        // Read before the restart, which sets the timer back to zero for the painting loop.
        const double ns = double(t.nsecsElapsed());
        t.restart();
        pittura(c, diretto);
        rapporti.push_back(ns / double(t.nsecsElapsed()));
    }
    state.counters["ratio"] = mediana(rapporti);
}
// An odd number of rounds, so the median is the ratio of one real round, the fourth in order.
BENCHMARK(BM_StampaFatturaPA1000)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7);

}  // namespace
