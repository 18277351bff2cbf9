/*
 * Turns a layout, its formulas and a database query into numbered pages handed to a PageSink.
 * Report::run builds an Instance for the layout and one for each subreport, and runBody walks the
 * rows and hands sections to a shared Paginator, which makes Blocks of them and places these
 * whole. Order matters: compile parses the formulas before openData checks them against the
 * query's columns, and a row enters the totals only after the page of its first detail section is
 * chosen. Subreports run nested, their blocks captured before they reach a page. A layout that
 * prints its page count is run twice, the first time painting nothing. The rest rewrites table
 * names in query texts and, in Globale, keeps the current report and finds its files.
 */
#include "common/report/Report.h"

#include "common/db/Catalogo.h"
#include "common/db/TabelleLavoro.h"
#include "common/report/AmbienteStampa.h"
#include "common/report/LettoreReport.h"
#include "common/run/Errors.h"
#include "common/run/RunState.h"
#include "common/values/Dates.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace report {

// --- values in and out ------------------------------------------------------------------

QString formatValue(const Value& v, const QString& format) {
    // A null prints as nothing whatever the format. The named formats below apply only to a value
    // of the matching kind: zero gives an empty text with "amountBlankZero" but two decimals with
    // "amount".
    if (v.isNull()) return {};
    if (format.isEmpty()) return v.display();
    if (v.isNumeric()) {
        const Amount a = v.toAmount();
        if (format == QLatin1String("amount")) return a.format(2);
        if (format == QLatin1String("amount0")) return a.format(0);
        if (format == QLatin1String("amountBlankZero")) return a.isZero() ? QString() : a.format(2);
        if (format == QLatin1String("integer")) return a.format(0, false);
    }
    if (v.isTemporal()) {
        if (format == QLatin1String("date")) return Date::format(v.toDate());
        if (format == QLatin1String("datetime")) {
            return Date::format(v.toDate()) + u' ' + v.toDateTime().time().toString(QStringLiteral("HH:mm"));
        }
    }
    // Reached by a named format that met a value of another kind, such as "date" on a text: the
    // value then prints in its plain form. Without this test toTextWithPicture would take the word
    // "date" for a picture.
    static const QStringList named = {
        QStringLiteral("amount"),  QStringLiteral("amount0"), QStringLiteral("amountBlankZero"),
        QStringLiteral("integer"), QStringLiteral("date"),    QStringLiteral("datetime")};
    if (named.contains(format)) return v.display();
    return toTextWithPicture(v, format);
}

// Turns the result of a bind formula into a query parameter; the kind of the value decides the
// type that is bound, and a null becomes an invalid QVariant.
QVariant toBindable(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null:
            return {};
        case Value::Kind::Boolean:
            return QVariant(v.toBool());
        case Value::Kind::Currency:
            return QVariant::fromValue(v.toAmount());
        case Value::Kind::Number: {
            const Amount a = v.toAmount();
            // Cutting the fraction gives the same amount back only for a whole number: 12 is bound
            // as an integer, 12.5 as its text, so no binary floating point comes in between.
            if (a.rounded(0, Rounding::TowardZero) == a) return QVariant(static_cast<qlonglong>(a.units()));
            return QVariant(a.toString());
        }
        case Value::Kind::String:
            return v.toString();
        case Value::Kind::Date:
            return QVariant(v.toDate());
        case Value::Kind::DateTime:
            return QVariant(v.toDateTime());
    }
    return {};
}

namespace {

// The stored text form "yyyy-MM-dd[ HH:mm:ss]" read without the general parser.
bool storedText(const QVariant& raw, QDate& d, QTime& t) {
    if (raw.typeId() != QMetaType::QString) return false;
    const QString s = raw.toString();
    // The length and the two dashes fix the shape before a digit is read; a text of another shape
    // goes back to fromVariant, which uses the general Date functions.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-') return false;
    auto num = [&](int from, int len) {
        int v = 0;
        for (int i = from; i < from + len; ++i) {
            if (!s[i].isDigit()) return -1;
            v = v * 10 + s[i].digitValue();
        }
        return v;
    };
    d = QDate(num(0, 4), num(5, 2), num(8, 2));
    t = QTime(0, 0);
    // Positions up to 18 are read, hence the 19 characters. A plain date of 10 characters keeps
    // the midnight set above.
    if (s.size() >= 19 && s[10] == u' ') t = QTime(num(11, 2), num(14, 2), num(17, 2));
    return d.isValid() && t.isValid();
}

// Turns a raw column value into a formula Value. A type given by the layout or found in the
// catalogue decides first; only Auto goes by the type the driver delivered. parameter() uses it
// too, with Auto. Null and invalid both become a null Value.
Value fromVariant(const QVariant& raw, ColumnType type) {
    if (!raw.isValid() || raw.isNull()) return {};
    if (type == ColumnType::Date || type == ColumnType::DateTime) {
        QDate d;
        QTime t;
        if (storedText(raw, d, t)) {
            return type == ColumnType::Date ? Value::date(d) : Value::dateTime(QDateTime(d, t, Qt::UTC));
        }
    }
    switch (type) {
        case ColumnType::Amount:
            return Value::currency(db::Query::amountFrom(raw));
        case ColumnType::Boolean: {
            if (raw.typeId() == QMetaType::Bool) return Value::boolean(raw.toBool());
            // A boolean that does not arrive as bool is read as an integer: 0 is False and every
            // other number True.
            return Value::boolean(db::Query::integerFrom(raw) != 0);
        }
        case ColumnType::Date:
            return Value::date(Date::fromStored(raw));
        case ColumnType::DateTime:
            return Value::dateTime(Date::fromStoredDateTime(raw));
        case ColumnType::Text:
            return Value::string(raw.toString());
        case ColumnType::Number: {
            if (raw.typeId() == QMetaType::Double) return Value::number(Amount::fromReal(raw.toDouble()));
            const auto a = Amount::parseC(raw.toString());
            // A text that is no number becomes a null and not an error, so it prints as nothing
            // and Aggregate::add skips it.
            return a ? Value::number(*a) : Value();
        }
        case ColumnType::Auto:
            break;
    }
    switch (raw.typeId()) {
        case QMetaType::Bool:
            return Value::boolean(raw.toBool());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar:
            return Value::number(Amount::fromUnits(raw.toLongLong()));
        case QMetaType::Double:
        case QMetaType::Float:
            return Value::number(Amount::fromReal(raw.toDouble()));
        case QMetaType::QDate:
            return Value::date(raw.toDate());
        case QMetaType::QDateTime: {
            const QDateTime dt = raw.toDateTime();
            // Without a declared type a time of exactly midnight is taken for a plain date. A
            // column where midnight is a real time needs DateTime in the layout.
            return dt.time() == QTime(0, 0) ? Value::date(dt.date()) : Value::dateTime(dt);
        }
        default:
            return Value::string(raw.toString());
    }
}

using Row = QVector<QVariant>;

// A column the layout gives no type: an amount column of a table the query reads
// (by the column catalogue) is an amount.
ColumnType typeFromCatalogue(const QString& sql, const QString& label) {
    // Finds the word after each FROM or JOIN. For the label "righe.importo" only a table called
    // righe is asked; for a bare "importo" the tables are asked in the order of the text. Aliases
    // are not followed: with "FROM Righe r" the label "r.importo" stays Auto.
    static const QRegularExpression tables(QStringLiteral("\\b(?:FROM|JOIN)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const qsizetype dot = label.lastIndexOf(u'.');
    const QString table = dot < 0 ? QString() : label.left(dot);
    const QString column = label.mid(dot + 1);
    for (auto m = tables.globalMatch(sql); m.hasNext();) {
        const QString t = m.next().captured(1);
        if (!table.isEmpty() && t.compare(table, Qt::CaseInsensitive) != 0) continue;
        const Catalogo::Colonna* c = Catalogo::column(t, column);
        // The first table that has the column ends the search, even when the column is no amount
        // there.
        if (c) return c->isAmount() ? ColumnType::Amount : ColumnType::Auto;
    }
    return ColumnType::Auto;
}

// How a field name of a formula ({Table.Field}) finds its column: the column
// labelled "Table.Field", then "Table_Field", then a column labelled "Field"
// alone when only one has that name. All without case.
int findColumn(const QStringList& labels, const QString& ref) {
    // Only the reference is lowered here: the labels must be in lower case already, as openData
    // stores them. The result is -1 when nothing matches and -2 when two columns share the bare
    // name; checkReferences tells the two apart, the other callers take both as missing.
    const QString lower = ref.toLower();
    for (int i = 0; i < labels.size(); ++i) {
        if (labels[i] == lower) return i;
    }
    QString underscored = lower;
    underscored.replace(u'.', u'_');
    for (int i = 0; i < labels.size(); ++i) {
        if (labels[i] == underscored) return i;
    }
    const int dot = lower.lastIndexOf(u'.');
    // A name without a dot has been compared whole already, so only a dotted one is cut down to
    // its last part.
    if (dot >= 0) {
        const QString bare = lower.mid(dot + 1);
        int found = -1;
        for (int i = 0; i < labels.size(); ++i) {
            if (labels[i] == bare) {
                if (found >= 0) return -2;  // ambiguous
                found = i;
            }
        }
        return found;
    }
    return -1;
}

// Says when a total goes back to zero: after the footer of its group level, at the start of
// runBody, or after a finished page. The start of runBody resets all three.
enum class Scope_ { Group, Report, Page };

// One total built row by row: a running total of the layout, a Sum or Count item, or one group of
// one call in computeGroupTotals. Whoever adds a value tests `when` first; add() does not look at
// it.
struct Aggregate {
    QString name;  // a running total's name ({#Name}); empty for an item's total
    Formula expr;
    Formula when;  // only the rows where it is True
    bool count = false;
    Scope_ scope = Scope_::Report;
    int level = 0;  // group level for Scope_::Group
    Amount sum;
    qint64 n = 0;
    // Set by the first Currency value added, and it makes the result a Currency too. reset()
    // leaves it set, so a later group with no values still gives a zero of the same kind.
    bool currency = false;
    void reset() {
        sum = Amount();
        n = 0;
    }
    void add(const Value& v) {
        // Nulls touch neither the sum nor the count: the values 5, null and 7 give a sum of 12 and
        // a count of 2.
        if (v.isNull()) return;
        ++n;
        if (!count) {
            if (!v.isNumeric()) throw FormulaError(0, QStringLiteral("il totale richiede valori numerici"));
            sum += v.toAmount();
            if (v.kind() == Value::Kind::Currency) currency = true;
        }
    }
    Value value() const {
        if (count) return Value::number(n);
        return currency ? Value::currency(sum) : Value::number(sum);
    }
};

class Instance;

// An item with its parsed formulas. It owns none of what it points to: `item` lies in the Layout,
// `sub` in the subs_ of the Instance, and `aggregate` is an index into Instance::aggregates, -1
// for items without a total.
struct CItem {
    const Item* item = nullptr;
    Formula expr;             // Value, Image and Barcode items
    Formula suppress;         // the item is left out where True
    int aggregate = -1;       // Sum/Count items
    QString imageField;       // Image items reading a column: its name
    Instance* sub = nullptr;  // Subreport items
};

// A section ready to be placed. compile puts a page header or footer both in its own list and in
// sections_; the copies refer to the same Section and the same aggregate indexes, so they show the
// same totals.
struct CSection {
    const Section* section = nullptr;
    Formula suppress;
    QVector<CItem> items;
    bool hasSubreports = false;
};

// A laid-out section (or a slice of subreports side by side) not yet on a
// page: its items measured from its top. Blocks are placed whole; a page
// breaks only between them.
struct Block {
    // Null in a slice that sideBySide joined from several strips, since its items come from more
    // than one section.
    const Section* section = nullptr;
    double height = 0;
    QVector<PlacedItem> items;
    // Emptied by complete(). A slice joined by sideBySide has neither `pending` nor `source`,
    // because its blocks were completed when they were captured.
    QVector<int> pending;  // items of `items` whose text is still to be evaluated (index into source)
    // Same length and order as `items`, so one index from `pending` serves for both.
    QVector<const CItem*> source;
    std::vector<std::pair<int, Value>>
        pageAdds;  // page totals of the main report, added where the block lands
};

// Section suppressed on this row, by its switch or its formula.
bool truthValue(const Value& v) {
    // A value that is neither boolean nor numeric counts as False, so a suppress formula that
    // gives a text leaves its section or item in print.
    return v.kind() == Value::Kind::Boolean ? v.toBool() : (v.isNumeric() && !v.toAmount().isZero());
}

// The only field a formula reads when it is nothing but that field, else "".
QString singleField(const Formula& f) {
    // Counts the nodes: {Tab.Campo} is a single Field node and gives its name, while {Tab.Campo} +
    // 1 has more nodes and gives "". compile uses it to match group keys with Sum and Count calls
    // and to spot pictures read straight from a column.
    QString name;
    int nodes = 0;
    f.forEach([&](const Node& n) {
        ++nodes;
        if (n.type == Node::Type::Field) name = n.name;
    });
    return nodes == 1 ? name : QString();
}

class Paginator;

// A report prepared for one run: compiled formulas and items, the open data,
// the current row, its totals. The main report and each subreport have one.
class Instance : public Scope {
  public:
    // The Report and the Paginator are held by reference, and layout_ refers into the Report, so
    // both must outlive the Instance and the layout must not change meanwhile. parent is null for
    // the main report only.
    Instance(Report& r, Instance* parent, Paginator& pg, QString folder)
        : report_(r), layout_(r.layout()), parent_(parent), pg_(pg), folder_(std::move(folder)) {}

    // compile is called once, since it appends to its lists without clearing them. runBody opens
    // the data by itself, and a subreport's runBody is called again for each printed section that
    // holds it.
    void compile(const std::map<QString, QVariant>& parameters);
    void openData(qint64* totalRows);
    bool nextRow();

    void runBody(double x0, double width, Progress* progress, qint64 totalRows, qint64* rowsOut);

    // Scope
    Value field(const Node& n) override;
    Value formula(const Node& n) override;
    Value parameter(const Node& n) override;
    int pageNumber() const override;
    int totalPageCount() const override;
    qint64 recordNumber() const override { return recordNumber_; }
    Value shifted(const Node& expr, int delta) override;
    Value groupTotal(const Node& call) override;
    Value runningTotal(const Node& n) override;

    const Row* current() const { return current_; }
    // Serves a subreport's {?Pm-...}: the child asks its parent for a column of the row the parent
    // is on.
    Value fieldByName(const QString& name, int pos);
    QVariant rawField(const QString& name) const;
    QVector<CSection>& sections() { return sections_; }
    QVector<CSection> pageHeaders, pageFooters;
    QVector<Aggregate> aggregates;
    // The totals of the current row, once, when its first detail section is
    // placed (after its page is chosen: a page header shows the totals
    // carried forward without the row that opens the page). Page totals of the
    // main report go to `deferred` when the row is being held for later.
    void takeRow(Block* deferred);
    void resetAggregates(Scope_ scope, int fromLevel = 0);
    const Layout& layout() const { return layout_; }
    bool suppressed(const CSection& s);
    // How many group levels have had their header placed; startPage repeats the headers of levels
    // 1 up to this one.
    int openLevel() const { return openLevel_; }
    QString resolvePath(const QString& path) const;
    int firstPageNumber();
    bool usesTotalPages() const;

    QString where(const QString& what) const {
        return QStringLiteral("report %1, %2").arg(layout_.name, what);
    }

  private:
    void accumulate(bool pageScope, Block* deferred);
    void placeSections(SectionKind kind, int level, double x0, double width);
    ColumnType typeOf(int column) const;
    void checkReferences(const Formula& f, const QString& what);
    bool fetch(Row& into);
    void useRow(const Row* row, qsizetype index) {
        current_ = row;
        curIdx_ = index;
    }
    void computeGroupTotals(const std::vector<QVector<Value>>& keys);

    Report& report_;
    const Layout& layout_;
    Instance* parent_;
    Paginator& pg_;
    QString folder_;

    // Lists that run parallel to the layout: formulas_[i] belongs to layout_.formulas[i], and
    // groupKeys_[i] with groupDesc_[i] to group level i + 1.
    QVector<Formula> formulas_;
    QHash<QString, int> formulaIndex_;
    Formula selection_;
    QVector<Formula> groupKeys_;
    QVector<bool> groupDesc_;
    QVector<Formula> sortKeys_;
    QVector<bool> sortDesc_;
    QVector<CSection> sections_;
    // Owns the subreports. CItem::sub points at these objects, whose addresses stay the same while
    // the vector grows.
    std::vector<std::unique_ptr<Instance>> subs_;
    std::map<QString, QVariant> requestParams_;
    // Values of {?Pm-...} already taken from the parent's row, by name in lower case. runBody
    // clears them, so each run of a subreport sees the row its parent is on then.
    QHash<QString, Value> linkValues_;
    QHash<QString, int> totalIndex_;  // running totals by name

    // Sum/Count calls of the formulas: their group level and the total of each group.
    QVector<const Node*> groupCalls_;
    // Parallel to groupCalls_: 0 for a call over the whole report, otherwise the group level
    // counted from 1.
    QVector<int> callLevel_;
    // First index the call, as numbered in its node's aux; second the ordinal of the group within
    // the call's level.
    std::vector<std::vector<Value>> groupTotals_;
    std::vector<std::vector<int>> runOf_;  // per group level: the group's ordinal of each row

    QStringList labels_;
    QVector<ColumnType> types_;
    std::unique_ptr<db::Query> query_;
    std::vector<Row> sorted_;
    size_t sortedPos_ = 0;
    bool inMemory_ = false;
    // Used while rows stream: row_ is the current row, ahead_ the next, before_ and before2_ the
    // two that precede it. nextRow swaps their contents and leaves the objects in place, so
    // shifted can tell by the address in current_ which case it is in.
    Row row_, ahead_, before_, before2_;
    // rowValid_ turns False when the stream has ended. That is how shifted tells the closing
    // footers of a report from footers printed at a change of group.
    bool haveAhead_ = false, haveBefore_ = false, haveBefore2_ = false, rowValid_ = false;
    Row lastRow_;  // the last row laid out: footers and the last page footer read it
    const Row* current_ = nullptr;
    // Index in sorted_ of the current row when the rows are in memory, otherwise -1. groupTotal
    // and shifted depend on it, so it is set together with current_, through useRow.
    qsizetype curIdx_ = -1;
    qint64 recordNumber_ = 0;
    // True from the moment a row is about to print until its totals have been added once.
    bool pendingRow_ = false;
    int openLevel_ = 0;

    friend class Paginator;
};

// Fills the pages of one pass. Every Instance of the report tree places its sections through the
// same Paginator; while captures_ holds a list the blocks are collected there, and only when it is
// empty do they go on the page.
class Paginator {
  public:
    Paginator(PageSink& sink, QSizeF area, double fontSize) : sink_(sink), area_(area), fontSize_(fontSize) {}
    Instance* main = nullptr;
    std::vector<int> totals;     // pages of each numbering, from a counting run
    std::vector<int> sequences;  // pages of each numbering, counted by this run

    int page() const { return page_; }
    // With a numbering that began on page 4 with number 1, page 6 of the print is number 1 + 6 - 4
    // = 3.
    int pageNumber() const { return seqFirst_ + page_ - seqStart_; }
    int totalPageCount() const {
        // Zero as long as no counting run has supplied the totals, so a formula with the page
        // count still evaluates during that run.
        return seq_ >= 0 && static_cast<size_t>(seq_) < totals.size() ? totals[seq_] : 0;
    }
    void setFirstNumber(int n) { firstNumber_ = n; }
    // The next group starts a new page numbered 1.
    void restartNumbering() {
        restartPending_ = true;
        breakPending_ = true;
    }
    void place(Instance& in, const CSection& s, double x0, double width);
    // Captures nest, as with a subreport inside a kept group: endCapture takes the innermost list,
    // so each begin must be ended before the one around it.
    void beginCapture() { captures_.emplace_back(); }
    std::vector<Block> endCapture() {
        std::vector<Block> out = std::move(captures_.back());
        captures_.pop_back();
        return out;
    }
    // Places held blocks; kept together, they start a new page when they do
    // not fit on this one but do on an empty one.
    void flow(std::vector<Block>&& blocks, bool keepTogether);
    // The page is left at 0 here; ensureRoom fills it in when the next block is placed, because
    // only then is it known.
    void mark(int level, const QString& text) { pendingMarks_.push_back({level, text, 0}); }
    void finish();
    bool cancelled() const { return sink_.cancelled(); }

  private:
    Block build(Instance& in, const CSection& s, double x0, double width);
    void complete(Instance& in, Block& b);
    void ensureRoom(double height, bool newPageBefore);
    void put(Block& b, bool body);
    double bottom() const;
    void startPage();
    void endPage();
    static std::vector<Block> sideBySide(std::vector<std::vector<Block>>& strips);
    // Points become millimetres by 25.4 / 72, then the line spacing is applied: 10 points are
    // about 3.53 mm before the spacing. An item without a size takes that of the report.
    double lineHeight(const Item& it) const {
        return (it.fontSize > 0 ? it.fontSize : fontSize_) * 25.4 / 72.0 * PageSink::kLineSpacing;
    }

    PageSink& sink_;
    QSizeF area_;
    double fontSize_;
    int page_ = 0;
    int firstNumber_ = 1;
    // seq_ indexes `totals` and `sequences` and is -1 before the first page; seqStart_ is the page
    // where the numbering began and seqFirst_ the number printed there.
    int seq_ = -1, seqStart_ = 1, seqFirst_ = 1;
    // True from the start, so that the first page opens the first numbering like any later
    // restart.
    bool restartPending_ = true;
    double y_ = 0;
    // The report header sets filled_ but not body_: after it a block is still checked for room,
    // while a request for a new page is not yet honoured.
    bool body_ = false;    // a section other than the headers is on the page
    bool filled_ = false;  // any section besides the page headers is on the page
    bool breakPending_ = false;
    bool open_ = false;
    PageContent content_;
    QVector<GroupMark> pendingMarks_;
    std::vector<std::vector<Block>> captures_;
};

// --- Instance ------------------------------------------------------------------------

ColumnType Instance::typeOf(int column) const {
    return types_.value(column, ColumnType::Auto);
}

void Instance::checkReferences(const Formula& f, const QString& what) {
    // Stops at the first name with no formula, total, column or parent column behind it and
    // reports its position. Needs labels_ filled; a subreport also needs those of its parent,
    // which are there because the parent opens its data before it places any section.
    for (const auto& ref : f.references()) {
        if (ref.type == Node::Type::Formula && !formulaIndex_.contains(ref.name)) {
            throw ReportError(where(QStringLiteral("%1, posizione %2: formula {@%3} inesistente")
                                        .arg(what)
                                        .arg(ref.pos)
                                        .arg(ref.name)));
        }
        // Totals are looked up without case, formulas by their exact name.
        if (ref.type == Node::Type::RunningTotal && !totalIndex_.contains(ref.name.toLower())) {
            throw ReportError(where(QStringLiteral("%1, posizione %2: totale {#%3} inesistente")
                                        .arg(what)
                                        .arg(ref.pos)
                                        .arg(ref.name)));
        }
        if (ref.type == Node::Type::Field) {
            const int c = findColumn(labels_, ref.name);
            if (c == -2) {
                throw ReportError(where(QStringLiteral("%1, posizione %2: campo {%3} ambiguo")
                                            .arg(what)
                                            .arg(ref.pos)
                                            .arg(ref.name)));
            }
            if (c < 0) {
                throw ReportError(where(QStringLiteral("%1, posizione %2: campo {%3} sconosciuto")
                                            .arg(what)
                                            .arg(ref.pos)
                                            .arg(ref.name)));
            }
        }
        // Only {?Pm-...} can be checked against columns, here the parent's, after dropping the
        // three characters "Pm-". Any other parameter is looked up when its formula is evaluated.
        if (ref.type == Node::Type::Parameter &&
            ref.name.startsWith(QLatin1String("Pm-"), Qt::CaseInsensitive)) {
            if (!parent_) {
                throw ReportError(where(QStringLiteral("%1, posizione %2: {?%3} vale solo in un subreport")
                                            .arg(what)
                                            .arg(ref.pos)
                                            .arg(ref.name)));
            }
            const int c = findColumn(parent_->labels_, ref.name.mid(3));
            if (c < 0) {
                throw ReportError(
                    where(QStringLiteral("%1, posizione %2: il report principale non ha il campo {%3}")
                              .arg(what)
                              .arg(ref.pos)
                              .arg(ref.name.mid(3))));
            }
        }
    }
}

void Instance::compile(const std::map<QString, QVariant>& parameters) {
    // Parses the formulas of the whole layout before a query runs, so a syntax error stops the
    // print with its place. The totals of Sum and Count items are appended to `aggregates` after
    // the running totals, and both are reached by index from then on.
    requestParams_ = parameters;
    auto parse = [&](const QString& text, const QString& what) {
        try {
            return Formula::parse(text);
        } catch (const FormulaError& e) {
            throw ReportError(where(QStringLiteral("%1, %2").arg(what, e.text())));
        }
    };
    auto scope = [&](const QString& reset, Aggregate& a, const QString& what) {
        if (reset == QLatin1String("page")) {
            a.scope = Scope_::Page;
        } else if (reset == QLatin1String("report") || reset.isEmpty()) {
            a.scope = Scope_::Report;
        } else {
            a.scope = Scope_::Group;
            // The level follows the five letters of "group": "group2" gives 2. Without a number
            // the result is 0, refused just like a level beyond the layout's groups.
            a.level = reset.mid(5).toInt();
            if (a.level < 1 || a.level > layout_.groups.size()) {
                throw ReportError(
                    where(QStringLiteral("%1: \"reset\" %2 senza quel gruppo").arg(what, reset)));
            }
        }
    };
    for (const auto& f : layout_.formulas) {
        formulaIndex_.insert(f.first, static_cast<int>(formulas_.size()));
        formulas_.push_back(parse(f.second, QStringLiteral("formula %1").arg(f.first)));
    }
    for (const auto& t : layout_.totals) {
        const QString what = QStringLiteral("totale %1").arg(t.name);
        Aggregate a;
        a.name = t.name;
        a.count = t.count;
        a.expr = parse(t.expression, what);
        a.when = parse(t.when, what);
        scope(t.reset, a, what);
        totalIndex_.insert(t.name.toLower(), static_cast<int>(aggregates.size()));
        aggregates.push_back(a);
    }
    selection_ = parse(layout_.selection, QStringLiteral("selezione"));
    for (const auto& g : layout_.groups) {
        groupKeys_.push_back(parse(g.key, QStringLiteral("gruppo")));
        groupDesc_.push_back(g.descending);
    }
    for (const auto& s : layout_.sort) {
        sortKeys_.push_back(parse(s.expression, QStringLiteral("ordinamento")));
        sortDesc_.push_back(s.descending);
    }
    for (const auto& s : layout_.sections) {
        CSection cs;
        // A pointer into the layout's own list: a change to the layout's sections while this
        // Instance lives would leave it dangling.
        cs.section = &s;
        const QString what = QStringLiteral("sezione %1").arg(s.name);
        cs.suppress = parse(s.suppressIf, what);
        for (const auto& it : s.items) {
            CItem ci;
            ci.item = &it;
            ci.suppress = parse(it.suppress, what);
            // Only these kinds keep a formula for the item itself in `text`. A Text item prints it
            // as it is, a Subreport item has its name there, and Sum and Count give theirs to the
            // Aggregate below.
            if (it.kind == ItemKind::Value || it.kind == ItemKind::Image || it.kind == ItemKind::Barcode) {
                ci.expr = parse(it.text, what);
            }
            if (it.kind == ItemKind::Image) ci.imageField = singleField(ci.expr);
            if (it.kind == ItemKind::Sum || it.kind == ItemKind::Count) {
                Aggregate a;
                a.expr = parse(it.text, what);
                a.when = parse(it.when, what);
                a.count = it.kind == ItemKind::Count;
                QString reset = it.reset;
                // Without a "reset" the section decides: a Sum in the footer of group 2 restarts
                // with group 2, one in a page footer with the page, and one elsewhere runs over
                // the whole report.
                if (reset.isEmpty()) {
                    if (s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter) {
                        reset = QStringLiteral("group%1").arg(s.group);
                    } else if (s.kind == SectionKind::PageHeader || s.kind == SectionKind::PageFooter) {
                        reset = QStringLiteral("page");
                    } else {
                        reset = QStringLiteral("report");
                    }
                }
                scope(reset, a, what);
                ci.aggregate = static_cast<int>(aggregates.size());
                aggregates.push_back(a);
            }
            if (it.kind == ItemKind::Subreport) {
                // `this` becomes the parent, which is how {?Pm-...} reaches the row above; passing
                // the same pg_ makes the subreport's blocks go to the same pages.
                auto sub = std::make_unique<Instance>(report_.subreport(it.text), this, pg_, folder_);
                ci.sub = sub.get();
                cs.hasSubreports = true;
                subs_.push_back(std::move(sub));
            }
            cs.items.push_back(ci);
        }
        if (s.kind == SectionKind::PageHeader) pageHeaders.push_back(cs);
        if (s.kind == SectionKind::PageFooter) pageFooters.push_back(cs);
        sections_.push_back(cs);
    }
    // Sum and Count calls over groups: their level is the group whose key is
    // the field named as their second argument.
    auto collectCalls = [&](const Formula& f, const QString& what) {
        for (const char* name : {"sum", "count"}) {
            for (const Node* call : f.calls(QString::fromLatin1(name))) {
                // Level 0 stands for the whole report, which is what a call with one argument
                // means.
                int level = 0;
                if (call->kids.size() > 1) {
                    const Node& g = *call->kids[1];
                    for (int i = 0; i < groupKeys_.size() && level == 0; ++i) {
                        if (g.type == Node::Type::Field &&
                            singleField(groupKeys_[i]).compare(g.name, Qt::CaseInsensitive) == 0) {
                            level = i + 1;
                        }
                    }
                    if (level == 0) {
                        throw ReportError(
                            where(QStringLiteral("%1, posizione %2: il secondo argomento di %3 deve "
                                                 "essere il campo di un gruppo")
                                      .arg(what)
                                      .arg(g.pos)
                                      .arg(call->name)));
                    }
                }
                // The call's number is written into the node itself; groupTotal reads it back to
                // index callLevel_ and groupTotals_.
                call->aux = static_cast<int>(groupCalls_.size());
                groupCalls_.push_back(call);
                callLevel_.push_back(level);
            }
        }
    };
    for (int i = 0; i < formulas_.size(); ++i)
        collectCalls(formulas_[i], QStringLiteral("formula %1").arg(layout_.formulas[i].first));
    for (const auto& s : sections_) {
        for (const auto& it : s.items)
            collectCalls(it.expr, QStringLiteral("sezione %1").arg(s.section->name));
        collectCalls(s.suppress, QStringLiteral("sezione %1").arg(s.section->name));
    }
    // Only the parsing goes down the tree here; a subreport's query opens when runBody reaches the
    // section that holds it.
    for (auto& sub : subs_) sub->compile(parameters);
}

bool Instance::usesTotalPages() const {
    // True when the page count appears in a formula or an item's expression, here or in a
    // subreport at any depth. Report::run then makes a counting pass first.
    auto uses = [](const Formula& f) { return f.uses(Node::Type::TotalPageCount); };
    for (const auto& f : formulas_) {
        if (uses(f)) return true;
    }
    for (const auto& s : sections_) {
        for (const auto& it : s.items) {
            if (uses(it.expr)) return true;
        }
    }
    for (const auto& sub : subs_) {
        if (sub->usesTotalPages()) return true;
    }
    return false;
}

int Instance::firstPageNumber() {
    // Evaluated after compile but before openData, when there are no columns yet: constants,
    // parameters and formulas built on them work, while a field finds no column and ends in the
    // ReportError below. An empty text or a null gives 1.
    const QString& text = layout_.pageNumbering.first;
    if (text.trimmed().isEmpty()) return 1;
    try {
        const Value v = Formula::parse(text).evaluate(*this);
        if (v.isNull()) return 1;
        if (!v.isNumeric())
            throw FormulaError(0, QStringLiteral("il primo numero di pagina deve essere un numero"));
        // Limited before the cast, so that a very large result cannot overflow the int and the
        // page arithmetic built on it.
        return static_cast<int>(std::clamp<qint64>(v.toAmount().units(), -1000000, 1000000));
    } catch (const FormulaError& e) {
        throw ReportError(where(QStringLiteral("pageNumbering, %1").arg(e.text())));
    }
}

QString Instance::resolvePath(const QString& path) const {
    // A relative path is taken from the layout's folder: "img/logo.png" becomes the folder, a
    // slash and "img/logo.png". An absolute path stays as it is, and so does any path when the
    // layout has no folder.
    if (path.isEmpty() || QFileInfo(path).isAbsolute() || folder_.isEmpty()) return path;
    return folder_ + u'/' + path;
}

void Instance::openData(qint64* totalRows) {
    // Runs the query and leaves the Instance ready for nextRow, either with one row read ahead or
    // with all the selected rows in sorted_. A subreport comes through here at each run, so the
    // data of the run before is replaced.
    db::Connection* c = report_.connection();
    if (!c) throw ReportError(where(QStringLiteral("nessun database collegato")));
    QVariantList binds;
    // The binds are worked out before this report's query runs, so they cannot depend on its rows;
    // a subreport's binds take values of the parent's row through {?Pm-...}.
    for (const QString& b : layout_.source.binds) {
        Formula f;
        try {
            f = Formula::parse(b);
            binds.push_back(toBindable(f.evaluate(*this)));
        } catch (const FormulaError& e) {
            throw ReportError(where(QStringLiteral("binds, %1").arg(e.text())));
        }
    }
    const QString sql = report_.sourceSql();
    try {
        // Wanted for the progress only, with the same SQL and binds. The selection is not part of
        // it, so when rows stream the percentage may stop short of 100; with rows in memory the
        // figure is replaced below by the number of rows kept.
        if (totalRows) {
            *totalRows = c->scalarInt(
                QStringLiteral("SELECT COUNT(*) FROM (") + sql + QStringLiteral(") q_conta"), binds);
        }
        query_ = std::make_unique<db::Query>(c->query(sql, binds));
    } catch (const InfrastructureError& e) {
        throw ReportError(where(e.text()));
    }
    labels_.clear();
    types_.clear();
    for (int i = 0; i < query_->columnCount(); ++i) {
        const QString label = query_->columnName(i).toLower();
        labels_ << label;
        ColumnType t = ColumnType::Auto;
        for (const auto& [name, type] : layout_.source.columns) {
            // The layout's name for the column follows the same rules as a field in a formula,
            // here against one label: "Ordini.Totale" finds a column labelled "totale".
            const int at = findColumn(QStringList{label}, name);
            if (at == 0 || name == label) {
                t = type;
                break;
            }
        }
        // Reads the layout's own SQL and not the redirected text in `sql`, so the catalogue is
        // asked for the tables as the layout names them.
        if (t == ColumnType::Auto) t = typeFromCatalogue(layout_.source.sql, label);
        types_.push_back(t);
    }
    // Every reference must resolve before the first row: a misspelt field is a
    // fault of the layout or of the print, reported with its place.
    for (int i = 0; i < formulas_.size(); ++i) {
        checkReferences(formulas_[i], QStringLiteral("formula %1").arg(layout_.formulas[i].first));
    }
    for (const auto& a : aggregates) {
        const QString what =
            a.name.isEmpty() ? QStringLiteral("totale") : QStringLiteral("totale %1").arg(a.name);
        checkReferences(a.expr, what);
        checkReferences(a.when, what);
    }
    checkReferences(selection_, QStringLiteral("selezione"));
    for (const auto& g : groupKeys_) checkReferences(g, QStringLiteral("gruppo"));
    for (const auto& s : sortKeys_) checkReferences(s, QStringLiteral("ordinamento"));
    for (const auto& s : sections_) {
        const QString what = QStringLiteral("sezione %1").arg(s.section->name);
        checkReferences(s.suppress, what);
        for (const auto& it : s.items) {
            checkReferences(it.expr, what);
            checkReferences(it.suppress, what);
        }
    }
    // Formulas that reach themselves would never end.
    std::function<void(int, QVector<int>&)> visit = [&](int i, QVector<int>& state) {
        // State 0 is not seen, 1 being walked, 2 finished. Meeting a 1 means the walk has come
        // back to a formula it is still inside; a 2 is not walked again, so a formula used in many
        // places costs one visit.
        if (state[i] == 2) return;
        if (state[i] == 1) {
            throw ReportError(
                where(QStringLiteral("la formula %1 richiama se stessa").arg(layout_.formulas[i].first)));
        }
        state[i] = 1;
        for (const auto& ref : formulas_[i].references()) {
            // checkReferences has already proved that the name exists; for an unknown one value()
            // would give index 0, which is another formula.
            if (ref.type == Node::Type::Formula) visit(formulaIndex_.value(ref.name), state);
        }
        state[i] = 2;
    };
    QVector<int> state(formulas_.size(), 0);
    for (int i = 0; i < formulas_.size(); ++i) visit(i, state);

    // A presorted source keeps the order of its query, and its sort fields are not applied.
    // Otherwise groups alone are reason enough to sort.
    const bool sort = !layout_.source.presorted && (!groupKeys_.isEmpty() || !sortKeys_.isEmpty());
    // Totals over whole groups need every row before the first is printed.
    inMemory_ = sort || !groupCalls_.isEmpty();
    sorted_.clear();
    sortedPos_ = 0;
    useRow(nullptr, -1);
    haveAhead_ = haveBefore_ = haveBefore2_ = rowValid_ = false;
    if (!inMemory_) {
        // One row is read now, because nextRow only moves ahead_ into row_ and then refills it.
        haveAhead_ = fetch(ahead_);
        return;
    }

    // Groups and sort fields need the selected rows in order: they are read,
    // filtered and sorted here, with their keys computed once.
    struct Keyed {
        Row row;
        QVector<Value> keys;
    };
    std::vector<Keyed> rows;
    const int cols = static_cast<int>(labels_.size());
    while (query_->next()) {
        Row r(cols);
        for (int i = 0; i < cols; ++i) r[i] = query_->value(i);
        // Makes r current so that the selection and the keys can read its fields. With index -1
        // Previous, Next and the group totals give null here, since the final order is not known
        // yet.
        useRow(&r, -1);
        const Value keep = selection_.isEmpty() ? Value::boolean(true) : selection_.evaluate(*this);
        // Only a boolean True keeps the row; a null or a number drops it.
        if (keep.kind() == Value::Kind::Boolean && keep.toBool()) {
            Keyed k;
            // Group keys are computed for a presorted source too, because computeGroupTotals needs
            // them; the sort keys serve the sort alone.
            for (const auto& g : groupKeys_) k.keys.push_back(g.evaluate(*this));
            if (sort) {
                for (const auto& s : sortKeys_) k.keys.push_back(s.evaluate(*this));
            }
            k.row = std::move(r);
            rows.push_back(std::move(k));
        }
        // r goes out of scope at the end of this turn, so current_ must not go on pointing at it.
        useRow(nullptr, -1);
    }
    if (sort) {
        QVector<bool> desc = groupDesc_;
        desc += sortDesc_;
        // Group keys come before sort keys and the first difference decides, turned round where
        // that key is descending. The sort is stable: rows with equal keys stay in the order of
        // the query.
        std::stable_sort(rows.begin(), rows.end(), [&](const Keyed& a, const Keyed& b) {
            for (int i = 0; i < a.keys.size(); ++i) {
                const int c = Value::compare(a.keys[i], b.keys[i]);
                if (c != 0) return desc[i] ? c > 0 : c < 0;
            }
            return false;
        });
    }
    std::vector<QVector<Value>> keys;
    if (!groupCalls_.isEmpty()) keys.reserve(rows.size());
    sorted_.reserve(rows.size());
    for (auto& k : rows) {
        sorted_.push_back(std::move(k.row));
        // After the sort the keys are kept only for the group totals; otherwise they go with
        // `rows`.
        if (!groupCalls_.isEmpty()) keys.push_back(std::move(k.keys));
    }
    rows.clear();
    if (totalRows) *totalRows = static_cast<qint64>(sorted_.size());
    query_.reset();
    if (!groupCalls_.isEmpty()) computeGroupTotals(keys);
}

void Instance::computeGroupTotals(const std::vector<QVector<Value>>& keys) {
    // Numbers the groups of every level, then adds each call over its groups. With two levels and
    // the keys (A,1), (A,2), (B,2), level 1 gives the runs 0, 0, 1 and level 2 gives 0, 1, 2: a
    // change in an outer key ends the inner group even when the inner key stays equal.
    const int levels = static_cast<int>(groupKeys_.size());
    runOf_.assign(levels, std::vector<int>(sorted_.size(), 0));
    for (int l = 0; l < levels; ++l) {
        int run = 0;
        for (size_t i = 1; i < sorted_.size(); ++i) {
            for (int k = 0; k <= l; ++k) {
                if (!keys[i][k].sameAs(keys[i - 1][k])) {
                    ++run;
                    break;
                }
            }
            runOf_[l][i] = run;
        }
    }
    groupTotals_.assign(groupCalls_.size(), {});
    for (int c = 0; c < groupCalls_.size(); ++c) {
        const Node& call = *groupCalls_[c];
        const bool count = call.op == QLatin1String("count");
        const int level = callLevel_[c];
        // The run numbers only grow, so the last row's run plus one is the number of groups.
        // Without rows there are no groups and no totals.
        const int runs = sorted_.empty() ? 0 : (level == 0 ? 1 : runOf_[level - 1].back() + 1);
        std::vector<Aggregate> sums(runs);
        for (auto& a : sums) a.count = count;
        for (size_t i = 0; i < sorted_.size(); ++i) {
            // Each row is made current with its index, so Previous and Next also work inside the
            // argument of Sum or Count.
            useRow(&sorted_[i], static_cast<qsizetype>(i));
            const Value v = Formula::evaluateNode(*call.kids[0], *this);
            sums[level == 0 ? 0 : runOf_[level - 1][i]].add(v);
        }
        useRow(nullptr, -1);
        for (const auto& a : sums) groupTotals_[c].push_back(a.value());
    }
}

bool Instance::fetch(Row& into) {
    const int cols = static_cast<int>(labels_.size());
    // The selection below is evaluated with the new row as the current one, so the caller's row is
    // put back on both ways out.
    const Row* keepCurrent = current_;
    const qsizetype keepIdx = curIdx_;
    for (;;) {
        if (!query_ || !query_->next()) {
            useRow(keepCurrent, keepIdx);
            return false;
        }
        into.resize(cols);
        for (int i = 0; i < cols; ++i) into[i] = query_->value(i);
        if (selection_.isEmpty()) break;
        // Here current_ is neither row_ nor lastRow_, so Previous and Next give null inside a
        // selection, as they do when the rows are read into memory.
        useRow(&into, -1);
        const Value keep = selection_.evaluate(*this);
        if (keep.kind() == Value::Kind::Boolean && keep.toBool()) break;
    }
    useRow(keepCurrent, keepIdx);
    return true;
}

bool Instance::nextRow() {
    if (inMemory_) {
        if (sortedPos_ >= sorted_.size()) return false;
        // current_ points straight into sorted_, which therefore must not change until the run is
        // over.
        useRow(&sorted_[sortedPos_], static_cast<qsizetype>(sortedPos_));
        ++sortedPos_;
        return true;
    }
    // Rows stream with one read ahead, for Next().
    if (!haveAhead_) {
        // row_ still holds the last row and before_ the one before it; shifted relies on this flag
        // to know that nothing has moved on.
        rowValid_ = false;
        return false;
    }
    // On the first call row_ holds nothing yet, and swapping it into before_ would make Previous
    // find a row that never was.
    if (current_) {
        // The two rows before: footers read the last row of their group, and
        // Previous there reads the one before it.
        std::swap(before2_, before_);
        haveBefore2_ = haveBefore_;
        std::swap(before_, row_);
        haveBefore_ = true;
    }
    // Once row 4 is current, before2_ holds row 2, before_ row 3, row_ row 4 and, after the fetch
    // below, ahead_ row 5.
    std::swap(row_, ahead_);
    useRow(&row_, -1);
    rowValid_ = true;
    haveAhead_ = fetch(ahead_);
    return true;
}

Value Instance::shifted(const Node& expr, int delta) {
    // Evaluates an expression on a neighbouring row, for Previous and Next, by making that row
    // current for a moment. Where no such row exists the result is null.
    const Row* target = nullptr;
    qsizetype index = -1;
    if (inMemory_) {
        if (curIdx_ >= 0) {
            index = curIdx_ + delta;
            if (index >= 0 && static_cast<size_t>(index) < sorted_.size()) target = &sorted_[index];
        }
    } else if (current_ == &row_) {
        // A streamed report keeps one row on each side of the current one, so only the sign of
        // delta is looked at.
        if (delta < 0 && haveBefore_) target = &before_;
        if (delta > 0 && haveAhead_) target = &ahead_;
    } else if (current_ == &lastRow_) {
        // At a change of group the stream has moved on by one row; at the end it has not.
        if (delta < 0 && rowValid_ && haveBefore2_) target = &before2_;
        // With rows 1, 2, 3 and a new group at 3, the footer on row 2 finds 3 in row_, 2 in
        // before_ and 1 in before2_, so Previous takes before2_. After the last row nothing has
        // moved: the footer is on row 3 and Previous finds row 2 in before_.
        if (delta < 0 && !rowValid_ && haveBefore_) target = &before_;
        if (delta > 0 && rowValid_) target = &row_;
    }
    if (!target) return {};
    const Row* keep = current_;
    const qsizetype keepIdx = curIdx_;
    useRow(target, index);
    // Restores the row in its destructor, so the current row is also right again when the
    // evaluation throws.
    struct Back {
        Instance& in;
        const Row* row;
        qsizetype idx;
        ~Back() { in.useRow(row, idx); }
    } back{*this, keep, keepIdx};
    return Formula::evaluateNode(expr, *this);
}

Value Instance::groupTotal(const Node& call) {
    // Only looks up what computeGroupTotals prepared. Without a row index, as while the rows are
    // being read and filtered, the result is null. In a footer the index is that of the group's
    // last row, so the group that is ending is found.
    if (call.aux < 0 || curIdx_ < 0 || call.aux >= static_cast<int>(groupTotals_.size())) return {};
    const int level = callLevel_[call.aux];
    const int run = level == 0 ? 0 : runOf_[level - 1][curIdx_];
    const auto& totals = groupTotals_[call.aux];
    return run < static_cast<int>(totals.size()) ? totals[run] : Value();
}

Value Instance::runningTotal(const Node& n) {
    // Gives the total as it stands at this moment, so the order of calls matters: place() takes
    // the row in before complete() evaluates the texts that build put off.
    const auto it = totalIndex_.constFind(n.name.toLower());
    if (it == totalIndex_.constEnd())
        throw FormulaError(n.pos, QStringLiteral("totale {#%1} inesistente").arg(n.name));
    return aggregates[it.value()].value();
}

Value Instance::field(const Node& n) {
    // The column is searched once and kept in the node. This holds for the later runs of a
    // subreport too, since they use the same query text and get the same columns.
    if (n.slot < 0) {
        n.slot = findColumn(labels_, n.name);
        if (n.slot < 0) throw FormulaError(n.pos, QStringLiteral("campo {%1} sconosciuto").arg(n.name));
    }
    // No current row, as in the header of a report whose query returned nothing: the field is null
    // and not an error.
    if (!current_) return {};
    return fromVariant((*current_)[n.slot], typeOf(n.slot));
}

Value Instance::fieldByName(const QString& name, int pos) {
    const int c = findColumn(labels_, name);
    if (c < 0) throw FormulaError(pos, QStringLiteral("campo {%1} sconosciuto").arg(name));
    if (!current_) return {};
    return fromVariant((*current_)[c], typeOf(c));
}

QVariant Instance::rawField(const QString& name) const {
    // Never throws: an unknown column or a missing row gives an invalid value. complete() uses it
    // to see the bytes of a picture, which fromVariant would turn into a text.
    const int c = findColumn(labels_, name);
    if (c < 0 || !current_) return {};
    return (*current_)[c];
}

Value Instance::formula(const Node& n) {
    // Only the index is kept in the node. The value is worked out at each use, so the same formula
    // is right for whichever row shifted has made current.
    if (n.slot < 0) {
        const auto it = formulaIndex_.find(n.name);
        if (it == formulaIndex_.end())
            throw FormulaError(n.pos, QStringLiteral("formula {@%1} inesistente").arg(n.name));
        n.slot = it.value();
    }
    return formulas_[n.slot].evaluate(*this);
}

Value Instance::parameter(const Node& n) {
    // {?Pm-Tab.Campo} is a field of the parent's current row. It is read once and kept for the
    // rest of this run, so all rows of the subreport see the same value.
    if (n.name.startsWith(QLatin1String("Pm-"), Qt::CaseInsensitive)) {
        const auto it = linkValues_.constFind(n.name.toLower());
        if (it != linkValues_.constEnd()) return it.value();
        if (!parent_)
            throw FormulaError(n.pos, QStringLiteral("{?%1} vale solo in un subreport").arg(n.name));
        const Value v = parent_->fieldByName(n.name.mid(3), n.pos);
        linkValues_.insert(n.name.toLower(), v);
        return v;
    }
    // These names are matched with case, unlike "Pm-" and ReportTitle. A parameter set under the
    // name ReportTitle is found first and wins over the layout's title.
    const auto it = requestParams_.find(n.name);
    if (it != requestParams_.end()) {
        const QVariant& v = it->second;
        // Amount is tested by itself because fromVariant has no case for it and would make a
        // string of it.
        if (v.typeId() == qMetaTypeId<Amount>()) return Value::currency(v.value<Amount>());
        return fromVariant(v, ColumnType::Auto);
    }
    if (n.name.compare(QLatin1String("ReportTitle"), Qt::CaseInsensitive) == 0)
        return Value::string(layout_.title);
    throw FormulaError(n.pos, QStringLiteral("parametro {?%1} non impostato").arg(n.name));
}

int Instance::pageNumber() const {
    return pg_.pageNumber();
}
int Instance::totalPageCount() const {
    return pg_.totalPageCount();
}

void Instance::accumulate(bool pageScope, Block* deferred) {
    // Adds the current row either to the page totals or to all the others. With a block given, the
    // value is worked out now but added only by put(), since a held block may land on a later page
    // and must count there.
    for (int i = 0; i < aggregates.size(); ++i) {
        Aggregate& a = aggregates[i];
        if ((a.scope == Scope_::Page) != pageScope) continue;
        if (!a.when.isEmpty()) {
            const Value w = a.when.evaluate(*this);
            // The row counts only for a boolean True; a null condition leaves it out.
            if (!(w.kind() == Value::Kind::Boolean && w.toBool())) continue;
        }
        const Value v = a.expr.evaluate(*this);
        if (deferred) {
            deferred->pageAdds.push_back({i, v});
        } else {
            a.add(v);
        }
    }
}

void Instance::takeRow(Block* deferred) {
    // place() calls this for every detail section it prints; the flag makes all calls but the
    // first do nothing, so a row with three detail sections is counted once.
    if (!pendingRow_) return;
    pendingRow_ = false;
    accumulate(false, nullptr);
    // Page totals are kept for the main report alone, and endPage resets only those.
    if (this == pg_.main) accumulate(true, deferred);
}

void Instance::resetAggregates(Scope_ scope, int fromLevel) {
    // For groups the reset goes inward: fromLevel 2 clears the totals of levels 2, 3 and beyond
    // and leaves level 1 running.
    for (auto& a : aggregates) {
        if (a.scope != scope) continue;
        if (scope == Scope_::Group && a.level < fromLevel) continue;
        a.reset();
    }
}

bool Instance::suppressed(const CSection& s) {
    // The fixed switch, which setSectionSuppressed also sets, wins over the formula: when it is on
    // the formula is not even evaluated.
    if (s.section->suppressed) return true;
    if (s.suppress.isEmpty()) return false;
    try {
        return truthValue(s.suppress.evaluate(*this));
    } catch (const FormulaError& e) {
        throw ReportError(
            where(QStringLiteral("sezione %1, \"suppress\": %2").arg(s.section->name, e.text())));
    }
}

void Instance::placeSections(SectionKind kind, int level, double x0, double width) {
    // Sections go out in the order of the layout. The level is compared only for group headers and
    // footers; the other kinds are called with 0.
    for (const auto& s : sections_) {
        if (s.section->kind != kind) continue;
        if ((kind == SectionKind::GroupHeader || kind == SectionKind::GroupFooter) &&
            s.section->group != level)
            continue;
        pg_.place(*this, s, x0, width);
    }
}

void Instance::runBody(double x0, double width, Progress* progress, qint64 totalRows, qint64* rowsOut) {
    // Prints one report from start to end: its header, then for each row the footers of the groups
    // that ended, the headers of those that begin and the details, and finally the footers still
    // due. All running state is set back here, because a subreport's Instance is used for many
    // runs.
    linkValues_.clear();
    qint64 totalForOpen = 0;
    // Passing a pointer is what makes openData run the counting query; a subreport has no progress
    // and is spared it.
    openData(progress ? &totalForOpen : nullptr);
    if (progress) totalRows = totalForOpen;
    for (auto& a : aggregates) a.reset();
    recordNumber_ = 0;
    openLevel_ = 0;

    const int levels = static_cast<int>(groupKeys_.size());
    // Numbering can restart only by a group of the main report. 0 means it never does.
    const int restart = parent_ == nullptr ? layout_.pageNumbering.restartGroup : 0;
    std::vector<int> kept;  // group levels being held together
    // Ends the holds of this level and of the levels inside it, innermost first. While an outer
    // group is still held, flow() adds the inner blocks to the outer capture, so nested kept
    // groups stay in order and go on the page together.
    auto closeKept = [&](int level) {
        while (!kept.empty() && kept.back() >= level) {
            kept.pop_back();
            pg_.flow(pg_.endCapture(), true);
        }
    };
    // The first row is read ahead so that the page header of page 1 sees it.
    bool have = nextRow();
    placeSections(SectionKind::ReportHeader, 0, x0, width);
    QVector<Value> prevKeys;
    // A reference to the member and not a local row: shifted recognises a footer's row by the
    // address of lastRow_, and the last page footer reads it after this method has returned.
    Row& prev = lastRow_;
    prev.clear();
    qsizetype prevIdx = -1;
    bool hasPrev = false;
    qint64 done = 0;
    int lastPercent = -1;
    while (have) {
        if (pg_.cancelled()) break;
        QVector<Value> keys;
        keys.reserve(levels);
        for (const auto& g : groupKeys_) keys.push_back(g.evaluate(*this));
        // With three levels, a change in the second key gives 1: footers 3 and 2 print, then
        // headers 2 and 3. Equal keys give 3 and no group closes or opens. The first row gives 0,
        // so all headers open and no footer prints.
        int changed = hasPrev ? levels : 0;  // 0-based first level that changed
        if (hasPrev) {
            for (int i = 0; i < levels; ++i) {
                if (!keys[i].sameAs(prevKeys[i])) {
                    changed = i;
                    break;
                }
            }
            if (changed < levels) {
                // Footers close the groups that ended, on the group's last row.
                const Row* cur = current_;
                const qsizetype curIdx = curIdx_;
                useRow(&prev, prevIdx);
                // Inner groups close first. A total is reset only after its footer has shown it,
                // and a kept group is released only with its footer already in the capture.
                for (int l = levels; l > changed; --l) {
                    placeSections(SectionKind::GroupFooter, l, x0, width);
                    openLevel_ = l - 1;
                    resetAggregates(Scope_::Group, l);
                    closeKept(l);
                }
                // The row of the new group is current again before its headers are placed, or they
                // would show the old group.
                useRow(cur, curIdx);
            }
            // Comes after the footers, which still belong to the old numbering, and before the
            // headers of the new group. With restart 1 only a change in the first key counts; with
            // 2 a change in either of the first two does.
            if (restart > 0 && changed < restart) pg_.restartNumbering();
        }
        ++recordNumber_;
        for (int l = changed + 1; l <= levels; ++l) {
            if (parent_ == nullptr) pg_.mark(l, keys[l - 1].display());
            if (layout_.groups[l - 1].keepTogether) {
                // Started before the header is placed, so that the header is held together with
                // its rows.
                pg_.beginCapture();
                kept.push_back(l);
            }
            placeSections(SectionKind::GroupHeader, l, x0, width);
            // Raised only after the header is placed: if the header itself starts a new page,
            // startPage would otherwise repeat it there and it would print twice.
            openLevel_ = l;
        }
        pendingRow_ = true;
        placeSections(SectionKind::Detail, 0, x0, width);
        if (pendingRow_) {  // no detail printed: the row still counts in the totals
            pendingRow_ = false;
            accumulate(false, nullptr);
        }
        ++done;
        // The contents are copied because nextRow reuses the row objects, while the footers need
        // this row after the stream has moved on.
        prev = *current_;
        prevIdx = curIdx_;
        hasPrev = true;
        prevKeys = keys;
        if (progress && totalRows > 0) {
            const int percent = static_cast<int>(done * 100 / totalRows);
            // The progress is told once for each whole percent and not for each row.
            if (percent != lastPercent) {
                lastPercent = percent;
                progress->setPercent(std::min(percent, 100));
                progress->keepAlive();
            }
        }
        have = nextRow();
    }
    if (hasPrev) {
        // The last row stays current for the closing footers, for the report footer and for the
        // page footer that finish() prints.
        useRow(&prev, prevIdx);
        for (int l = levels; l >= 1; --l) {
            placeSections(SectionKind::GroupFooter, l, x0, width);
            openLevel_ = l - 1;
            closeKept(l);
        }
    }
    closeKept(0);
    placeSections(SectionKind::ReportFooter, 0, x0, width);
    if (rowsOut) *rowsOut = done;
    query_.reset();
    sorted_.clear();
    // Asks for the memory back as well: the Instance of a subreport lives on until the whole pass
    // ends.
    sorted_.shrink_to_fit();
}

// --- Paginator -------------------------------------------------------------------------

double Paginator::bottom() const {
    // Keeps room for the page footers by their fixed heights: an area of 277 mm with footers of 10
    // and 5 mm ends at 262. A footer with a suppress formula keeps its place too, since the
    // formula is evaluated only at the end of the page.
    double footer = 0;
    for (const auto& f : main->pageFooters) {
        if (!f.section->suppressed) footer += f.section->height;
    }
    return area_.height() - footer;
}

Block Paginator::build(Instance& in, const CSection& s, double x0, double width) {
    // Measures a section: its items are set relative to its top and its height is found. Only
    // wrapping items get their text here, since no others can change the height; the rest is
    // listed in `pending` for complete().
    Block b;
    b.section = s.section;
    b.height = s.section->height;
    // A block lands on this page or the next: when the sink paints neither,
    // only what gives the block its height is looked at.
    const bool painted = !captures_.empty() || sink_.wants(page_) || sink_.wants(page_ + 1);
    if (painted) {
        b.items.reserve(s.items.size());
        b.source.reserve(s.items.size());
        b.pending.reserve(s.items.size());
    }
    for (const auto& ci : s.items) {
        const Item& it = *ci.item;
        // Subreports become blocks of their own, run by place() once this section is done.
        if (it.kind == ItemKind::Subreport) continue;
        if (!painted && !it.wrap) continue;
        try {
            if (!ci.suppress.isEmpty() && truthValue(ci.suppress.evaluate(in))) continue;
            PlacedItem p;
            p.item = &it;
            // An item without a width reaches the right edge of the space given: with 190 mm and x
            // at 30 it gets 160.
            const double w = it.rect.width() > 0 ? it.rect.width() : std::max(0.0, width - it.rect.x());
            // x0 moves a subreport to its column. The vertical position stays relative to the
            // block until sideBySide or put() shifts it.
            p.rect = QRectF(x0 + it.rect.x(), it.rect.y(), w, it.rect.height());
            if (it.wrap && (it.kind == ItemKind::Text || it.kind == ItemKind::Value)) {
                // A wrapping text is measured now: the section grows to hold it.
                const QString text =
                    it.kind == ItemKind::Text ? it.text : formatValue(ci.expr.evaluate(in), it.format);
                const double points = it.fontSize > 0 ? it.fontSize : fontSize_;
                const QStringList lines = text.isEmpty() ? QStringList() : sink_.wrap(it, points, text, w);
                p.text = lines.join(u'\n');
                // The item only grows: one of 5 mm with three lines of 4 mm becomes 12 mm high,
                // and the section is stretched just enough to reach its bottom edge.
                p.rect.setHeight(std::max(it.rect.height(), lines.size() * lineHeight(it)));
                b.height = std::max(b.height, p.rect.bottom());
            } else {
                // This is the index the item gets with the push_back below; an item left out above
                // has no entry in any of the three lists.
                b.pending.push_back(static_cast<int>(b.items.size()));
            }
            b.source.push_back(&ci);
            b.items.push_back(std::move(p));
        } catch (const FormulaError& e) {
            throw ReportError(
                in.where(QStringLiteral("sezione %1, \"%2\": %3").arg(s.section->name, it.text, e.text())));
        }
    }
    return b;
}

void Paginator::complete(Instance& in, Block& b) {
    // Fills in the texts that build put off. It must run after the row is in the totals; clearing
    // the list at the end makes a second call harmless.
    for (int i : b.pending) {
        PlacedItem& p = b.items[i];
        const CItem& ci = *b.source[i];
        const Item& it = *ci.item;
        try {
            switch (it.kind) {
                case ItemKind::Text:
                    p.text = it.text;
                    break;
                case ItemKind::Value:
                case ItemKind::Barcode:
                    p.text = formatValue(ci.expr.evaluate(in), it.format);
                    break;
                case ItemKind::Sum:
                case ItemKind::Count:
                    // Shows the item's total at its present value: place() has just taken the row
                    // in, and a group's total is not reset until its footer has been placed.
                    p.text = formatValue(in.aggregates[ci.aggregate].value(), it.format);
                    break;
                case ItemKind::Image: {
                    // A column holding the picture itself, or a file (relative to the layout's folder).
                    if (!ci.imageField.isEmpty()) {
                        const QVariant raw = in.rawField(ci.imageField);
                        if (raw.typeId() == QMetaType::QByteArray) {
                            p.data = raw.toByteArray();
                            break;
                        }
                    }
                    // A column that holds no bytes is read as a path, like any other expression.
                    p.text = in.resolvePath(ci.expr.evaluate(in).display());
                    break;
                }
                default:
                    break;
            }
        } catch (const FormulaError& e) {
            throw ReportError(in.where(QStringLiteral("sezione %1, \"%2\": %3")
                                           .arg(b.section ? b.section->name : QString(), it.text, e.text())));
        }
    }
    b.pending.clear();
}

void Paginator::ensureRoom(double height, bool newPageBefore) {
    // Settles the page of the next block: opens the first page, breaks where asked or where the
    // block does not fit, then sends the waiting group marks with the page it arrived at.
    if (!open_) startPage();
    // A section that asks for a new page starts one unless the page holds only
    // headers so far (the report header stays with the first group).
    const bool wantBreak = (breakPending_ || newPageBefore) && body_;
    // Without filled_ a block taller than an empty page would leave one page of mere headers
    // behind and gain no room. The small margin absorbs rounding in the added heights.
    if (wantBreak || (filled_ && y_ + height > bottom() + 1e-6)) {
        endPage();
        startPage();
    }
    // The request is used up here even when the page held only headers and no break was needed.
    breakPending_ = false;
    for (auto& m : pendingMarks_) {
        m.page = page_;
        sink_.group(m);
    }
    pendingMarks_.clear();
}

void Paginator::put(Block& b, bool body) {
    // The page of a held block is settled only now, so its values go into the page totals here.
    // The indexes always refer to the main report.
    for (const auto& [index, value] : b.pageAdds) main->aggregates[index].add(value);
    if (sink_.wants(page_)) {
        for (auto& p : b.items) {
            p.rect.translate(0, y_);
            // The items are moved out, so a block can be put on a page once only.
            content_.items.push_back(std::move(p));
        }
    }
    // The height counts on pages that are not painted as well, so they break where the painted
    // ones would.
    y_ += b.height;
    // Page headers, repeated group headers and page footers come with False, so a page with
    // nothing else on it still counts as empty.
    if (body) {
        filled_ = true;
        body_ = true;
    }
}

void Paginator::place(Instance& in, const CSection& s, double x0, double width) {
    // Takes a section through measuring, choice of page, totals and texts, in that order. Inside a
    // capture the page is not chosen here: the block joins the list and a later flow() places it.
    const Section& sec = *s.section;
    // Leaves before takeRow, so the row stays pending for its next detail section, or for runBody
    // when none of them prints.
    if (in.suppressed(s)) return;
    // Inside another capture the section is already being held, and a second one would add
    // nothing.
    const bool keep = sec.keepTogether && captures_.empty();
    if (keep) beginCapture();
    Block b = build(in, s, x0, width);
    if (!captures_.empty()) {
        if (sec.kind == SectionKind::Detail) in.takeRow(&b);
        complete(in, b);
        captures_.back().push_back(std::move(b));
    } else {
        // The page must be chosen before the row is taken in: if this block opens a new page, the
        // footer of the old one and the header of the new one print their totals without this row.
        ensureRoom(b.height, sec.newPageBefore);
        if (sec.kind == SectionKind::Detail) in.takeRow(nullptr);
        if (sink_.wants(page_)) complete(in, b);
        put(b, true);
        // Lets a first group that asks for a new page stay under the report header.
        if (sec.kind == SectionKind::ReportHeader) body_ = false;
    }
    if (s.hasSubreports) {
        // Subreports of a section print below it, side by side.
        std::vector<std::vector<Block>> strips;
        for (const auto& ci : s.items) {
            if (!ci.sub) continue;
            const double w =
                ci.item->rect.width() > 0 ? ci.item->rect.width() : std::max(0.0, width - ci.item->rect.x());
            // Collects the subreport's blocks instead of printing them, because the strips can be
            // set side by side only once each of them is complete.
            beginCapture();
            ci.sub->runBody(x0 + ci.item->rect.x(), w, nullptr, 0, nullptr);
            strips.push_back(endCapture());
        }
        // Not kept together: a long subreport may break between its blocks, unless an outer
        // capture takes them in.
        flow(sideBySide(strips), false);
    }
    if (keep) flow(endCapture(), true);
    // Tested after the section's own capture has ended, so a section that is kept together can
    // also ask for a break after it.
    if (sec.newPageAfter && captures_.empty()) breakPending_ = true;
}

std::vector<Block> Paginator::sideBySide(std::vector<std::vector<Block>>& strips) {
    // Joins the strips into slices that end only where no block is cut. With blocks of 10 and 10
    // beside blocks of 15 and 5, the ends are 10, 20 and 15, 20: at 10 the second strip is inside
    // a block, at 15 the first is, so the one slice is 20 high. A single strip needs no joining
    // and keeps its blocks.
    if (strips.size() == 1) return std::move(strips.front());
    // A page may break only where no strip is in the middle of a block.
    std::vector<std::vector<double>> tops(strips.size());
    std::vector<double> ends(strips.size(), 0);
    std::vector<double> cuts;
    for (size_t s = 0; s < strips.size(); ++s) {
        double y = 0;
        for (const auto& b : strips[s]) {
            tops[s].push_back(y);
            y += b.height;
            cuts.push_back(y);
        }
        ends[s] = y;
    }
    std::sort(cuts.begin(), cuts.end());
    // Each strip's block ends are in ascending order: a cut is found by search.
    std::vector<std::vector<double>> bottoms(strips.size());
    for (size_t s = 0; s < strips.size(); ++s) {
        for (size_t i = 0; i < strips[s].size(); ++i) bottoms[s].push_back(tops[s][i] + strips[s][i].height);
    }
    auto valid = [&](double y) {
        for (size_t s = 0; s < strips.size(); ++s) {
            // A strip that has already ended has nothing left to cut and never refuses a height.
            if (y >= ends[s] - 1e-9) continue;
            // The first block end not above y must be y itself, within the tolerance; if it lies
            // further down, y falls inside that block.
            const auto it = std::lower_bound(bottoms[s].begin(), bottoms[s].end(), y - 1e-9);
            if (it == bottoms[s].end() || std::abs(*it - y) > 1e-9) return false;
        }
        return true;
    };
    std::vector<Block> out;
    double from = 0;
    std::vector<size_t> next(strips.size(), 0);
    for (double cut : cuts) {
        // Two strips often end a block at the same height, and the sorted list then holds it
        // twice; the second one is skipped here.
        if (cut <= from + 1e-9 || !valid(cut)) continue;
        Block m;
        m.height = cut - from;
        for (size_t s = 0; s < strips.size(); ++s) {
            // Takes the blocks that begin above the cut; as the cut is valid, they end by it as
            // well. next[s] carries on from slice to slice, so a block is moved once.
            while (next[s] < strips[s].size() && tops[s][next[s]] < cut - 1e-9) {
                Block& b = strips[s][next[s]];
                // Distance from the top of the slice: a block at 30 in a slice that starts at 20
                // goes to 10.
                const double dy = tops[s][next[s]] - from;
                for (auto& p : b.items) {
                    p.rect.translate(0, dy);
                    m.items.push_back(std::move(p));
                }
                for (auto& add : b.pageAdds) m.pageAdds.push_back(std::move(add));
                ++next[s];
            }
        }
        out.push_back(std::move(m));
        from = cut;
    }
    return out;
}

void Paginator::flow(std::vector<Block>&& blocks, bool keepTogether) {
    // While an outer capture is open the blocks only move one level outward; they reach a page
    // when the outermost one flows.
    if (!captures_.empty()) {
        for (auto& b : blocks) captures_.back().push_back(std::move(b));
        return;
    }
    if (blocks.empty()) return;
    // On a page with nothing but headers a break would gain no room, so it is not considered.
    if (keepTogether && open_ && filled_) {
        double total = 0;
        for (const auto& b : blocks) total += b.height;
        double headers = 0;
        for (const auto& s : main->pageHeaders) {
            if (!s.section->suppressed) headers += s.section->height;
        }
        // Breaks only if the group does not fit here but would fit under the page headers of a new
        // page. With the bottom at 260, headers of 20, y_ at 200 and a group of 100: 300 is over
        // 260 and 120 is not, so it moves. A group of 250 would need 270 and starts here instead.
        if (y_ + total > bottom() + 1e-6 && headers + total <= bottom() + 1e-6) {
            endPage();
            startPage();
        }
    }
    for (auto& b : blocks) {
        // The room is checked again for each block, since a group too tall for one page spreads
        // over several.
        ensureRoom(b.height, false);
        put(b, true);
    }
}

void Paginator::startPage() {
    // Opens a page and prints its headers. A restart is dealt with first, so that these headers
    // already show the new number.
    ++page_;
    if (restartPending_) {
        restartPending_ = false;
        ++seq_;
        seqStart_ = page_;
        // Only the first numbering starts from the number the layout gives; every restart goes
        // back to 1.
        seqFirst_ = seq_ == 0 ? firstNumber_ : 1;
        sequences.push_back(0);
    }
    // Counts the pages of the current numbering. The counting pass hands this list over as the
    // `totals` of the painting pass.
    ++sequences.back();
    content_ = PageContent();
    content_.items.reserve(512);
    content_.number = page_;
    y_ = 0;
    body_ = false;
    filled_ = false;
    open_ = true;
    for (const auto& s : main->pageHeaders) {
        // The headers are those of the main report, also when the page was filled by a subreport.
        if (main->suppressed(s)) continue;
        Block b = build(*main, s, 0, area_.width());
        if (sink_.wants(page_)) complete(*main, b);
        // Put directly and not through place(), which would ask ensureRoom for space while the
        // page is still being opened.
        put(b, false);
    }
    // Headers of the groups still open, where the layout repeats them.
    for (int l = 1; l <= main->openLevel(); ++l) {
        for (const auto& s : main->sections()) {
            if (s.section->kind != SectionKind::GroupHeader || s.section->group != l || !s.section->repeat)
                continue;
            if (main->suppressed(s)) continue;
            Block b = build(*main, s, 0, area_.width());
            if (sink_.wants(page_)) complete(*main, b);
            put(b, false);
        }
    }
}

void Paginator::endPage() {
    if (!open_) return;
    // The footers start at a fixed height, however little the page holds; bottom() has kept that
    // space free.
    y_ = bottom();
    for (const auto& s : main->pageFooters) {
        if (main->suppressed(s)) continue;
        Block b = build(*main, s, 0, area_.width());
        if (sink_.wants(page_)) complete(*main, b);
        put(b, false);
    }
    // The sink gets every page, without items when it does not want this one. The page totals
    // restart only afterwards, since the footers above have just shown them.
    sink_.page(content_);
    content_ = PageContent();
    main->resetAggregates(Scope_::Page);
    open_ = false;
}

void Paginator::finish() {
    // A print in which no section was placed still gives one page, with its headers and footers.
    if (!open_) startPage();
    endPage();
}

}  // namespace

// --- Report ---------------------------------------------------------------------------

Report::Report(std::shared_ptr<const Layout> layout) : layout_(*layout) {
    // The layout has been copied, so later changes touch this Report alone. Each subreport becomes
    // a Report of its own, and so do those nested in it.
    for (const auto& [name, sub] : layout_.subreports) subreports_[name] = std::make_unique<Report>(sub);
}
Report::~Report() = default;

std::unique_ptr<Report> Report::open(const QString& path) {
    try {
        return std::make_unique<Report>(LayoutReader::read(path));
    } catch (const LayoutError& e) {
        throw ReportError(e.text());
    }
}

std::unique_ptr<Report> Report::clone() const {
    auto c = std::make_unique<Report>(std::make_shared<const Layout>(layout_));
    // Replaces the subreports the constructor has just made from the layout: changes made to a
    // subreport live in its own Report and would be lost otherwise. The connection and the
    // redirect are shared with the original.
    for (const auto& [name, sub] : subreports_) c->subreports_[name] = sub->clone();
    c->parameters_ = parameters_;
    c->connection_ = connection_;
    c->redirect_ = redirect_;
    return c;
}

QString Report::formula(const QString& name) const {
    for (const auto& f : layout_.formulas) {
        // A formula that is missing and one that is empty both give an empty text; setFormula, on
        // the other hand, throws for a missing one.
        if (f.first == name) return f.second;
    }
    return {};
}

void Report::setFormula(const QString& name, const QString& text) {
    for (auto& f : layout_.formulas) {
        if (f.first == name) {
            // Parsed before it is stored, so a wrong text throws and leaves the old formula in
            // place.
            try {
                (void)Formula::parse(text);
            } catch (const FormulaError& e) {
                throw ReportError(
                    QStringLiteral("report %1, formula %2: %3").arg(layout_.name, name, e.text()));
            }
            f.second = text;
            return;
        }
    }
    throw ReportError(QStringLiteral("report %1: la formula %2 non esiste").arg(layout_.name, name));
}

void Report::setSelection(const QString& text) {
    try {
        (void)Formula::parse(text);
    } catch (const FormulaError& e) {
        throw ReportError(QStringLiteral("report %1, selezione: %2").arg(layout_.name, e.text()));
    }
    layout_.selection = text;
}

void Report::setSectionSuppressed(const QString& name, bool suppressed) {
    Section* s = layout_.section(name);
    if (!s) throw ReportError(QStringLiteral("report %1: la sezione %2 non esiste").arg(layout_.name, name));
    s->suppressed = suppressed;
}

void Report::setSectionNewPage(const QString& name, bool newPage) {
    Section* s = layout_.section(name);
    if (!s) throw ReportError(QStringLiteral("report %1: la sezione %2 non esiste").arg(layout_.name, name));
    s->newPageBefore = newPage;
}

void Report::setSort(const QVector<SortField>& fields) {
    // All fields are parsed before the list is replaced: one wrong expression leaves the old order
    // as it was.
    for (const auto& f : fields) {
        try {
            (void)Formula::parse(f.expression);
        } catch (const FormulaError& e) {
            throw ReportError(QStringLiteral("report %1, ordinamento: %2").arg(layout_.name, e.text()));
        }
    }
    layout_.sort = fields;
}

Report& Report::subreport(const QString& name) {
    const auto it = subreports_.find(name);
    if (it == subreports_.end())
        throw ReportError(QStringLiteral("report %1: il subreport %2 non esiste").arg(layout_.name, name));
    return *it->second;
}

void Report::apply(const ReportRequest& r) {
    // Empty parts of the request leave what the layout has. A name the layout does not know
    // throws, and what was set before it stays set.
    if (!r.titolo.isEmpty()) setTitle(r.titolo);
    if (!r.selezione.isEmpty()) setSelection(r.selezione);
    for (const auto& [name, text] : r.formule) setFormula(name, text);
    for (const auto& [name, on] : r.sezioniSoppresse) setSectionSuppressed(name, on);
    for (const auto& [name, on] : r.nuovaPagina) setSectionNewPage(name, on);
    if (!r.ordinamento.isEmpty()) setSort(r.ordinamento);
    for (const auto& [name, sub] : r.subreport) {
        Report& s = subreport(name);
        if (!sub.selezione.isEmpty()) s.setSelection(sub.selezione);
        for (const auto& [fname, text] : sub.formule) s.setFormula(fname, text);
    }
    for (const auto& [name, value] : r.parametri) setParameter(name, value);
}

void Report::setConnection(db::Connection* c) {
    connection_ = c;
    // Goes down the whole tree because each subreport opens its query on the connection of its own
    // Report. The pointer is not owned.
    for (auto& [name, sub] : subreports_) sub->setConnection(c);
}

QSizeF Report::printableSize() const {
    return report::printableSize(layout_.page);
}

namespace {

ApriLettore& lettoreInstallato() {
    static ApriLettore f;
    return f;
}

// The names a query text may read: every word that could be a table's.
void paroleDi(const QString& sql, QStringList& out) {
    static const QRegularExpression parola(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    for (auto it = parola.globalMatch(sql); it.hasNext();) out << it.next().captured(0);
}

// The queries of a run read and never write: on the server kind they run in a
// read-only transaction (a savepoint when one is already open), on the file
// kind the connection refuses writes until the run ends.
class ReadOnlyRun {
  public:
    explicit ReadOnlyRun(db::Connection* c) : c_(c) {
        if (!c_) return;
        if (c_->kind() == DbKind::File) {
            // Remembers the setting it found, so that a connection that already refused writes is
            // not opened to them when the run ends.
            was_ = c_->scalarInt(QStringLiteral("PRAGMA query_only")) != 0;
            if (!was_) c_->exec(QStringLiteral("PRAGMA query_only = 1"));
        } else {
            tr_ = std::make_unique<db::Transaction>(*c_);
            c_->exec(QStringLiteral("SET TRANSACTION READ ONLY"));
        }
    }
    ~ReadOnlyRun() {
        // A destructor must not throw, least of all while another exception is on its way out, so
        // errors while ending the run are dropped here.
        try {
            if (tr_) tr_->rollback();
            if (c_ && c_->kind() == DbKind::File && !was_) c_->exec(QStringLiteral("PRAGMA query_only = 0"));
        } catch (...) {
        }
    }

  private:
    db::Connection* c_;
    bool was_ = false;
    std::unique_ptr<db::Transaction> tr_;
};

// Progress of one of two passes.
class PassProgress : public Progress {
  public:
    PassProgress(Progress* p, int from, int span) : p_(p), from_(from), span_(span) {}
    void setPercent(int percent) override {
        // Fits one pass into its share of the bar: the second pass, from 50 with a span of 50,
        // turns 40 into 70. Negative values are not passed on; run() itself sends the closing -1.
        if (percent >= 0) p_->setPercent(from_ + percent * span_ / 100);
    }
    void setStatus(int panel, const QString& text) override { p_->setStatus(panel, text); }
    void keepAlive() override { p_->keepAlive(); }

  private:
    Progress* p_;
    int from_, span_;
};

// The first pass of a report that counts its pages: nothing is painted, texts
// are measured as the real sink measures them.
class CountingPass : public PageSink {
  public:
    explicit CountingPass(const PageSink& real) : real_(real) {}
    // As no page is wanted, only wrapping items are measured and placed blocks are not completed.
    // The page breaks still have to match the real pass, which is why wrap() below asks the real
    // sink.
    bool wants(int) const override { return false; }
    void page(const PageContent&) override {}
    bool cancelled() const override { return real_.cancelled(); }
    QStringList wrap(const Item& item, double points, const QString& text, double widthMm) const override {
        return real_.wrap(item, points, text, widthMm);
    }

  private:
    const PageSink& real_;
};

}  // namespace

void setApriLettore(ApriLettore f) {
    lettoreInstallato() = std::move(f);
}
const ApriLettore& apriLettore() {
    return lettoreInstallato();
}

RunResult Report::run(PageSink& sink, Progress* progress) {
    const QString folder = layout_.path.isEmpty() ? QString() : QFileInfo(layout_.path).absolutePath();
    auto pass = [&](PageSink& target, Progress* p, const std::vector<int>& totals,
                    std::vector<int>* counted) {
        // Each pass has its own Paginator and Instance, so no total or page number of the counting
        // pass is carried into the real one; only the list of page counts goes across.
        Paginator pg(target, printableSize(), layout_.page.fontSize);
        Instance main(*this, nullptr, pg, folder);
        pg.main = &main;
        pg.totals = totals;
        main.compile(parameters_);
        // Needs the formulas that compile has parsed, and must come before runBody opens the first
        // page.
        pg.setFirstNumber(main.firstPageNumber());
        RunResult result;
        main.runBody(0, printableSize().width(), p, 0, &result.rows);
        pg.finish();
        result.pages = pg.page();
        if (counted) *counted = pg.sequences;
        return std::make_pair(result, main.usesTotalPages());
    };
    RunResult result;
    // The queries of the whole tree run on the reader's session when there is
    // one; the program's connection is given back to the tree at the end.
    db::Connection* const programma = connection_;
    std::unique_ptr<db::Connection> lettore;
    // Declared after `lettore` and so destroyed before it: the tree has the program's connection
    // back while the reader's session still exists, also when an exception leaves this method.
    struct Ridai {
        Report& r;
        db::Connection* c;
        ~Ridai() { r.setConnection(c); }
    } ridai{*this, programma};
    try {
        // Inside a transaction of the program the print must see its rows not
        // yet committed, which another session cannot: it runs there.
        if (programma && programma->kind() == DbKind::Server && programma->transactionDepth() == 0 &&
            apriLettore()) {
            lettore = apriLettore()(*programma);
            // Without a reader the tree simply stays on the program's connection.
            if (lettore) {
                // The work tables and print views the program made are read by
                // the queries under their names: the reader gets copies of them.
                QStringList parole;
                std::function<void(const Report&)> raccogli = [&](const Report& r) {
                    paroleDi(r.sourceSql(), parole);
                    for (const auto& [nome, sub] : r.subreports_) raccogli(*sub);
                };
                raccogli(*this);
                db::copiaTemporanee(*programma, *lettore, parole);
                setConnection(lettore.get());
            }
        }
        // Made after the change of connection, so it applies to the session the queries will use,
        // and it ends with the try block, before that session is closed.
        ReadOnlyRun readOnly(connection_);
        if (progress) progress->setPercent(0);
        // Whether the layout counts its pages is known once it is compiled.
        bool counts = false;
        {
            // This Instance is only compiled: it opens no query and starts no page, so the sink
            // gets nothing from it.
            Paginator probe(sink, printableSize(), layout_.page.fontSize);
            Instance main(*this, nullptr, probe, folder);
            probe.main = &main;
            main.compile(parameters_);
            counts = main.usesTotalPages();
        }
        std::vector<int> totals;
        if (counts) {
            CountingPass counting(sink);
            // Each pass gets half of the bar. Without a progress these two are built but not used,
            // as both calls below then pass null.
            PassProgress first(progress, 0, 50), second(progress, 50, 50);
            (void)pass(counting, progress ? &first : nullptr, {}, &totals);
            // With two numberings of 3 and 2 pages the counting pass gives {3, 2}; these are right
            // only because both passes break at the same places.
            result = pass(sink, progress ? &second : nullptr, totals, nullptr).first;
        } else {
            result = pass(sink, progress, {}, nullptr).first;
        }
    } catch (const FormulaError& e) {
        if (progress) progress->setPercent(-1);
        throw ReportError(QStringLiteral("report %1: %2").arg(layout_.name, e.text()));
    } catch (const std::bad_alloc&) {
        if (progress) progress->setPercent(-1);
        throw ReportError(QStringLiteral("report %1: memoria insufficiente per la stampa").arg(layout_.name));
    } catch (const InfrastructureError& e) {
        if (progress) progress->setPercent(-1);
        throw ReportError(QStringLiteral("report %1: %2").arg(layout_.name, e.text()));
    } catch (...) {
        if (progress) progress->setPercent(-1);
        throw;
    }
    // -1 ends the progress on every way out; each of the handlers above sends it too.
    if (progress) progress->setPercent(-1);
    return result;
}

QStringList PageSink::wrap(const Item&, double points, const QString& text, double widthMm) const {
    // An estimate: characters of about half the size wide, broken between words.
    const double charMm = std::max(0.1, points * 25.4 / 72.0 * 0.5);
    const int perLine = std::max(1, static_cast<int>(widthMm / charMm));
    QStringList out;
    for (const QString& para : text.split(u'\n')) {
        QString line;
        for (const QString& word : para.split(u' ')) {
            QString w = word;
            // A word longer than a line is cut: with 10 per line, one of 25 characters gives two
            // full lines, and the 5 left over go on as an ordinary word.
            while (w.size() > perLine) {
                if (!line.isEmpty()) out << line;
                line.clear();
                out << w.left(perLine);
                w = w.mid(perLine);
            }
            if (line.isEmpty()) {
                line = w;
            } else if (line.size() + 1 + w.size() <= perLine) {
                line += u' ' + w;
            } else {
                out << line;
                line = w;
            }
        }
        // Also for an empty paragraph, so a blank line in the text keeps its height.
        out << line;
    }
    return out;
}

void Report::setTableRedirect(std::shared_ptr<const TableRedirect> r) {
    // The whole tree shares one redirect; a null one makes sourceSql give the layout's text as it
    // is.
    redirect_ = r;
    for (auto& [name, sub] : subreports_) sub->setTableRedirect(r);
}

QString Report::sourceSql() const {
    // The layout's text is never changed: the redirected one is made anew at each call.
    return redirect_ ? redirectTables(layout_.source.sql, *redirect_) : layout_.source.sql;
}

namespace {

// Offsets into the SQL text, `end` excluded. What lies between two tokens can so be copied
// unchanged.
struct SqlToken {
    enum Kind { Ident, Quoted, Literal, Punct, Other } kind;
    int start, end;
};

std::vector<SqlToken> sqlTokens(const QString& sql) {
    // Splits the text just finely enough for redirectTables. Spaces and comments give no token and
    // a literal is one whole token, so a FROM written inside any of them is not taken for the
    // keyword.
    std::vector<SqlToken> out;
    const int n = static_cast<int>(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n') ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const int e = sql.indexOf(QStringLiteral("*/"), i + 2);
            // A comment that is never closed runs to the end of the text.
            i = e < 0 ? n : e + 2;
            continue;
        }
        const int start = i;
        if (c == u'\'' || c == u'"' || c == u'[' || c == u'`') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            while (i < n) {
                if (sql[i] == close) {
                    // A doubled quote belongs to the text: 'l''ora' is one literal, not two.
                    if (i + 1 < n && sql[i + 1] == close && close != u']') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            out.push_back({c == u'\'' ? SqlToken::Literal : SqlToken::Quoted, start, i});
        } else if (c.isLetter() || c == u'_') {
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'_' || sql[i] == u'$')) ++i;
            out.push_back({SqlToken::Ident, start, i});
        } else if (c.isDigit()) {
            while (i < n && (sql[i].isLetterOrNumber() || sql[i] == u'.')) ++i;
            // Letters after a digit are taken in, so the e of 1e5 does not become a word of its
            // own.
            out.push_back({SqlToken::Other, start, i});
        } else {
            ++i;
            out.push_back({SqlToken::Punct, start, i});
        }
    }
    return out;
}

}  // namespace

QString redirectTables(const QString& sql, const TableRedirect& redirect) {
    // Replaces table names after FROM and JOIN and keeps the old name as an alias where there is
    // none: with Righe sent to v_righe, "FROM Righe WHERE" becomes "FROM v_righe Righe WHERE" and
    // "FROM Righe r" becomes "FROM v_righe r". So Righe.Importo stays valid in the rest of the
    // query. The set holds the words after which no table name is expected.
    static const QSet<QString> endsFrom = {
        QStringLiteral("WHERE"),  QStringLiteral("GROUP"),     QStringLiteral("ORDER"),
        QStringLiteral("HAVING"), QStringLiteral("LIMIT"),     QStringLiteral("UNION"),
        QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("WINDOW"),
        QStringLiteral("OFFSET"), QStringLiteral("FETCH"),     QStringLiteral("FOR"),
        QStringLiteral("SELECT"), QStringLiteral("RETURNING"), QStringLiteral("ON"),
        QStringLiteral("USING")};
    // Words that may follow a table without being its alias. If one were missing it would pass for
    // an alias, and the old name would no longer be added.
    static const QSet<QString> notAlias = {
        QStringLiteral("WHERE"),  QStringLiteral("JOIN"),      QStringLiteral("INNER"),
        QStringLiteral("LEFT"),   QStringLiteral("RIGHT"),     QStringLiteral("FULL"),
        QStringLiteral("CROSS"),  QStringLiteral("NATURAL"),   QStringLiteral("ON"),
        QStringLiteral("USING"),  QStringLiteral("GROUP"),     QStringLiteral("ORDER"),
        QStringLiteral("HAVING"), QStringLiteral("LIMIT"),     QStringLiteral("UNION"),
        QStringLiteral("EXCEPT"), QStringLiteral("INTERSECT"), QStringLiteral("WINDOW"),
        QStringLiteral("OFFSET"), QStringLiteral("FETCH"),     QStringLiteral("FOR"),
        QStringLiteral("OUTER"),  QStringLiteral("LATERAL")};
    const std::vector<SqlToken> t = sqlTokens(sql);
    auto text = [&](size_t k) { return sql.mid(t[k].start, t[k].end - t[k].start); };
    auto isPunct = [&](size_t k, QChar ch) {
        return k < t.size() && t[k].kind == SqlToken::Punct && sql[t[k].start] == ch;
    };
    QString out;
    // Everything before this offset is already in `out`.
    int copied = 0;
    int depth = 0;
    std::vector<int> fromDepths;  // parenthesis depths of the open FROM lists
    bool expectTable = false;
    for (size_t k = 0; k < t.size(); ++k) {
        if (t[k].kind == SqlToken::Punct) {
            const QChar ch = sql[t[k].start];
            if (ch == u'(') {
                ++depth;
                expectTable = false;
            } else if (ch == u')') {
                while (!fromDepths.empty() && fromDepths.back() >= depth) fromDepths.pop_back();
                // Lowered only after the lists opened inside this parenthesis are dropped, so that
                // a comma behind a subquery belongs to the outer FROM again.
                --depth;
            } else if (ch == u',' && !fromDepths.empty() && fromDepths.back() == depth) {
                // In "FROM a, b" the comma brings another table. One in the column list before
                // FROM, or inside a function's parentheses, does not stand at the depth of an open
                // list.
                expectTable = true;
            }
            continue;
        }
        if (t[k].kind != SqlToken::Ident) {
            // A quoted name in the place of a table is left as it is written.
            expectTable = false;
            continue;
        }
        const QString word = text(k).toUpper();
        if (word == QLatin1String("FROM") || word == QLatin1String("JOIN")) {
            if (word == QLatin1String("FROM")) fromDepths.push_back(depth);
            expectTable = true;
            continue;
        }
        if (!fromDepths.empty() && fromDepths.back() == depth && endsFrom.contains(word)) {
            // ON and USING end the table but not the list: in "a JOIN b ON a.x = b.x, c" the comma
            // must still announce c.
            if (word != QLatin1String("ON") && word != QLatin1String("USING")) fromDepths.pop_back();
            expectTable = false;
            continue;
        }
        if (!expectTable) continue;
        // These words stand before the table name, so the name is still expected after them.
        if (word == QLatin1String("LATERAL") || word == QLatin1String("ONLY")) continue;
        expectTable = false;
        if (isPunct(k + 1, u'.') || isPunct(k + 1, u'(')) continue;  // schema-qualified, or a function
        const QString name = text(k);
        const QString target = redirect.redirect(name);
        if (target.isEmpty()) continue;
        bool alias = false;
        if (k + 1 < t.size()) {
            if (t[k + 1].kind == SqlToken::Quoted) alias = true;
            if (t[k + 1].kind == SqlToken::Ident) {
                const QString nextWord = text(k + 1).toUpper();
                // AS, or a word that cannot continue the clause, means that the query names the
                // table itself; adding the old name too would give it two aliases.
                alias = nextWord == QLatin1String("AS") || !notAlias.contains(nextWord);
            }
        }
        // Copies the untouched text since the last replacement first, so spaces, comments and the
        // case of other words stay as written.
        out += sql.mid(copied, t[k].start - copied);
        out += alias ? target : target + u' ' + name;
        copied = t[k].end;
    }
    // The rest of the text; with no table replaced this is the whole query.
    out += sql.mid(copied);
    return out;
}

}  // namespace report

// --- the current report and the report folder -------------------------------------------

namespace Globale {

namespace {
std::unique_ptr<report::Report>& corrente() {
    // Owns the one report that is current. Pointers and references given out by the functions
    // below hold until another report is opened or this one is closed.
    static std::unique_ptr<report::Report> r;
    return r;
}
}  // namespace

report::Report* ReportCorrente() {
    return corrente().get();
}

report::Report& ApriReportCorrente(const QString& path) {
    // When the layout cannot be read, open() throws before the assignment and the report that was
    // current stays so.
    corrente() = report::Report::open(path);
    return *corrente();
}

void ChiudiReportCorrente() {
    corrente().reset();
}

namespace {

QString cartellaReport() {
    QString cartella = Run().CartellaReport;
    // Ends with a slash so that a file name can be appended directly; it stays empty when no
    // folder is set, which callers test.
    if (!cartella.isEmpty() && !cartella.endsWith(u'/')) cartella += u'/';
    return cartella;
}

bool esisteFile(const QString& percorso) {
    return QFileInfo(percorso).isFile();
}

}  // namespace

QString PercorsoFileStampa(const QString& nomeBase, const QString& estensione, bool* personalizzato) {
    // Looks for the file of the current company, then the general one in the report folder, then
    // the one that comes with the program. For "fattura" and company 3 the names tried are
    // fattura3, fattura and again fattura, each with the extension. `personalizzato` is only ever
    // set to True, so the caller starts it at False. Nothing found gives an empty path.
    const RunState& run = Run();
    const QString cartella = cartellaReport();
    if (!cartella.isEmpty()) {
        if (run.AziendaCorrente > 0) {
            const QString variante = cartella + nomeBase + QString::number(run.AziendaCorrente) + estensione;
            if (esisteFile(variante)) {
                if (personalizzato) *personalizzato = true;
                return variante;
            }
        }
        const QString generale = cartella + nomeBase + estensione;
        if (esisteFile(generale)) return generale;
    }
    const QString programma = QString::fromLatin1(kCartellaFileProgramma) + nomeBase + estensione;
    if (esisteFile(programma)) return programma;
    return {};
}

QString PercorsoReport(const QString& nomeBase, bool& personalizzato) {
    const QString ext = QString::fromLatin1(kEstensioneLayout);
    const QString percorso = PercorsoFileStampa(nomeBase, ext, &personalizzato);
    // The message shows the general path in the report folder, though other places were tried as
    // well, and the caller gets the empty path.
    if (percorso.isEmpty()) {
        Seams::prompt().message(
            QStringLiteral("Attenzione, report non trovato (") + cartellaReport() + nomeBase + ext + u')',
            Buttons::Ok, Icon::Critical);
    }
    return percorso;
}

QString PercorsoModelloExcel(const QString& nomeBase) {
    const QString ext = QStringLiteral(".xlt");
    const QString percorso = PercorsoFileStampa(nomeBase, ext);
    // Unlike PercorsoReport this never gives an empty path: with no file found it returns where
    // the general one would be, and shows no message.
    return percorso.isEmpty() ? cartellaReport() + nomeBase + ext : percorso;
}

bool EsisteFormula(const QString& nome) {
    const report::Report* r = ReportCorrente();
    return r && r->hasFormula(nome);
}

void ImpostaTabelleReport() {
    report::Report* r = ReportCorrente();
    if (!r) return;
    // Without these settings the report has no database, and openData refuses to start. Both calls
    // reach the subreports too, and a null redirect takes away one set earlier.
    r->setConnection(Run().cnAzienda.get());
    // The narrowed views of this print's environment, when it made one.
    r->setTableRedirect(PrendiAmbienteStampa());
}

}  // namespace Globale
