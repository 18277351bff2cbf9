// A journal-book-like report of 100,000 lines laid out and painted to PDF.

#include "common/db/Db.h"
#include "common/render/ReportRenderer.h"
#include "common/report/Report.h"

#include <benchmark/benchmark.h>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

// Generates a journal in a temporary SQLite database and runs this layout over it, once through to
// a PDF and once into sinks that throw the pages away, to separate layout cost from painting. The
// layout's SQL joins BenchTesta and BenchRighe, which each benchmark creates for itself, so table
// and column names must agree in all three places. The rows come ordered by NumReg, which is also
// the group key, as the presorted flag declares. Tables are filled and the layout parsed before
// the timed loop, so only the report run is measured.
const char* kLayout = R"json({
  "title": "Giornale di Contabilità",
  "page": {"size": "A4", "margins": {"top": 10, "bottom": 10, "left": 10, "right": 10}, "fontSize": 7},
  "source": {
    "sql": "SELECT t.Anno, t.NumReg, t.DataReg, r.Riga, r.Conto, r.Descrizione, r.Segno, r.Importo FROM BenchTesta t JOIN BenchRighe r ON r.Anno = t.Anno AND r.NumReg = t.NumReg ORDER BY t.NumReg, r.Riga",
    "columns": {"Importo": "amount", "DataReg": "date"},
    "presorted": true
  },
  "formulas": {
    "NPagina": " PageNumber + 0",
    "Intestazione": "\"\"",
    "Dare": "if {BenchRighe.Segno} = 'D' then {BenchRighe.Importo} else 0",
    "Avere": "if {BenchRighe.Segno} = 'A' then {BenchRighe.Importo} else 0"
  },
  "groups": [{"key": "{BenchTesta.NumReg}"}],
  "sections": [
    {"name": "PHa", "kind": "pageHeader", "height": 8, "items": [
      {"value": "{@Intestazione}", "x": 0, "w": 120, "h": 4, "bold": true},
      {"value": "\"Anno/Pagina: \" + ToText({BenchTesta.Anno}, '####') + \"/\" + ToText({@NPagina}, 0)", "x": 140, "w": 50, "h": 4, "align": "right"},
      {"text": "Data", "x": 0, "y": 4, "w": 18, "h": 4}, {"text": "N.", "x": 18, "y": 4, "w": 12, "h": 4},
      {"text": "Conto", "x": 30, "y": 4, "w": 25, "h": 4}, {"text": "Descrizione", "x": 55, "y": 4, "w": 85, "h": 4},
      {"text": "Dare", "x": 140, "y": 4, "w": 25, "h": 4, "align": "right"}, {"text": "Avere", "x": 165, "y": 4, "w": 25, "h": 4, "align": "right"}
    ]},
    {"name": "GH1", "kind": "groupHeader", "group": 1, "height": 0},
    {"name": "D", "kind": "detail", "height": 4, "items": [
      {"value": "{BenchTesta.DataReg}", "x": 0, "w": 18},
      {"value": "{BenchTesta.NumReg}", "x": 18, "w": 12},
      {"value": "{BenchRighe.Conto}", "x": 30, "w": 25},
      {"value": "{BenchRighe.Descrizione}", "x": 55, "w": 85},
      {"value": "{@Dare}", "x": 140, "w": 25, "align": "right", "format": "amountBlankZero"},
      {"value": "{@Avere}", "x": 165, "w": 25, "align": "right", "format": "amountBlankZero"}
    ]},
    {"name": "GF1", "kind": "groupFooter", "group": 1, "height": 1, "items": [{"line": true, "x": 0, "y": 0.5, "h": 0}]},
    {"name": "RF", "kind": "reportFooter", "height": 6, "items": [
      {"text": "Totali", "x": 55, "w": 85, "bold": true},
      {"sum": "{@Dare}", "x": 140, "w": 25, "align": "right", "format": "amount", "bold": true},
      {"sum": "{@Avere}", "x": 165, "w": 25, "align": "right", "format": "amount", "bold": true}
    ]},
    {"name": "PF", "kind": "pageFooter", "height": 5, "items": [
      {"sum": "{@Dare}", "reset": "report", "x": 140, "w": 25, "align": "right", "format": "amount"},
      {"sum": "{@Avere}", "reset": "report", "x": 165, "w": 25, "align": "right", "format": "amount"}
    ]}
  ]
})json";

// The argument is the number of journal rows; there are half as many headers. The folder and the
// connection outlive the loop, since the report reads through the one and writes into the other.
void BM_JournalBookToPdf(benchmark::State& state) {
    const int lines = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    auto c = db::Connection::open(db::ConnectionOptions::sqlite(dir.filePath(QStringLiteral("g.db")), true));
    c->exec(QStringLiteral("CREATE TABLE BenchTesta (Anno INTEGER, NumReg INTEGER, DataReg TEXT)"));
    c->exec(
        QStringLiteral("CREATE TABLE BenchRighe (Anno INTEGER, NumReg INTEGER, Riga INTEGER, Conto TEXT, "
                       "Descrizione TEXT, Segno TEXT, Importo BIGINT)"));
    // Entries of two rows each: debit and credit of the same amount.
    c->exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "INSERT INTO BenchTesta SELECT 2024, i, date('2024-01-01', '+' || (i % 365) || ' days') "
                "|| ' 00:00:00' FROM n")
                .arg(lines / 2));
    // Rows i = 1 and i = 2 both fall on entry (i + 1) / 2 = 1, as row 1 with 'D' and row 2 with
    // 'A', each of (1 % 5000 + 1) * 10000 = 20000, so the two totals balance. The row count should
    // be even: with 5 rows, the fifth would belong to entry 3, which has no header, and the join
    // would drop it.
    c->exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO BenchRighe SELECT 2024, (i + 1) / 2, 2 - (i % 2), '01.02.' || (i % 97), "
                       "'Registrazione contabile numero ' || ((i + 1) / 2), "
                       "CASE WHEN i % 2 = 1 THEN 'D' ELSE 'A' END, ((i + 1) / 2 % 5000 + 1) * 10000 FROM n")
            .arg(lines));
    auto layout = report::LayoutReader::parse(QByteArray(kLayout), QStringLiteral("GiornaleBench"));
    const QString pdf = dir.filePath(QStringLiteral("giornale.pdf"));
    int pages = 0;
    for (auto _ : state) {
        report::Report r(layout);
        // The value is itself a formula, hence the inner quotes that make it a text literal. It
        // replaces the layout's formula of that name, which the page header prints.
        r.setFormula(QStringLiteral("Intestazione"),
                     QStringLiteral("\"Ordine di prova - COD.FISCALE 80012345678\""));
        // The report gets a bare pointer; c keeps ownership and is declared outside the loop, so
        // it outlives every r.
        r.setConnection(c.get());
        NullProgress progress;
        // Each pass writes to the same path, so the page count and the file size read below belong
        // to the last one.
        pages = report::EsportaPdf(r, pdf, &progress).pages;
    }
    state.counters["pages"] = pages;
    // Read while dir still exists, as the temporary folder goes away with it. The unit is a
    // million bytes: 2,500,000 gives 2.5.
    state.counters["MB"] = static_cast<double>(QFileInfo(pdf).size()) / 1e6;
}
BENCHMARK(BM_JournalBookToPdf)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {
// A sink that answers no to wants() for every page number. page() is overridden with an empty
// body, so nothing is kept even if a page is delivered.
class NoPaint : public report::PageSink {
  public:
    bool wants(int) const override { return false; }
    void page(const report::PageContent&) override {}
};
// Leaves wants() as the base class has it and discards the content it receives. Compared with
// NoPaint, it shows what run() spends on pages that a sink wants.
class EvalOnly : public report::PageSink {
  public:
    void page(const report::PageContent&) override {}
};
// Here the argument picks the sink and not the size: 0 runs NoPaint, any other value EvalOnly.
// Both cases build the same data, so their times can be set against each other.
void BM_JournalBookLayoutOnly(benchmark::State& state) {
    QTemporaryDir dir;
    auto c = db::Connection::open(db::ConnectionOptions::sqlite(dir.filePath(QStringLiteral("g.db")), true));
    c->exec(QStringLiteral("CREATE TABLE BenchTesta (Anno INTEGER, NumReg INTEGER, DataReg TEXT)"));
    c->exec(
        QStringLiteral("CREATE TABLE BenchRighe (Anno INTEGER, NumReg INTEGER, Riga INTEGER, Conto TEXT, "
                       "Descrizione TEXT, Segno TEXT, Importo BIGINT)"));
    // Fixed at half the row count below; the two numbers must change together to keep two rows per
    // entry.
    c->exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
                       "INSERT INTO BenchTesta SELECT 2024, i, '2024-01-01 00:00:00' FROM n"));
    // Pairs rows with entries as the PDF benchmark does, but with one constant amount and short
    // constant texts. Its times are therefore not for the same content as the PDF run.
    c->exec(
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                       "INSERT INTO BenchRighe SELECT 2024, (i + 1) / 2, 2 - (i % 2), 'C', 'Descr', "
                       "CASE WHEN i % 2 = 1 THEN 'D' ELSE 'A' END, 10000 FROM n"));
    auto layout = report::LayoutReader::parse(QByteArray(kLayout), QStringLiteral("GiornaleBench"));
    for (auto _ : state) {
        // A new report for each pass, so no state is carried over from an earlier run. The heading
        // formula stays as the layout defines it.
        report::Report r(layout);
        r.setConnection(c.get());
        if (state.range(0) == 0) {
            NoPaint s;
            r.run(s);
        } else {
            EvalOnly s;
            r.run(s);
        }
    }
}
// Registers both sinks, NoPaint first, with one pass each.
BENCHMARK(BM_JournalBookLayoutOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
}  // namespace
