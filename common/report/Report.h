#pragma once
// A report: a layout, what one print sets on it (formulas, selection, title,
// sections, sort fields, subreport selections) and the connection its query
// reads. The data step and the page flow are here, headless: Report::run lays
// the rows out page by page and hands each finished page to a sink, which the
// rendering tier paints (PDF, printer, preview) and tests inspect. Only one page
// is held at a time.
//
// A print of the program is a print job (common/report/LavoroStampa.h): the
// layout by name, its parameters, formulas and typed filters, the tables
// narrowed for it and the copies, checked whole and run by one routine to the
// viewer, the printer or a PDF file (Stampe::EseguiStampa). Each job opens its
// own report.

#include "common/db/Db.h"
#include "common/report/ReportFormula.h"
#include "common/report/ReportLayout.h"
#include "common/run/Seams.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace report {

struct SubreportRequest {
    QString selezione;                   // record selection of the subreport
    std::map<QString, QString> formule;  // formula name -> formula text
};

// What a print routine sets on a report. Formula texts are expressions of the
// report language: a text value is written between double quotes.
struct ReportRequest {
    QString nome;                              // base name of the layout ("Mandati")
    QString titolo;                            // empty: the layout's title
    QString selezione;                         // empty: the layout's own selection
    std::map<QString, QString> formule;        // formula name -> formula text
    std::map<QString, bool> sezioniSoppresse;  // section -> suppressed (false shows it)
    std::map<QString, bool> nuovaPagina;       // section -> starts on a new page
    QVector<SortField> ordinamento;            // replaces the layout's sort fields when given
    std::map<QString, SubreportRequest> subreport;
    std::map<QString, QVariant> parametri;  // values of {?Name}
};

// A report that cannot be prepared or run: unknown formula, field or section, a
// formula that cannot be read, a query the database refuses.
class ReportError : public std::runtime_error {
  public:
    explicit ReportError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

  private:
    QString text_;
};

// One laid-out item of a page, in millimetres from the top-left corner of the
// printable area.
struct PlacedItem {
    const Item* item = nullptr;
    QRectF rect;
    QString text;     // a wrapped text holds its lines separated by '\n'; an image its file
    QByteArray data;  // an image read from a column
};

struct PageContent {
    int number = 0;
    QVector<PlacedItem> items;
};

// A group's first appearance, for the viewer's group tree.
struct GroupMark {
    int level = 0;
    QString text;
    int page = 0;
};

class PageSink {
  public:
    virtual ~PageSink() = default;
    // False for pages the sink will not paint: their items are laid out but not evaluated.
    virtual bool wants(int page) const { return true; }
    virtual void page(const PageContent& content) = 0;
    virtual void group(const GroupMark&) {}
    // Checked between rows: true stops the run.
    virtual bool cancelled() const { return false; }
    // The lines of a text that wraps within a width (mm) at a size (points).
    // The rendering tier measures with the real font; this estimate serves
    // headless runs.
    virtual QStringList wrap(const Item& item, double points, const QString& text, double widthMm) const;
    // Distance between the lines of a wrapped text, as a multiple of its size.
    static constexpr double kLineSpacing = 1.2;
};

// Names under which a print's queries read some tables instead of the tables
// themselves (the narrowed views of a print environment). Every report that
// uses them keeps them alive.
class TableRedirect {
  public:
    virtual ~TableRedirect() = default;
    // The name to read instead of a table (compared without case), or "".
    virtual QString redirect(const QString& table) const = 0;
};

// The query with each table that it reads (after FROM, JOIN, and in FROM
// lists) replaced by its redirect, under the table's own name as alias, so
// that Table.Field references and column labels stay as written. Literals,
// quoted names and schema-qualified tables are left alone.
QString redirectTables(const QString& sql, const TableRedirect& redirect);

struct RunResult {
    int pages = 0;
    qint64 rows = 0;  // rows of the main report that passed the selection
};

class Report {
  public:
    explicit Report(std::shared_ptr<const Layout> layout);
    ~Report();
    // Reads a layout file; throws ReportError (with the layout reader's text).
    static std::unique_ptr<Report> open(const QString& path);
    // An independent copy with everything set on it (a viewer keeps its own
    // while the next print replaces the current report).
    std::unique_ptr<Report> clone() const;

    const Layout& layout() const { return layout_; }
    Layout& layout() { return layout_; }
    QString name() const { return layout_.name; }
    QString path() const { return layout_.path; }

    QString title() const { return layout_.title; }
    void setTitle(const QString& t) { layout_.title = t; }

    bool hasFormula(const QString& name) const { return layout_.hasFormula(name); }
    QString formula(const QString& name) const;
    // Throws ReportError when the layout has no such formula or the text cannot be read.
    void setFormula(const QString& name, const QString& text);

    QString selection() const { return layout_.selection; }
    void setSelection(const QString& text);  // throws ReportError on a text that cannot be read

    void setSectionSuppressed(const QString& section, bool suppressed);  // throws on an unknown section
    void setSectionNewPage(const QString& section, bool newPage);
    void setSort(const QVector<SortField>& fields);
    void setParameter(const QString& name, const QVariant& value) { parameters_[name] = value; }

    bool hasSubreport(const QString& name) const { return subreports_.count(name) != 0; }
    Report& subreport(const QString& name);  // throws ReportError

    // Everything a request sets, in one go; the first fault throws ReportError.
    void apply(const ReportRequest& r);

    // The connection the report's queries run on (the run's entity connection,
    // whose temporary tables hold the work tables). Not owned.
    void setConnection(db::Connection* c);
    db::Connection* connection() const { return connection_; }
    // Tables the queries read under other names (also in the subreports).
    void setTableRedirect(std::shared_ptr<const TableRedirect> r);
    const std::shared_ptr<const TableRedirect>& tableRedirect() const { return redirect_; }
    // The query of the layout as it runs.
    QString sourceSql() const;

    // Lays the report out. progress (optional) gets 0..100 and keepAlive calls.
    // The queries run in a read-only transaction: a layout reads, never writes.
    // A layout that counts its pages (TotalPageCount) is laid out twice.
    // Running out of memory is a ReportError like any other failure.
    RunResult run(PageSink& sink, Progress* progress = nullptr);

    // Printable area in millimetres (paper less margins, turned for landscape).
    QSizeF printableSize() const;

  private:
    Layout layout_;
    std::map<QString, std::unique_ptr<Report>> subreports_;
    std::map<QString, QVariant> parameters_;
    db::Connection* connection_ = nullptr;
    std::shared_ptr<const TableRedirect> redirect_;
};

// Text of a value in an item with the given format (see reports/README.md).
QString formatValue(const Value& v, const QString& format);

// A value bound to a query parameter.
QVariant toBindable(const Value& v);

}  // namespace report

namespace Globale {

// The current report of the run, for the reports opened by a layout path and
// shown through frmCRV::Mostra (tests, and the report designer's tools); the
// program's prints run as print jobs, each with its own report.
report::Report* ReportCorrente();
// Opens a layout file into the current report (replacing the previous one) and
// gives it; throws report::ReportError.
report::Report& ApriReportCorrente(const QString& path);
// For tests and shut-down.
void ChiudiReportCorrente();

// Extension of layout files in the report folder.
inline constexpr const char* kEstensioneLayout = ".json";
// Where the files the program ships for its prints are: built into the program
// (layouts, workbook templates, schemas, stylesheets of reports/ in the sources).
inline constexpr const char* kCartellaFileProgramma = ":/reports/";

// Path of a print file (layout, template, schema, stylesheet) of a base name and
// extension, looked for in this order: the entity's own variant in the
// installation's report folder (base name followed by the entity code), which
// sets *personalizzato (never clearing it); the general file of that name there
// (a file the user customised); the one the program ships. Empty when none
// exists. Nothing is copied into the report folder.
QString PercorsoFileStampa(const QString& nomeBase, const QString& estensione,
                           bool* personalizzato = nullptr);
// Path of the layout of a base name by that order, setting personalizzato for
// the entity's variant only. When no layout of that name exists it shows
// "Attenzione, report non trovato (...)" with the path in the report folder and
// gives an empty path: the print stops there with nothing more to say.
QString PercorsoReport(const QString& nomeBase, bool& personalizzato);
// Path of an Excel template by the same order, extension ".xlt", without message;
// when none exists, the general path in the report folder (whose opening then
// fails naming it).
QString PercorsoModelloExcel(const QString& nomeBase);
// The current report has a formula of exactly that name.
bool EsisteFormula(const QString& nome);
// Points the current report and its subreports at the run's entity connection,
// which also holds the run's work tables (the "Tmp" tables). Without an open
// report or connection it does nothing.
void ImpostaTabelleReport();

}  // namespace Globale
