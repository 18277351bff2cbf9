/*
 * Runs a report layout against the database and hands finished pages to a PageSink. Report holds
 * an editable copy of the layout; run builds an Instance for it, with one more per subreport, and
 * a single Paginator they share. Instance compiles formulas, opens the data and walks the rows,
 * passing sections to Paginator::place, which breaks pages, asks the Instance for values and runs
 * the subreports of the section. Compiling must come before opening data, and a parent's data must
 * be open before its subreport runs. The last part keeps one current report and finds layout files
 * by company.
 */
#include "common/Report.h"

#include "common/Catalogo.h"
#include "common/Dates.h"
#include "common/Errors.h"
#include "common/RunState.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>

namespace report {

// Sizes are in millimetres, portrait; printableSize turns them for landscape. A name outside the
// list, "a3" in lower case included, gives A4.
QSizeF paperSize(const QString& name) {
    if (name == QLatin1String("A3")) return {297, 420};
    if (name == QLatin1String("A5")) return {148, 210};
    if (name == QLatin1String("Letter")) return {215.9, 279.4};
    if (name == QLatin1String("Legal")) return {215.9, 355.6};
    return {210, 297};
}

// --- values in and out ------------------------------------------------------------------

QString formatValue(const Value& v, const QString& format) {
    // Null prints as blank under a numeric format too, so a missing amount looks like a zero under
    // "amountBlankZero", while "amount" does print the zero.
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
    // Reached when a named format does not fit the kind of value, say "date" on a text. The value
    // then prints in its default form; without this check the word "date" would go on to
    // toTextWithPicture as if it were a picture.
    static const QStringList named = {QStringLiteral("amount"), QStringLiteral("amount0"),
                                      QStringLiteral("amountBlankZero"), QStringLiteral("integer"),
                                      QStringLiteral("date"), QStringLiteral("datetime")};
    if (named.contains(format)) return v.display();
    return toTextWithPicture(v, format);
}

QVariant toBindable(const Value& v) {
    switch (v.kind()) {
        case Value::Kind::Null: return {};
        case Value::Kind::Boolean: return QVariant(v.toBool());
        case Value::Kind::Currency: return QVariant::fromValue(v.toAmount());
        case Value::Kind::Number: {
            const Amount a = v.toAmount();
            // A number without decimals is bound as an integer, another as its text, so that it
            // does not pass through a double.
            if (a.rounded(0, Rounding::TowardZero) == a) return QVariant(static_cast<qlonglong>(a.units()));
            return QVariant(a.toString());
        }
        case Value::Kind::String: return v.toString();
        case Value::Kind::Date: return QVariant(v.toDate());
        case Value::Kind::DateTime: return QVariant(v.toDateTime());
    }
    return {};
}

namespace {

// The stored text form "yyyy-MM-dd[ HH:mm:ss]" read without the general parser.
bool storedText(const QVariant& raw, QDate& d, QTime& t) {
    if (raw.typeId() != QMetaType::QString) return false;
    const QString s = raw.toString();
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
    if (s.size() >= 19 && s[10] == u' ') t = QTime(num(11, 2), num(14, 2), num(17, 2));
    return d.isValid() && t.isValid();
}

// The type given by the layout or the catalogue decides the kind of value; with Auto the variant's
// own type does. A database null stays Null whatever the type, so totals skip it instead of taking
// it as zero.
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
        case ColumnType::Amount: return Value::currency(db::Query::amountFrom(raw));
        case ColumnType::Boolean: {
            if (raw.typeId() == QMetaType::Bool) return Value::boolean(raw.toBool());
            return Value::boolean(db::Query::integerFrom(raw) != 0);
        }
        case ColumnType::Date: return Value::date(Date::fromStored(raw));
        case ColumnType::DateTime: return Value::dateTime(Date::fromStoredDateTime(raw));
        case ColumnType::Text: return Value::string(raw.toString());
        case ColumnType::Number: {
            if (raw.typeId() == QMetaType::Double) return Value::number(Amount::fromReal(raw.toDouble()));
            // Text that cannot be read as a number gives Null here, not an error.
            const auto a = Amount::parseC(raw.toString());
            return a ? Value::number(*a) : Value();
        }
        case ColumnType::Auto: break;
    }
    switch (raw.typeId()) {
        case QMetaType::Bool: return Value::boolean(raw.toBool());
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::UChar: return Value::number(Amount::fromUnits(raw.toLongLong()));
        case QMetaType::Double:
        case QMetaType::Float: return Value::number(Amount::fromReal(raw.toDouble()));
        case QMetaType::QDate: return Value::date(raw.toDate());
        case QMetaType::QDateTime: {
            const QDateTime dt = raw.toDateTime();
            // Without a declared type, a timestamp at exactly midnight becomes a plain date, so
            // one column can give both kinds: 00:00 a Date, 08:30 a DateTime.
            return dt.time() == QTime(0, 0) ? Value::date(dt.date()) : Value::dateTime(dt);
        }
        default: return Value::string(raw.toString());
    }
}

using Row = QVector<QVariant>;

// How a field name of a formula ({Table.Field}) finds its column: the column
// labelled "Table.Field", then "Table_Field", then a column labelled "Field"
// alone when only one has that name. All without case.
// A column the layout gives no type: an amount column of a table the query reads
// (by the column catalogue) is an amount.
ColumnType typeFromCatalogue(const QString& sql, const QString& label) {
    static const QRegularExpression tables(QStringLiteral("\\b(?:FROM|JOIN)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const qsizetype dot = label.lastIndexOf(u'.');
    const QString table = dot < 0 ? QString() : label.left(dot);
    const QString column = label.mid(dot + 1);
    for (auto m = tables.globalMatch(sql); m.hasNext();) {
        const QString t = m.next().captured(1);
        // A label with a table part, such as "fatture.totale", is looked up in that table alone. A
        // bare "totale" takes the first table of the query that has the column, so the order of
        // the joins decides when two have it.
        if (!table.isEmpty() && t.compare(table, Qt::CaseInsensitive) != 0) continue;
        const Catalogo::Colonna* c = Catalogo::column(t, column);
        if (c) return c->isAmount() ? ColumnType::Amount : ColumnType::Auto;
    }
    return ColumnType::Auto;
}

// labels must already be lower-case, as openData stores them; only ref is lowered here. Gives -1
// for no match and -2 when the bare name fits several columns, so test for a negative result
// before indexing. With labels "id" and "clienti_nome", "Clienti.Nome" gives 1; with "nome" twice
// and no fuller match it gives -2.
int findColumn(const QStringList& labels, const QString& ref) {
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

enum class Scope_ { Group, Report, Page };

// Running total of a Sum or Count item. Instance::accumulate adds to it and resetAggregates clears
// it, according to scope. The value can be read between rows, so a total shows what has been added
// up to the moment its section is painted.
struct Aggregate {
    Formula expr;
    bool count = false;
    Scope_ scope = Scope_::Report;
    int level = 0;  // group level for Scope_::Group
    Amount sum;
    qint64 n = 0;
    bool currency = false;
    // The currency flag is kept, so a total that has met a Currency value remains Currency after a
    // reset.
    void reset() {
        sum = Amount();
        n = 0;
    }
    void add(const Value& v) {
        // Nulls stay out of sums and counts alike: 5, Null and 7 give a sum of 12 and a count of
        // 2.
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

// Compiled companion of a layout item. The item pointer leads into the Report's own layout, which
// must not change while an Instance lives; sub is owned by the Instance's subs_.
struct CItem {
    const Item* item = nullptr;
    Formula expr;       // Value items
    int aggregate = -1; // Sum/Count items
    class Instance* sub = nullptr;  // Subreport items
};

struct CSection {
    const Section* section = nullptr;
    QVector<CItem> items;
};

class Paginator;

// A report prepared for one run: compiled formulas and items, the open data,
// the current row, its totals. The main report and each subreport have one.
class Instance : public Scope {
public:
    // The Report, its layout and the Paginator are held by reference and must outlive the
    // Instance. A null parent marks the main report.
    Instance(Report& r, Instance* parent, Paginator& pg) : report_(r), layout_(r.layout()), parent_(parent), pg_(pg) {}

    void compile(const std::map<QString, QVariant>& parameters);
    void openData(qint64* totalRows);
    bool nextRow();

    void runBody(double x0, double width, Progress* progress, qint64 totalRows, qint64* rowsOut);

    // Scope
    Value field(const Node& n) override;
    Value formula(const Node& n) override;
    Value parameter(const Node& n) override;
    int pageNumber() const override;

    const Row* current() const { return current_; }
    Value fieldByName(const QString& name, int pos);
    QVector<CSection>& sections() { return sections_; }
    QVector<CSection> pageHeaders, pageFooters;
    QVector<Aggregate> aggregates;
    void accumulate(bool pageScope);
    void resetAggregates(Scope_ scope, int fromLevel = 0);
    const Layout& layout() const { return layout_; }

    QString where(const QString& what) const {
        return QStringLiteral("report %1, %2").arg(layout_.name, what);
    }

private:
    void placeSections(SectionKind kind, int level, double x0, double width);
    ColumnType typeOf(int column) const;
    void checkReferences(const Formula& f, const QString& what);

    Report& report_;
    const Layout& layout_;
    Instance* parent_;
    Paginator& pg_;

    QVector<Formula> formulas_;
    QHash<QString, int> formulaIndex_;
    QVector<int> formulaState_;  // cycle check while evaluating: 0 idle, 1 in progress
    Formula selection_;
    QVector<Formula> groupKeys_;
    QVector<bool> groupDesc_;
    QVector<Formula> sortKeys_;
    QVector<bool> sortDesc_;
    QVector<CSection> sections_;
    std::vector<std::unique_ptr<Instance>> subs_;
    std::map<QString, QVariant> requestParams_;
    // Parent fields read through {?Pm-...}, by lower-case name. They are kept for one run of the
    // body, so a link gives the same value in the binds and in the sections.
    QHash<QString, Value> linkValues_;

    QStringList labels_;
    QVector<ColumnType> types_;
    std::unique_ptr<db::Query> query_;
    std::vector<Row> sorted_;
    size_t sortedPos_ = 0;
    bool inMemory_ = false;
    // Holds the one row in hand when rows are streamed; the next fetch overwrites it.
    Row row_;
    Row lastRow_;  // the last row laid out: footers and the last page footer read it
    // Borrows a row held elsewhere: in sorted_, row_, lastRow_ or the row being filtered. Formulas
    // read fields through it, and null makes a field evaluate to Null.
    const Row* current_ = nullptr;

    friend class Paginator;
};

// Keeps one position on the page for the main report and its subreports together, so their
// sections follow one another whichever Instance they come from. Page headers, footers and page
// totals belong to main, which must be set before the first section is placed.
class Paginator {
public:
    Paginator(PageSink& sink, QSizeF area) : sink_(sink), area_(area) {}
    Instance* main = nullptr;

    int page() const { return page_; }
    void place(Instance& in, const CSection& s, double x0, double width);
    // The page stays 0 until place has settled where the next section falls.
    void mark(int level, const QString& text) { pendingMarks_.push_back({level, text, 0}); }
    void finish();
    bool cancelled() const { return sink_.cancelled(); }

private:
    void startPage();
    void endPage();
    void paint(Instance& in, const CSection& s, double x0, double width);

    PageSink& sink_;
    QSizeF area_;
    int page_ = 0;
    double y_ = 0;
    bool body_ = false;     // a section other than the headers is on the page
    bool filled_ = false;   // any section besides the page headers is on the page
    // Set by newPageAfter and acted on when another section comes, so no blank page follows the
    // last one.
    bool breakPending_ = false;
    bool open_ = false;
    PageContent content_;
    QVector<GroupMark> pendingMarks_;
};

// --- Instance ------------------------------------------------------------------------

ColumnType Instance::typeOf(int column) const { return types_.value(column, ColumnType::Auto); }

// Looks up the names a formula uses without evaluating it, so a wrong name shows even in a branch
// that no row takes. Ordinary parameters are not checked here: parameter() throws when one has no
// value. labels_ must be filled first.
void Instance::checkReferences(const Formula& f, const QString& what) {
    for (const auto& ref : f.references()) {
        if (ref.type == Node::Type::Formula && !formulaIndex_.contains(ref.name)) {
            throw ReportError(where(QStringLiteral("%1, posizione %2: formula {@%3} inesistente")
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
        if (ref.type == Node::Type::Parameter && ref.name.startsWith(QLatin1String("Pm-"), Qt::CaseInsensitive)) {
            if (!parent_) {
                throw ReportError(where(QStringLiteral("%1, posizione %2: {?%3} vale solo in un subreport")
                                            .arg(what)
                                            .arg(ref.pos)
                                            .arg(ref.name)));
            }
            // mid(3) drops the prefix, so {?Pm-Clienti.Codice} is sought as Clienti.Codice. The
            // parent's labels are known by now, because a subreport runs while a section of its
            // parent is being placed.
            const int c = findColumn(parent_->labels_, ref.name.mid(3));
            if (c < 0) {
                throw ReportError(where(QStringLiteral("%1, posizione %2: il report principale non ha il campo {%3}")
                                            .arg(what)
                                            .arg(ref.pos)
                                            .arg(ref.name.mid(3))));
            }
        }
    }
}

// Parses the layout's texts once, before data is read, then does the same for the subreports.
// groupKeys_ must be filled before the sections, since the level of a total is checked against it.
// Call it once per Instance: the lists are appended to, not cleared.
void Instance::compile(const std::map<QString, QVariant>& parameters) {
    requestParams_ = parameters;
    auto parse = [&](const QString& text, const QString& what) {
        try {
            return Formula::parse(text);
        } catch (const FormulaError& e) {
            throw ReportError(where(QStringLiteral("%1, %2").arg(what, e.text())));
        }
    };
    for (const auto& f : layout_.formulas) {
        formulaIndex_.insert(f.first, static_cast<int>(formulas_.size()));
        formulas_.push_back(parse(f.second, QStringLiteral("formula %1").arg(f.first)));
    }
    formulaState_.fill(0, formulas_.size());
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
        cs.section = &s;
        for (const auto& it : s.items) {
            CItem ci;
            ci.item = &it;
            const QString what = QStringLiteral("sezione %1").arg(s.name);
            if (it.kind == ItemKind::Value) ci.expr = parse(it.text, what);
            if (it.kind == ItemKind::Sum || it.kind == ItemKind::Count) {
                Aggregate a;
                a.expr = parse(it.text, what);
                a.count = it.kind == ItemKind::Count;
                QString reset = it.reset;
                // A total without a "reset" takes it from its place: in a group section it runs
                // over that group, in a page section over the page, and elsewhere, details
                // included, over the whole report.
                if (reset.isEmpty()) {
                    if (s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter) {
                        reset = QStringLiteral("group%1").arg(s.group);
                    } else if (s.kind == SectionKind::PageHeader || s.kind == SectionKind::PageFooter) {
                        reset = QStringLiteral("page");
                    } else {
                        reset = QStringLiteral("report");
                    }
                }
                if (reset == QLatin1String("page")) {
                    a.scope = Scope_::Page;
                } else if (reset == QLatin1String("report")) {
                    a.scope = Scope_::Report;
                } else {
                    a.scope = Scope_::Group;
                    // What is neither "page" nor "report" is read as "group" and a level from 1:
                    // "group2" leaves "2", level 2. A rest that is no number gives 0 and fails the
                    // check below.
                    a.level = reset.mid(5).toInt();
                    if (a.level < 1 || a.level > groupKeys_.size()) {
                        throw ReportError(where(QStringLiteral("%1: \"reset\" %2 senza quel gruppo").arg(what, reset)));
                    }
                }
                // An index and not a pointer, because the vector may move its elements as it
                // grows.
                ci.aggregate = static_cast<int>(aggregates.size());
                aggregates.push_back(a);
            }
            if (it.kind == ItemKind::Subreport) {
                // The subreport shares this Paginator and has this Instance as its parent. Holding
                // it by unique_ptr keeps the raw pointer in the item good when subs_ grows.
                auto sub = std::make_unique<Instance>(report_.subreport(it.text), this, pg_);
                ci.sub = sub.get();
                subs_.push_back(std::move(sub));
            }
            cs.items.push_back(ci);
        }
        // Page sections are copied to lists of their own for startPage and endPage. They stay in
        // sections_ as well, where openData checks their references.
        if (s.kind == SectionKind::PageHeader) pageHeaders.push_back(cs);
        if (s.kind == SectionKind::PageFooter) pageFooters.push_back(cs);
        sections_.push_back(cs);
    }
    // Subreports are given the parameters of the report being run, not those set on their own
    // Report.
    for (auto& sub : subs_) sub->compile(parameters);
}

// Called at the start of each run of the body, so a subreport repeats it whenever its section is
// placed. After the checks it either leaves the query open for nextRow to stream from, or reads,
// filters and sorts the rows into sorted_. totalRows is null when no progress is wanted.
void Instance::openData(qint64* totalRows) {
    db::Connection* c = report_.connection();
    if (!c) throw ReportError(where(QStringLiteral("nessun database collegato")));
    QVariantList binds;
    for (const QString& b : layout_.source.binds) {
        Formula f;
        try {
            // A bind is itself a formula. In a subreport, {?Pm-...} here reads the parent's
            // current row, which ties the query to that row.
            f = Formula::parse(b);
            binds.push_back(toBindable(f.evaluate(*this)));
        } catch (const FormulaError& e) {
            throw ReportError(where(QStringLiteral("binds, %1").arg(e.text())));
        }
    }
    try {
        // Counted with the same binds but before the selection, so with streamed rows those the
        // selection drops keep the percentage below 100.
        if (totalRows) {
            *totalRows = c->scalarInt(QStringLiteral("SELECT COUNT(*) FROM (") + layout_.source.sql +
                                          QStringLiteral(") q_conta"),
                                      binds);
        }
        query_ = std::make_unique<db::Query>(c->query(layout_.source.sql, binds));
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
            // The layout's name is matched against this one label by the usual rules, so a type
            // given for "Fatture.Totale" also fits a column labelled "totale".
            const int at = findColumn(QStringList{label}, name);
            if (at == 0 || name == label) {
                t = type;
                break;
            }
        }
        if (t == ColumnType::Auto) t = typeFromCatalogue(layout_.source.sql, label);
        types_.push_back(t);
    }
    // Every reference must resolve before the first row: a misspelt field is a
    // fault of the layout or of the print, reported with its place.
    for (int i = 0; i < formulas_.size(); ++i) {
        checkReferences(formulas_[i], QStringLiteral("formula %1").arg(layout_.formulas[i].first));
    }
    checkReferences(selection_, QStringLiteral("selezione"));
    for (const auto& g : groupKeys_) checkReferences(g, QStringLiteral("gruppo"));
    for (const auto& s : sortKeys_) checkReferences(s, QStringLiteral("ordinamento"));
    for (const auto& s : sections_) {
        for (const auto& it : s.items) {
            if (!it.expr.isEmpty()) checkReferences(it.expr, QStringLiteral("sezione %1").arg(s.section->name));
            if (it.aggregate >= 0) {
                checkReferences(aggregates[it.aggregate].expr, QStringLiteral("sezione %1").arg(s.section->name));
            }
        }
    }
    // Formulas that reach themselves would never end.
    std::function<void(int, QVector<int>&)> visit = [&](int i, QVector<int>& state) {
        // State 2 is done, 1 is on the path being followed. If A uses B and B uses A, visiting A
        // marks it 1, goes on to B, returns to A, finds 1 and throws. The reference checks must
        // come first, since value() on an unknown name would give 0, the index of the first
        // formula.
        if (state[i] == 2) return;
        if (state[i] == 1) {
            throw ReportError(where(QStringLiteral("la formula %1 richiama se stessa").arg(layout_.formulas[i].first)));
        }
        state[i] = 1;
        for (const auto& ref : formulas_[i].references()) {
            if (ref.type == Node::Type::Formula) visit(formulaIndex_.value(ref.name), state);
        }
        state[i] = 2;
    };
    QVector<int> state(formulas_.size(), 0);
    for (int i = 0; i < formulas_.size(); ++i) visit(i, state);

    // Presorted rows are streamed in the order of the query. A group opens wherever its key
    // differs from the row before, so the SQL must order by the groups, or one key would open
    // several times.
    const bool sort = !layout_.source.presorted && (!groupKeys_.isEmpty() || !sortKeys_.isEmpty());
    inMemory_ = sort;
    sorted_.clear();
    sortedPos_ = 0;
    current_ = nullptr;
    if (!sort) return;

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
        // Formulas read through current_, so it must be set before they are evaluated. It is
        // cleared at the end of the step because r is local to it and may have been moved from.
        current_ = &r;
        const Value keep = selection_.isEmpty() ? Value::boolean(true) : selection_.evaluate(*this);
        // A selection that gives Null or something other than a Boolean drops the row; nextRow
        // applies the same rule to streamed rows.
        if (keep.kind() == Value::Kind::Boolean && keep.toBool()) {
            Keyed k;
            for (const auto& g : groupKeys_) k.keys.push_back(g.evaluate(*this));
            for (const auto& s : sortKeys_) k.keys.push_back(s.evaluate(*this));
            k.row = std::move(r);
            rows.push_back(std::move(k));
        }
        current_ = nullptr;
    }
    // The flags follow the order of the keys, groups first and then sort fields, so index i means
    // the same key in both lists.
    QVector<bool> desc = groupDesc_;
    desc += sortDesc_;
    // Stable, so rows with equal keys keep the order of the query. A later key counts only when
    // the earlier ones are equal.
    std::stable_sort(rows.begin(), rows.end(), [&](const Keyed& a, const Keyed& b) {
        for (int i = 0; i < a.keys.size(); ++i) {
            const int c = Value::compare(a.keys[i], b.keys[i]);
            if (c != 0) return desc[i] ? c > 0 : c < 0;
        }
        return false;
    });
    sorted_.reserve(rows.size());
    for (auto& k : rows) sorted_.push_back(std::move(k.row));
    // Replaces the count of the query with the number of rows kept by the selection.
    if (totalRows) *totalRows = static_cast<qint64>(sorted_.size());
    query_.reset();
}

// Moves current_ to the next row to lay out. Rows in memory were already filtered by openData, so
// the selection is evaluated here for streamed rows alone. False does not reset current_; runBody
// points it at the last row laid out before the closing footers.
bool Instance::nextRow() {
    if (inMemory_) {
        if (sortedPos_ >= sorted_.size()) return false;
        current_ = &sorted_[sortedPos_++];
        return true;
    }
    const int cols = static_cast<int>(labels_.size());
    for (;;) {
        if (!query_ || !query_->next()) return false;
        row_.resize(cols);
        for (int i = 0; i < cols; ++i) row_[i] = query_->value(i);
        current_ = &row_;
        if (selection_.isEmpty()) return true;
        const Value keep = selection_.evaluate(*this);
        if (keep.kind() == Value::Kind::Boolean && keep.toBool()) return true;
    }
}

Value Instance::field(const Node& n) {
    // The column index is kept in the node after the first lookup, so later rows skip the search
    // by name. This relies on the query giving the same columns when a subreport runs again.
    if (n.slot < 0) {
        n.slot = findColumn(labels_, n.name);
        if (n.slot < 0) throw FormulaError(n.pos, QStringLiteral("campo {%1} sconosciuto").arg(n.name));
    }
    // Without a row, as in the report header over a query that returned nothing, a field is Null
    // and not an error.
    if (!current_) return {};
    return fromVariant((*current_)[n.slot], typeOf(n.slot));
}

// Serves the links of a subreport. pos is the place in the subreport's formula, used for the error
// text.
Value Instance::fieldByName(const QString& name, int pos) {
    const int c = findColumn(labels_, name);
    if (c < 0) throw FormulaError(pos, QStringLiteral("campo {%1} sconosciuto").arg(name));
    if (!current_) return {};
    return fromVariant((*current_)[c], typeOf(c));
}

Value Instance::formula(const Node& n) {
    if (n.slot < 0) {
        const auto it = formulaIndex_.find(n.name);
        if (it == formulaIndex_.end()) throw FormulaError(n.pos, QStringLiteral("formula {@%1} inesistente").arg(n.name));
        n.slot = it.value();
    }
    // Evaluated again at each reference, against the current row; what the node keeps is the
    // index, not the result.
    return formulas_[n.slot].evaluate(*this);
}

Value Instance::parameter(const Node& n) {
    if (n.name.startsWith(QLatin1String("Pm-"), Qt::CaseInsensitive)) {
        // The first read of a link in a run takes the parent's current row; later reads reuse that
        // value until runBody clears it.
        const auto it = linkValues_.constFind(n.name.toLower());
        if (it != linkValues_.constEnd()) return it.value();
        if (!parent_) throw FormulaError(n.pos, QStringLiteral("{?%1} vale solo in un subreport").arg(n.name));
        const Value v = parent_->fieldByName(n.name.mid(3), n.pos);
        linkValues_.insert(n.name.toLower(), v);
        return v;
    }
    // Names are matched with their case here. A value supplied as "ReportTitle" comes before the
    // layout's title, which is the fallback.
    const auto it = requestParams_.find(n.name);
    if (it != requestParams_.end()) {
        const QVariant& v = it->second;
        // Amount is not among the types fromVariant knows for Auto and would fall to its text
        // branch, so it is taken out here.
        if (v.typeId() == qMetaTypeId<Amount>()) return Value::currency(v.value<Amount>());
        return fromVariant(v, ColumnType::Auto);
    }
    if (n.name.compare(QLatin1String("ReportTitle"), Qt::CaseInsensitive) == 0) return Value::string(layout_.title);
    throw FormulaError(n.pos, QStringLiteral("parametro {?%1} non impostato").arg(n.name));
}

int Instance::pageNumber() const { return pg_.page(); }

// Page totals are added apart from the others: runBody passes false before it places the details,
// while place passes true once the page is settled.
void Instance::accumulate(bool pageScope) {
    for (auto& a : aggregates) {
        if ((a.scope == Scope_::Page) != pageScope) continue;
        a.add(a.expr.evaluate(*this));
    }
}

// fromLevel matters for group totals: with 2, levels 2 and deeper are cleared and level 1 goes on.
void Instance::resetAggregates(Scope_ scope, int fromLevel) {
    for (auto& a : aggregates) {
        if (a.scope != scope) continue;
        if (scope == Scope_::Group && a.level < fromLevel) continue;
        a.reset();
    }
}

// Places the sections of one kind in layout order. level counts from 1 and is compared for group
// sections alone.
void Instance::placeSections(SectionKind kind, int level, double x0, double width) {
    for (const auto& s : sections_) {
        if (s.section->kind != kind) continue;
        if ((kind == SectionKind::GroupHeader || kind == SectionKind::GroupFooter) && s.section->group != level) continue;
        pg_.place(*this, s, x0, width);
    }
}

// Lays out one pass over the data. Report::run calls it for the main report and Paginator::place
// for a subreport, which may run many times on one Instance, so links, totals and the last row are
// cleared at the start. When progress is given, the totalRows passed in is replaced by the count
// from openData.
void Instance::runBody(double x0, double width, Progress* progress, qint64 totalRows, qint64* rowsOut) {
    linkValues_.clear();
    qint64 totalForOpen = 0;
    openData(progress ? &totalForOpen : nullptr);
    if (progress) totalRows = totalForOpen;
    for (auto& a : aggregates) a.reset();

    const int levels = static_cast<int>(groupKeys_.size());
    // The first row is read ahead so that the page header of page 1 sees it.
    bool have = nextRow();
    placeSections(SectionKind::ReportHeader, 0, x0, width);
    QVector<Value> prevKeys;
    // A member and not a local, because the page footers painted by Paginator::finish after this
    // method still read it through current_.
    Row& prev = lastRow_;
    prev.clear();
    bool hasPrev = false;
    qint64 done = 0;
    int lastPercent = -1;
    while (have) {
        if (pg_.cancelled()) break;
        QVector<Value> keys;
        keys.reserve(levels);
        for (const auto& g : groupKeys_) keys.push_back(g.evaluate(*this));
        // With 3 levels, the first row gives 0 and opens headers 1 to 3. If the second key is the
        // first to differ, it is 1: footers 3 and 2 close, then headers 2 and 3 open. With equal
        // keys it stays 3 and neither loop runs.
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
                current_ = &prev;
                // Inner groups close before outer ones. The reset follows the footer, which still
                // has to print the total.
                for (int l = levels; l > changed; --l) {
                    placeSections(SectionKind::GroupFooter, l, x0, width);
                    resetAggregates(Scope_::Group, l);
                }
                current_ = cur;
            }
        }
        for (int l = changed + 1; l <= levels; ++l) {
            // Queued before the header is placed, so the mark gets the page where the header
            // lands, or that of the next section placed when the header is suppressed. Groups of
            // subreports make no marks.
            if (parent_ == nullptr) pg_.mark(l, keys[l - 1].display());
            placeSections(SectionKind::GroupHeader, l, x0, width);
        }
        // Added before the details are placed, so a running total in a detail includes its own
        // row, while one in a group header does not yet include the group's first row.
        accumulate(false);
        placeSections(SectionKind::Detail, 0, x0, width);
        ++done;
        // Copied because nextRow overwrites row_ when streaming, and the footers need the old
        // values if the new row opens another group.
        prev = *current_;
        hasPrev = true;
        prevKeys = keys;
        if (progress && totalRows > 0) {
            const int percent = static_cast<int>(done * 100 / totalRows);
            // Progress is told when the whole percentage changes: of 1000 rows, 9 done is still 0
            // and the tenth makes it 1.
            if (percent != lastPercent) {
                lastPercent = percent;
                progress->setPercent(std::min(percent, 100));
                progress->keepAlive();
            }
        }
        have = nextRow();
    }
    if (hasPrev) {
        // current_ stays on lastRow_ from here on: sorted_ is emptied below, and the last page
        // footer is still to be painted.
        current_ = &prev;
        for (int l = levels; l >= 1; --l) placeSections(SectionKind::GroupFooter, l, x0, width);
    }
    // Placed also when there were no rows or the run was cancelled.
    placeSections(SectionKind::ReportFooter, 0, x0, width);
    if (rowsOut) *rowsOut = done;
    query_.reset();
    sorted_.clear();
    sorted_.shrink_to_fit();
}

// --- Paginator -------------------------------------------------------------------------

void Paginator::startPage() {
    ++page_;
    content_ = PageContent();
    content_.items.reserve(512);
    content_.number = page_;
    y_ = 0;
    body_ = false;
    filled_ = false;
    open_ = true;
    // Painted directly, not through place, which would try to start a page in the middle of
    // starting one. filled_ stays false, so place can tell a page that holds just these headers.
    for (const auto& s : main->pageHeaders) {
        if (s.section->suppressed) continue;
        paint(*main, s, 0, area_.width());
        y_ += s.section->height;
    }
}

void Paginator::endPage() {
    if (!open_) return;
    double footer = 0;
    for (const auto& s : main->pageFooters) {
        if (!s.section->suppressed) footer += s.section->height;
    }
    // Footers sit at the bottom however full the page is: with a height of 277 and footers of 12
    // they start at 265. place keeps the same height free.
    y_ = area_.height() - footer;
    for (const auto& s : main->pageFooters) {
        if (s.section->suppressed) continue;
        paint(*main, s, 0, area_.width());
        y_ += s.section->height;
    }
    sink_.page(content_);
    content_ = PageContent();
    // After the footers, which still print the totals of this page.
    main->resetAggregates(Scope_::Page);
    open_ = false;
}

// Adds the section's items at y_ without moving it; the caller adds the height. Subreport items
// are passed over because place runs them.
void Paginator::paint(Instance& in, const CSection& s, double x0, double width) {
    // On a page the sink does not want no item is evaluated, but the callers still advance, so
    // breaks and page numbers come out the same.
    if (!sink_.wants(page_)) return;
    for (const auto& ci : s.items) {
        const Item& it = *ci.item;
        if (it.kind == ItemKind::Subreport) continue;
        PlacedItem p;
        // The placed item points at the layout's item, so the layout must live for as long as the
        // page content is used.
        p.item = &it;
        // A width of 0 reaches to the right edge: x 20 in a width of 190 gives 170, and an x
        // beyond the edge gives 0.
        const double w = it.rect.width() > 0 ? it.rect.width() : std::max(0.0, width - it.rect.x());
        p.rect = QRectF(x0 + it.rect.x(), y_ + it.rect.y(), w, it.rect.height());
        try {
            switch (it.kind) {
                case ItemKind::Text: p.text = it.text; break;
                case ItemKind::Value: p.text = formatValue(ci.expr.evaluate(in), it.format); break;
                case ItemKind::Sum:
                case ItemKind::Count: p.text = formatValue(in.aggregates[ci.aggregate].value(), it.format); break;
                default: break;
            }
        } catch (const FormulaError& e) {
            throw ReportError(in.where(QStringLiteral("sezione %1, \"%2\": %3").arg(s.section->name, it.text, e.text())));
        }
        content_.items.push_back(std::move(p));
    }
}

// The way in for body sections of the main report and subreports alike. A suppressed section
// leaves at once: it starts no page, adds nothing to page totals and does not run its subreports.
void Paginator::place(Instance& in, const CSection& s, double x0, double width) {
    const Section& sec = *s.section;
    if (sec.suppressed) return;
    if (!open_) startPage();
    const double bottom = [&] {
        double footer = 0;
        for (const auto& f : main->pageFooters) {
            if (!f.section->suppressed) footer += f.section->height;
        }
        return area_.height() - footer;
    }();
    // A section that asks for a new page starts one unless the page holds only
    // headers so far (the report header stays with the first group).
    const bool wantBreak = (breakPending_ || sec.newPageBefore) && body_;
    // With the bottom at 265 and y_ at 250, a section of 10 fits and one of 20 moves to the next
    // page. filled_ lets a section taller than the page go onto a page that has only its headers,
    // where another break would gain no room. The 1e-6 absorbs rounding from adding heights.
    if (wantBreak || (filled_ && y_ + sec.height > bottom + 1e-6)) {
        endPage();
        startPage();
    }
    // Cleared even when no break was made, so a request that came before the body does not break a
    // later page.
    breakPending_ = false;
    for (auto& m : pendingMarks_) {
        m.page = page_;
        sink_.group(m);
    }
    pendingMarks_.clear();
    // Comes after the break, so the values count for the page the detail is printed on. Details of
    // subreports do not add to page totals.
    if (sec.kind == SectionKind::Detail && &in == main) main->accumulate(true);
    paint(in, s, x0, width);
    // Moved on before the subreports run, so that their sections start below this one. They come
    // back into place and may end the page themselves.
    y_ += sec.height;
    filled_ = true;
    if (sec.kind != SectionKind::ReportHeader) body_ = true;
    for (const auto& ci : s.items) {
        if (!ci.sub) continue;
        const double w = ci.item->rect.width() > 0 ? ci.item->rect.width() : std::max(0.0, width - ci.item->rect.x());
        // The item's x shifts the subreport to the right; its y plays no part. Progress is left to
        // the main report.
        ci.sub->runBody(x0 + ci.item->rect.x(), w, nullptr, 0, nullptr);
    }
    if (sec.newPageAfter) breakPending_ = true;
}

void Paginator::finish() {
    // A report that placed nothing still gives one page, with its headers and footers.
    if (!open_) startPage();
    endPage();
}

}  // namespace

// --- Report ---------------------------------------------------------------------------

Report::Report(std::shared_ptr<const Layout> layout) : layout_(*layout) {
    // layout_ is a copy, so the setters do not touch the shared layout. Each subreport gets a
    // Report built the same way, so nested ones follow.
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
    // The constructor has built the subreports from the layout, but changes made on a subreport
    // since then live in its own Report, so clones take their place. The connection is shared, not
    // duplicated.
    for (const auto& [name, sub] : subreports_) c->subreports_[name] = sub->clone();
    c->parameters_ = parameters_;
    c->connection_ = connection_;
    return c;
}

QString Report::formula(const QString& name) const {
    for (const auto& f : layout_.formulas) {
        if (f.first == name) return f.second;
    }
    return {};
}

// Replaces the text of an existing formula and does not add new ones. Parsing catches a syntax
// error at the call and leaves the old text in place; field names are checked when the data is
// opened.
void Report::setFormula(const QString& name, const QString& text) {
    for (auto& f : layout_.formulas) {
        if (f.first == name) {
            try {
                (void)Formula::parse(text);
            } catch (const FormulaError& e) {
                throw ReportError(QStringLiteral("report %1, formula %2: %3").arg(layout_.name, name, e.text()));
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

// The whole list is parsed before it is assigned, so a fault in one field leaves the former order
// as it was. Group keys still sort ahead of these fields.
void Report::setSort(const QVector<SortField>& fields) {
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
    if (it == subreports_.end()) throw ReportError(QStringLiteral("report %1: il subreport %2 non esiste").arg(layout_.name, name));
    return *it->second;
}

// An empty title, selection or sort leaves the layout's own, so a request cannot clear them. An
// unknown name throws with the earlier changes already made.
void Report::apply(const ReportRequest& r) {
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

// Passed down because a subreport opens its query on its own Report's connection. The pointer is
// not owned and must stay good through the run.
void Report::setConnection(db::Connection* c) {
    connection_ = c;
    for (auto& [name, sub] : subreports_) sub->setConnection(c);
}

QSizeF Report::printableSize() const {
    QSizeF paper = paperSize(layout_.page.size);
    if (layout_.page.landscape) paper.transpose();
    // A4 landscape with margins of 10 gives 277 x 190. Margins too large for the paper leave 10
    // and not a negative size.
    return {std::max(10.0, paper.width() - layout_.page.left - layout_.page.right),
            std::max(10.0, paper.height() - layout_.page.top - layout_.page.bottom)};
}

// The state of the run lives in these two locals. Instance takes the Paginator by reference, so pg
// is built first and told about main afterwards, before anything is placed.
RunResult Report::run(PageSink& sink, Progress* progress) {
    Paginator pg(sink, printableSize());
    Instance main(*this, nullptr, pg);
    pg.main = &main;
    RunResult result;
    try {
        main.compile(parameters_);
        if (progress) progress->setPercent(0);
        main.runBody(0, printableSize().width(), progress, 0, &result.rows);
        // Closes the last page, after a cancel too. The footers read main, whose current row must
        // still be good.
        pg.finish();
    } catch (const FormulaError& e) {
        if (progress) progress->setPercent(-1);
        throw ReportError(QStringLiteral("report %1: %2").arg(layout_.name, e.text()));
    } catch (...) {
        // Other errors pass on unchanged, after progress has had the same closing -1 as on
        // success.
        if (progress) progress->setPercent(-1);
        throw;
    }
    if (progress) progress->setPercent(-1);
    result.pages = pg.page();
    return result;
}

}  // namespace report

// --- the current report and the report folder -------------------------------------------

namespace Globale {

namespace {
std::unique_ptr<report::Report>& corrente() {
    static std::unique_ptr<report::Report> r;
    return r;
}
}  // namespace

report::Report* ReportCorrente() { return corrente().get(); }

report::Report& ApriReportCorrente(const QString& path) {
    // The new layout is read before the old one is replaced: if open throws, the former report
    // stays current. On success the former is destroyed, and pointers taken from ReportCorrente
    // with it.
    corrente() = report::Report::open(path);
    return *corrente();
}

void ChiudiReportCorrente() { corrente().reset(); }

// A file with the company number comes before the general one: for base name "Fatture" and company
// 3, "Fatture3" plus the extension is tried first. personalizzato is written only when that file
// is found, so the caller sets its starting value.
QString PercorsoReport(const QString& nomeBase, bool& personalizzato) {
    const RunState& run = Run();
    QString cartella = run.CartellaReport;
    if (!cartella.isEmpty() && !cartella.endsWith(u'/')) cartella += u'/';
    const QString ext = QString::fromLatin1(kEstensioneLayout);
    const QString variante = cartella + nomeBase + QString::number(run.AziendaCorrente) + ext;
    if (run.AziendaCorrente > 0 && QFileInfo::exists(variante)) {
        personalizzato = true;
        return variante;
    }
    const QString generale = cartella + nomeBase + ext;
    // A missing general file brings a message, and its path is returned all the same.
    if (!QFileInfo::exists(generale)) {
        Seams::prompt().message(QStringLiteral("Attenzione, report non trovato (") + generale + u')', Buttons::Ok,
                                Icon::Critical);
    }
    return generale;
}

// Makes the same choice between company file and general file, but gives no message: the general
// path is returned without looking whether it exists.
QString PercorsoModelloExcel(const QString& nomeBase) {
    const RunState& run = Run();
    QString cartella = run.CartellaReport;
    if (!cartella.isEmpty() && !cartella.endsWith(u'/')) cartella += u'/';
    const QString variante = cartella + nomeBase + QString::number(run.AziendaCorrente) + QStringLiteral(".xlt");
    if (run.AziendaCorrente > 0 && QFileInfo::exists(variante)) return variante;
    return cartella + nomeBase + QStringLiteral(".xlt");
}

bool EsisteFormula(const QString& nome) {
    const report::Report* r = ReportCorrente();
    return r && r->hasFormula(nome);
}

void ImpostaTabelleReport() {
    report::Report* r = ReportCorrente();
    if (!r) return;
    // Must come before run, since openData refuses a null connection. The Report keeps a plain
    // pointer, so this is to be called again if the company's connection is replaced.
    r->setConnection(Run().cnAzienda.get());
}

}  // namespace Globale
