// The VAT register print and its protocol check over one month of one register,
// both kinds in one run:
// - the register print (checks, the shipped layout, PDF) of 100,000 VAT lines
//   against a plain painting loop that draws the same lines on A4 pages with the
//   same font (target: within 2 times);
// - ControllaRegistri over 100,000 heads against the bare ordered query it reads
//   (target: within 1.5 times).
// Both report the median of each round's own ratio, the two sides run in turn.

#include "bench/BenchServer.h"
#include "bench/Mediana.h"
#include "body/claEnte.h"
#include "common/db/Db.h"
#include "common/render/ReportRenderer.h"
#include "common/report/Report.h"
#include "common/run/RunState.h"
#include "vat/ControlliRegistri.h"
#include "vat/LiquidazioneIva.h"
#include "vat/StampaIVA.h"

#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Heads and VAT lines are equal in number, so this is also the count of lines printed.
constexpr int kTeste = 100'000;
// Rounds of the PDF comparison; the protocol check has its own count.
constexpr int kGiri = 3;

struct Archivio {
    QTemporaryDir dir;
    db::ConnectionOptions opzioni;
};

// One head per VAT line, all of January on register 1, protocols 1 .. n.
void riempi(db::Connection& c) {
    // All the inserts form one transaction, and the helper table is dropped before the commit.
    db::Transaction t(c);
    const Dialect& d = c.dialect();
    bench::tabellaNumeri(c, kTeste);
    c.exec(
        u"INSERT INTO TabIvaCod (Codice, Descrizione, Tipo, CodEsclusione) VALUES ('22', 'Aliquota 22%', "
        u"'N', 0)"_s);
    c.exec(u"INSERT INTO TabIvaReg (Codice, Descrizione, FlagCF, CodSep) VALUES (1, 'Vendite', 'C', 0)"_s);
    c.exec(u"INSERT INTO CliFor (Codice, RagSoc) SELECT i + 1, 'Cliente ' || i FROM Numeri WHERE i < 500"_s);
    // This is a piece of SQL in the dialect of the database, not a date; it is pasted three times
    // into the insert below. i % 31 runs from 0 to 30, so the dates go from 1 to 31 January and
    // never leave the month: protocol 31 is on the 31st, protocol 32 on the 1st again.
    const QString data = d.addDays(d.dateLiteral(QDate(2025, 1, 1)), u"i % 31"_s);
    // The total of 1,220,000 is the 1,000,000 taxable plus the 220,000 tax of the single VAT line,
    // so head and line agree. i % 500 + 1 stays within 1 to 500, the customers inserted above.
    c.exec(
        u"INSERT INTO PrimaNotaTesta (Anno, NumReg, DataReg, DataProt, RegIVA, NumProt, NumDoc, DataDoc, "
        u"TotDoc, FlagCF, CliFor, FlStampa, FlProvvis, FlIvaSospesa) SELECT 2025, i + 1, "_s +
        data + u", "_s + data + u", 1, i + 1, 'F' || i, "_s + data +
        u", 1220000, 'C', i % 500 + 1, 0, 0, 0 FROM Numeri"_s);
    c.exec(
        u"INSERT INTO PrimaNotaIVA (Anno, NumReg, CodIVA, Imponibile, Imposta) SELECT 2025, i + 1, '22', "
        u"1000000, 220000 FROM Numeri"_s);
    c.exec(u"DROP TABLE Numeri"_s);
    t.commit();
}

bool apri(benchmark::State& state) {
    // riempi is handed over as the function that fills the entity with its data.
    Archivio* a = bench::entePerTipo<Archivio>(DbKind(state.range(0)), u"SorvaneBenchStampeIva"_s, riempi);
    if (!bench::apriEnte(state, a ? &a->opzioni : nullptr, 2025)) return false;
    Globale::Ente().GestIVA = u"M"_s;
    Globale::Ente().RagSoc = u"Ente"_s;
    Globale::Run().CartellaReport = a->dir.path() + u"/Reports/"_s;  // empty: the shipped layouts
    return true;
}

using bench::mediana;

// The same lines drawn by hand: one query, A4 pages, one text line per VAT row.
int cicloPittura(db::Connection& c, const QString& file) {
    QPdfWriter pdf(file);
    pdf.setResolution(600);
    // The page has no margins of its own; testo adds 12 mm on the left and at the top.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    // Dots per millimetre, about 23.6. It must match the resolution set above, or every position
    // and width below is off.
    const double k = 600 / 25.4;
    QFont font(u"DejaVu Sans"_s);
    font.setPointSizeF(8);
    QPainter p(&pdf);
    p.setFont(font);
    // Takes millimetres measured from the margin and converts them to dots: x = 0 lands at 12 mm,
    // about 283 dots. Each text gets a box 4 mm high, the same as the line step.
    const auto testo = [&](double x, double y, double w, const QString& s, int align = Qt::AlignLeft) {
        p.drawText(QRectF((12 + x) * k, (12 + y) * k, w * k, 4 * k), align | Qt::AlignVCenter, s);
    };
    int pagina = 1;
    double y = 20;
    // The LEFT JOIN keeps a VAT line whose customer is missing, while a head without VAT rows
    // yields no line.
    db::Query q = c.query(
        u"SELECT t.NumProt, t.DataProt, t.NumDoc, f.RagSoc, i.CodIVA, i.Imponibile, i.Imposta FROM "
        u"PrimaNotaTesta t INNER JOIN PrimaNotaIVA i ON i.Anno = t.Anno AND i.NumReg = t.NumReg LEFT JOIN "
        u"CliFor f ON f.Codice = t.CliFor WHERE t.Anno = 2025 AND t.RegIVA = 1 ORDER BY t.NumProt"_s);
    while (q.next()) {
        // Lines stand at y = 20, 24 and so on up to 264, which makes 62 to a page; the next would
        // be at 268 and opens a new one. The 100,000 lines therefore fill 1,613 pages.
        if (y > 265) {
            pdf.newPage();
            ++pagina;
            testo(0, 0, 130, u"Ente - P.IVA"_s);
            testo(130, 0, 56, u"Anno/Pagina: 2025/"_s + QString::number(pagina), Qt::AlignRight);
            y = 20;
        }
        // The seven columns adjoin without gaps and end at 156 + 30 = 186 mm, which with 12 mm on
        // both sides is the 210 mm width of A4.
        testo(0, y, 12, QString::number(q.integer(0)));
        testo(12, y, 18, q.value(1).toDate().toString(u"dd/MM/yyyy"_s));
        testo(30, y, 30, q.text(2));
        testo(60, y, 56, q.text(3));
        testo(116, y, 10, q.text(4));
        testo(126, y, 30, q.amount(5).format(2), Qt::AlignRight);
        testo(156, y, 30, q.amount(6).format(2), Qt::AlignRight);
        y += 4;
    }
    p.end();
    return pagina;
}

void BM_RegistroIvaPdf(benchmark::State& state) {
    if (!apri(state)) return;
    QTemporaryDir dir;
    const QString stampa = dir.filePath(u"registro.pdf"_s), ciclo = dir.filePath(u"ciclo.pdf"_s);
    SceltaStampaIva s;
    s.Nome = 51;
    s.Periodo = 1;
    s.TestoPeriodo = u"Gennaio"_s;
    s.Registro = 1;
    s.DescrRegistro = u"Vendite"_s;
    s.UltimaPagina = u"0"_s;
    std::vector<double> rapporti;
    double ms = 0;
    for (auto _ : state) {
        // Both sides are timed within the same round, so a change in the load of the machine tends
        // to affect both and largely cancels out in the ratio.
        for (int g = 0; g < kGiri; ++g) {
            QElapsedTimer t;
            t.start();
            // Declared before the report, so it is destroyed after it, and new in each round, so
            // nothing carries over from the one before.
            LiquidazioneIva liq;
            std::unique_ptr<report::Report> r = Iva::PreparaStampaIva(s, liq);
            // A null report means that the print was refused, and there is nothing to compare.
            if (!r) return state.SkipWithError("register print refused");
            benchmark::DoNotOptimize(report::EsportaPdf(*r, stampa).pages);
            // Read before the restart, which sets the timer back to zero for the painting loop.
            const double nostro = double(t.nsecsElapsed());
            t.restart();
            benchmark::DoNotOptimize(cicloPittura(*Globale::Run().cnAzienda, ciclo));
            rapporti.push_back(nostro / double(t.nsecsElapsed()));
            ms = nostro / 1e6;
        }
    }
    state.counters["ratio_median"] = mediana(rapporti);
    // The time of the last round, not a median.
    state.counters["ours_ms"] = ms;
}

void BM_ControllaRegistri(benchmark::State& state) {
    if (!apri(state)) return;
    db::Connection& c = *Globale::Run().cnAzienda;
    const Dialect& d = c.dialect();
    std::vector<double> rapporti;
    for (auto _ : state) {
        // An odd number of rounds gives the median a true middle value.
        for (int g = 0; g < 7; ++g) {
            QElapsedTimer t;
            t.start();
            // Fresh texts in each round, so that no result is carried into the next check.
            QString lacune, rilievo;
            if (!Iva::ControllaRegistri(2025, 1, 1, lacune, rilievo))
                return state.SkipWithError("check failed");
            const double nostro = double(t.nsecsElapsed());
            t.restart();
            // The same read: the heads of the month with whether each has VAT rows.
            db::Query q = c.query(
                u"SELECT t.NumReg, t.NumProt, t.RegIVA, t.TotDoc, g.Descrizione, CASE WHEN EXISTS (SELECT 1 "
                u"FROM "
                u"PrimaNotaIVA i WHERE i.Anno = t.Anno AND i.NumReg = t.NumReg) THEN 1 ELSE 0 END FROM "
                u"PrimaNotaTesta t LEFT JOIN TabIvaReg g ON g.Codice = t.RegIVA WHERE t.Anno = 2025 AND "
                u"t.RegIVA = 1 AND "_s +
                d.month(u"t.DataReg"_s) + u" BETWEEN 1 AND 1 ORDER BY t.RegIVA, t.NumProt, t.NumReg"_s);
            // The sum of the protocols keeps the reads from being optimised away. For 1 to 100,000
            // it is 5,000,050,000, more than 32 bits hold.
            qint64 n = 0;
            while (q.next()) n += q.integer(1);
            benchmark::DoNotOptimize(n);
            rapporti.push_back(nostro / double(t.nsecsElapsed()));
        }
    }
    state.counters["ratio_median"] = mediana(rapporti);
}

}  // namespace

// One iteration, because the function runs its own rounds; more would repeat the whole set and add
// further ratios to the same median.
BENCHMARK(BM_RegistroIvaPdf)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ControllaRegistri)
    ->Arg(int(DbKind::File))
    ->Arg(int(DbKind::Server))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
