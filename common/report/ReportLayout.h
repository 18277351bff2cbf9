#pragma once
// A report layout: what a report prints and where, read from one JSON file of
// the report folder (its format is described in reports/README.md).
//
// Sections follow the usual banded model: report header, page header, group
// headers, detail, group footers, page footer, report footer. Each section has a
// name by which a print may suppress it or start it on a new page, a fixed
// height and items placed in millimetres from the section's top-left corner.

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <map>
#include <memory>
#include <stdexcept>

namespace report {

enum class SectionKind {
    ReportHeader,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    ReportFooter
};
enum class ItemKind { Text, Value, Sum, Count, Line, Box, Subreport, Image, Barcode };
enum class ColumnType { Auto, Text, Number, Amount, Date, DateTime, Boolean };
enum class Align { Left, Center, Right };

struct Item {
    ItemKind kind = ItemKind::Text;
    QRectF rect;   // mm, in the section; a width of 0 reaches the right margin
    QString text;  // Text: the literal; Value/Sum/Count: the expression; Subreport: its name
    QString
        format;  // "", "amount", "amount0", "amountBlankZero", "integer", "date", "datetime", or a picture
    Align align = Align::Left;
    bool bold = false;
    bool italic = false;
    double fontSize = 0;  // points; 0 = the layout's size
    QString reset;        // totals: "group1".., "report", "page"; empty = by section
    QString when;         // totals: only the rows where this formula is True
    QString suppress;     // formula: the item is not printed where it is True
    bool wrap = false;    // the text wraps to the width and the section grows to hold it
    QString symbology;    // Barcode: "qr", "datamatrix", "code128", "gs1-128"
    int qrVersion = 0;    // Barcode qr: the symbol's version 1..40; 0 = the smallest that holds the data
    QString ecc;          // Barcode qr: error correction "L", "M", "Q", "H"; empty = the library's default
};

struct Section {
    QString name;
    SectionKind kind = SectionKind::Detail;
    int group = 0;      // 1-based level of a group header or footer
    double height = 5;  // mm
    bool suppressed = false;
    QString suppressIf;         // formula: the section is not printed on the rows where it is True
    bool keepTogether = false;  // the section and its subreports are not split across pages
    bool repeat = false;        // group header: printed again at the top of each page of its group
    bool newPageBefore = false;
    bool newPageAfter = false;
    QVector<Item> items;
};

struct Group {
    QString key;  // expression
    bool descending = false;
    bool keepTogether = false;  // the whole group on one page when it fits on one
};

// A named running total, read in formulas as {#Name}.
struct RunningTotal {
    QString name;
    bool count = false;  // Count instead of Sum
    QString expression;
    QString when;   // only the rows where it is True; empty: every row
    QString reset;  // "report" (default), "page", "group1"..
};

// Page numbers: the first one (a formula, typically a parameter) and the group
// level at whose every new group the numbering starts again from 1 on a new page.
struct PageNumbering {
    QString first;
    int restartGroup = 0;
};

// A column declared once: items name it instead of repeating x and w.
struct ColumnDef {
    double x = 0, w = 0;
};

struct SortField {
    QString expression;
    bool descending = false;
};

struct Source {
    QString sql;                            // the query; for a table, "SELECT * FROM <table>"
    QStringList binds;                      // expressions bound to the ? of the query, in order
    std::map<QString, ColumnType> columns;  // by column name or Table.Field, without case
    bool presorted = false;                 // rows arrive in group order: no sort by the report
};

struct Page {
    QString size = QStringLiteral("A4");  // A4, A3, Letter, Legal
    bool landscape = false;
    double top = 10, bottom = 10, left = 10, right = 10;  // margins, mm
    QString font = QStringLiteral("DejaVu Sans");
    double fontSize = 8;
};

struct Layout {
    QString name;  // base name of the file
    QString path;
    QString title;
    Page page;
    Source source;
    QVector<QPair<QString, QString>> formulas;  // name, text, in file order
    QString selection;
    QVector<Group> groups;
    QVector<SortField> sort;
    QVector<Section> sections;
    QVector<RunningTotal> totals;
    PageNumbering pageNumbering;
    std::map<QString, ColumnDef> columns;
    std::map<QString, std::shared_ptr<Layout>> subreports;

    const Section* section(const QString& name) const;
    Section* section(const QString& name);
    bool hasFormula(const QString& name) const;
};

// A layout file that cannot be read; the text names the file and what is wrong.
class LayoutError : public std::runtime_error {
  public:
    explicit LayoutError(const QString& text) : std::runtime_error(text.toStdString()), text_(text) {}
    const QString& text() const { return text_; }

  private:
    QString text_;
};

// Size of the paper in millimetres (portrait), from the layout's page size name.
QSizeF paperSize(const QString& name);
// Printable area of a page in millimetres (paper less margins, turned for landscape).
QSizeF printableSize(const Page& page);

namespace LayoutReader {
std::shared_ptr<Layout> read(const QString& path);
std::shared_ptr<Layout> parse(const QByteArray& json, const QString& nameForMessages);
}  // namespace LayoutReader

}  // namespace report
