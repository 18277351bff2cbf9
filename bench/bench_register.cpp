// A register-like report of 100,000 lines to PDF (groups per month, totals
// carried forward in the page header, "Pagina N di M", wrapping descriptions),
// measured in the same run against a plain painting loop that draws the same
// lines on the same pages with the same fonts. The target: the report within
// 2x of the loop. Progress of the report is shown on stderr.

#include "common/db/Db.h"
#include "common/render/ReportRenderer.h"
#include "common/report/Report.h"

#include <benchmark/benchmark.h>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {

// The layout counts in millimetres from the margins, as plainLoop does by hand: heights of 10 for
// the page header, 5 for group and footer bands and 4 for a detail line reappear there as numbers,
// so a change here needs the same change in the loop or the ratio compares different work.
// "presorted" relies on fill() giving dates that rise with NumReg, which keeps the rows of a month
// together.
const char* kRegister = R"json({
  "title": "Registro",
  "page": {"size": "A4", "margins": {"top": 10, "bottom": 10, "left": 10, "right": 10}, "fontSize": 7},
  "source": {
    "sql": "SELECT NumReg, DataReg, Mese, Descrizione, Importo FROM BenchRegistro ORDER BY NumReg",
    "columns": {"Importo": "amount", "DataReg": "date"},
    "presorted": true
  },
  "columns": {"Data": {"x": 0, "w": 18}, "Num": {"x": 18, "w": 14}, "Descrizione": {"x": 32, "w": 120},
              "Importo": {"x": 160, "w": 30}},
  "groups": [{"key": "{BenchRegistro.Mese}"}],
  "totals": {"Riporto": {"sum": "{BenchRegistro.Importo}"}},
  "sections": [
    {"name": "PH", "kind": "pageHeader", "height": 10, "items": [
      {"text": "Registro delle operazioni", "x": 0, "w": 100, "h": 5, "bold": true},
      {"value": "\"Pagina \" & ToText(PageNumber, 0) & \" di \" & ToText(TotalPageCount, 0)", "x": 140, "w": 50, "h": 5, "align": "right"},
      {"text": "Riporto", "x": 120, "y": 5, "w": 35, "h": 5},
      {"value": "{#Riporto}", "column": "Importo", "y": 5, "h": 5, "align": "right", "format": "amount"}
    ]},
    {"name": "GH", "kind": "groupHeader", "group": 1, "height": 5, "repeat": true, "items": [
      {"value": "\"Mese \" & ToText({BenchRegistro.Mese}, 0)", "x": 0, "w": 60, "bold": true}]},
    {"name": "D", "kind": "detail", "height": 4, "items": [
      {"value": "{BenchRegistro.DataReg}", "column": "Data"},
      {"value": "{BenchRegistro.NumReg}", "column": "Num"},
      {"value": "{BenchRegistro.Descrizione}", "column": "Descrizione", "wrap": true},
      {"value": "{BenchRegistro.Importo}", "column": "Importo", "align": "right", "format": "amount"}
    ]},
    {"name": "GF", "kind": "groupFooter", "group": 1, "height": 5, "items": [
      {"text": "Totale del mese", "x": 32, "w": 100},
      {"sum": "{BenchRegistro.Importo}", "column": "Importo", "align": "right", "format": "amount"}]},
    {"name": "PF", "kind": "pageFooter", "height": 5, "items": [
      {"text": "A riportare", "x": 120, "w": 35},
      {"value": "{#Riporto}", "column": "Importo", "align": "right", "format": "amount"}]}
  ]
})json";

// Builds the table in one recursive INSERT, so no row crosses from C++ to the database. The
// integer division i * 365 / lines spreads the rows evenly over 2024: with 100,000 lines, row 1
// falls on 1 January and row 100,000 on day offset 365, which is 31 December in a leap year.
// Stored amounts run from 10,000 to 50,000,000 and repeat every 5,000 rows.
void fill(db::Connection& c, int lines) {
    c.exec(
        QStringLiteral("CREATE TABLE BenchRegistro (NumReg INTEGER, DataReg TEXT, Mese INTEGER, "
                       "Descrizione TEXT, Importo BIGINT)"));
    // One line in eight has a description of two or three lines.
    c.exec(
        QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO BenchRegistro SELECT i, date('2024-01-01', '+' || (i * 365 / %1) || ' days') || "
            "' 00:00:00', CAST(strftime('%m', date('2024-01-01', '+' || (i * 365 / %1) || ' days')) AS "
            "INTEGER), CASE WHEN i % 8 = 0 THEN 'Fornitura di materiale di consumo per gli uffici della sede "
            "centrale e delle sedi periferiche, come da ordine numero ' || i || ' e relativa fattura "
            "elettronica "
            "ricevuta tramite il sistema di interscambio' ELSE 'Operazione numero ' || i END, "
            "(i % 5000 + 1) * 10000 FROM n")
            .arg(lines));
}

// Prints a line when the percentage enters a different ten, so the output costs little inside the
// timed export: 0 prints, 1 to 9 are silent, 10 prints again. Negative percentages are ignored.
class ShownProgress : public Progress {
  public:
    void setPercent(int percent) override {
        if (percent >= 0 && percent / 10 != last_ / 10) {
            std::fprintf(stderr, "  avanzamento %d%%\n", percent);
            last_ = percent;
        }
    }
    void setStatus(int, const QString&) override {}
    void keepAlive() override {}

  private:
    // Starts one ten below zero, so that a first report of 0% already counts as a change (0 / 10
    // against -10 / 10).
    int last_ = -10;
};

// The same lines drawn by hand: same query, pages, fonts, wrapping and texts.
int plainLoop(db::Connection& c, const QString& file) {
    QPdfWriter pdf(file);
    pdf.setResolution(600);
    // The page margins are zero, so the painter's origin is the paper's corner; the text lambda
    // adds the 10 mm margin itself.
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    // Dots per millimetre at the 600 dpi set above, about 23.62. It must follow the resolution if
    // that changes.
    const double k = 600 / 25.4;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(7);
    font.setStyleStrategy(QFont::PreferNoShaping);
    QFont bold = font;
    bold.setBold(true);
    QFont measure = font;
    // Wrapping is measured at 1200 dpi, not at the 600 of the drawing: 7 points become 116.67,
    // rounded to 117 pixels. The widths in wrap are converted with the same 1200, so the two must
    // stay equal.
    measure.setPixelSize(qRound(7 * 1200 / 72.0));
    const QFontMetricsF fm(measure);
    const double space = fm.horizontalAdvance(u' ');
    // Greedy wrapping on single spaces, adding up word widths instead of measuring the growing
    // line again. A word wider than the column gets a line of its own and is not split. An empty
    // text still gives one empty line, so callers can count on at least one.
    auto wrap = [&](const QString& text, double widthMm) {
        const double width = widthMm / 25.4 * 1200;
        QStringList out;
        QString line;
        double used = 0;
        for (const QString& w : text.split(u' ')) {
            const double ww = fm.horizontalAdvance(w);
            if (!line.isEmpty() && used + space + ww <= width) {
                line += u' ' + w;
                used += space + ww;
            } else {
                if (!line.isEmpty()) out << line;
                line = w;
                used = ww;
            }
        }
        out << line;
        return out;
    };
    // Line pitch in millimetres: 7 points are 2.47 mm, times 1.2 gives about 2.96.
    const double lineMm = 7 * 25.4 / 72.0 * 1.2;
    const qint64 rows = c.scalarInt(QStringLiteral("SELECT COUNT(*) FROM BenchRegistro"));
    QPainter p(&pdf);
    // Takes millimetres relative to the margins and converts them to dots; text is centred
    // vertically in its box and kept on a single line, since wrapping has been done beforehand.
    auto text = [&](double x, double y, double w, double h, const QString& s, int align = Qt::AlignLeft) {
        p.drawText(QRectF((10 + x) * k, (10 + y) * k, w * k, h * k),
                   align | Qt::AlignVCenter | Qt::TextSingleLine, s);
    };
    int page = 0;
    double y = 0;
    Amount riporto, mese;
    // No month is open yet. The value stops a month's total from being drawn before the first row
    // and a month's header from being repeated on page one.
    int meseCorrente = -1;
    // A4 less two 10 mm margins leaves 277 mm; the last 5 belong to the page footer, so rows must
    // end by 272.
    const double bottom = 277 - 5;
    auto header = [&] {
        ++page;
        p.setFont(bold);
        text(0, 0, 100, 5, QStringLiteral("Registro delle operazioni"));
        p.setFont(font);
        // The page total is an estimate at 55 rows a page, because the loop makes a single pass
        // and can't know the real count yet: 100,000 rows give 1,819.
        text(140, 0, 50, 5, QStringLiteral("Pagina %1 di %2").arg(page).arg(rows / 55 + 1), Qt::AlignRight);
        text(120, 5, 35, 5, QStringLiteral("Riporto"));
        text(160, 5, 30, 5, riporto.format(2), Qt::AlignRight);
        y = 10;
    };
    auto footer = [&] {
        text(120, bottom, 35, 5, QStringLiteral("A riportare"));
        text(160, bottom, 30, 5, riporto.format(2), Qt::AlignRight);
    };
    // Call this before drawing anything of height h, and read y afterwards: a page break moves y
    // back to the top, below the headers. It closes the old page with its footer before opening
    // the new one.
    auto room = [&](double h) {
        if (y + h > bottom) {
            footer();
            pdf.newPage();
            header();
            if (meseCorrente >= 0) {  // the month's header again, as the layout repeats it
                p.setFont(bold);
                text(0, y, 60, 5, QStringLiteral("Mese %1").arg(meseCorrente));
                p.setFont(font);
                y += 5;
            }
        }
    };
    header();
    db::Query q = c.query(QStringLiteral(
        "SELECT NumReg, DataReg, Mese, Descrizione, Importo FROM BenchRegistro ORDER BY NumReg"));
    while (q.next()) {
        const int m = static_cast<int>(q.integer(2));
        if (m != meseCorrente) {
            if (meseCorrente >= 0) {
                // Runs while meseCorrente still holds the closing month, so a break here repeats
                // that month's header above its total.
                room(5);
                text(32, y, 100, 5, QStringLiteral("Totale del mese"));
                text(160, y, 30, 5, mese.format(2), Qt::AlignRight);
                y += 5;
            }
            meseCorrente = m;
            mese = Amount();
            room(5);
            p.setFont(bold);
            text(0, y, 60, 5, QStringLiteral("Mese %1").arg(m));
            p.setFont(font);
            y += 5;
        }
        const QStringList lines = wrap(q.text(3), 120);
        // One text line needs 2.96 mm and is raised to the 4 mm of a detail row; two lines take
        // about 5.93 and three about 8.89.
        const double h = std::max(4.0, lines.size() * lineMm);
        // The break comes before this row's amount is added, so the carried total in the footer
        // and in the next header covers exactly the rows already drawn.
        room(h);
        const Amount importo = q.amount(4);
        riporto += importo;
        mese += importo;
        const QString data = q.text(1).left(10);
        // Turns the stored text round by position: "2024-03-05" becomes "05/03/2024".
        text(0, y, 18, 4, data.mid(8, 2) + u'/' + data.mid(5, 2) + u'/' + data.left(4));
        text(18, y, 14, 4, QString::number(q.integer(0)));
        for (int i = 0; i < lines.size(); ++i) text(32, y + i * lineMm, 120, lineMm, lines[i]);
        text(160, y, 30, 4, importo.format(2), Qt::AlignRight);
        y += h;
    }
    // room() draws a footer only when another page follows, so the last page gets its own here. An
    // empty table still gives one page with header and footer.
    footer();
    // Ends the painting within the timed call, so that finishing the PDF counts in the loop's
    // time.
    p.end();
    return page;
}

void BM_RegisterAgainstPlainLoop(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    // Declared before the connection, so it is destroyed after it: the database is closed before
    // its directory is removed.
    QTemporaryDir dir;
    auto c = db::Connection::open(db::ConnectionOptions::sqlite(dir.filePath(QStringLiteral("r.db")), true));
    fill(*c, lines);
    // Parsing the layout, like filling the table, stays outside both timings.
    auto layout = report::LayoutReader::parse(QByteArray(kRegister), QStringLiteral("RegistroBench"));
    const QString pdf = dir.filePath(QStringLiteral("registro.pdf"));
    const QString plain = dir.filePath(QStringLiteral("ciclo.pdf"));
    double reportS = 0, loopS = 0;
    int pages = 0, loopPages = 0;
    // Processor time of this process: the machine may be busy with other work.
    auto cpu = [] { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; };
    for (auto _ : state) {
        // The report first: the loop then runs with the allocator as the export left it.
        double t = cpu();
        report::Report r(layout);
        r.setConnection(c.get());
        ShownProgress progress;
        // The progress object is passed into the timed export, so its few lines on stderr are part
        // of the report's time.
        pages = report::EsportaPdf(r, pdf, &progress).pages;
        reportS = cpu() - t;
        t = cpu();
        loopPages = plainLoop(*c, plain);
        loopS = cpu() - t;
    }
    state.counters["pages"] = pages;
    // Published next to the report's page count, so a drift between the two layouts shows up
    // beside the ratio it would distort.
    state.counters["loop_pages"] = loopPages;
    state.counters["report_s"] = reportS;
    state.counters["loop_s"] = loopS;
    state.counters["ratio"] = loopS > 0 ? reportS / loopS : 0;
}
// The argument is the number of lines. One iteration is enough for a run this long, and the
// counters hold the values of the last iteration.
BENCHMARK(BM_RegisterAgainstPlainLoop)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
