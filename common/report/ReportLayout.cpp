/*
 * Turns the JSON text of a report layout into a Layout tree and refuses, with a LayoutError naming
 * the file and the place, whatever it cannot accept. LayoutReader::read loads a file and hands its
 * bytes to LayoutReader::parse, which builds one Reader and starts its recursive layout() at depth
 * 0. That method reads the parts in a fixed order, because sections need the columns and groups
 * already read and subreport items can be resolved only after the subreports. Formulas are parsed
 * here just to prove they can be read; the Layout keeps their text. Checks that need several parts
 * together, such as whether sections fit the page, come last.
 */
#include "common/report/ReportLayout.h"

#include "common/report/ReportFormula.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <cmath>

namespace report {

// Returns the first section whose name matches without regard to case, or nullptr. The pointer
// refers to an element of sections, so adding or removing sections can invalidate it.
const Section* Layout::section(const QString& n) const {
    for (const auto& s : sections) {
        if (s.name.compare(n, Qt::CaseInsensitive) == 0) return &s;
    }
    return nullptr;
}
Section* Layout::section(const QString& n) {
    for (auto& s : sections) {
        if (s.name.compare(n, Qt::CaseInsensitive) == 0) return &s;
    }
    return nullptr;
}
// Unlike section(), the match is exact: "Totale" and "totale" are two different formulas.
bool Layout::hasFormula(const QString& n) const {
    for (const auto& f : formulas) {
        if (f.first == n) return true;
    }
    return false;
}

// Sizes are in millimetres with the paper upright; callers swap the sides for landscape. An
// unlisted name gets the A4 size, and "A4" itself is answered that way, so a new format must be
// added here as well as in the list in readPage.
QSizeF paperSize(const QString& name) {
    if (name == QLatin1String("A3")) return {297, 420};
    if (name == QLatin1String("A5")) return {148, 210};
    if (name == QLatin1String("Letter")) return {215.9, 279.4};
    if (name == QLatin1String("Legal")) return {215.9, 355.6};
    return {210, 297};
}

// The area left inside the margins, in millimetres. The paper is turned before the margins are
// taken off, so "top" refers to the page as it is read: A4 landscape with 10 mm at top and bottom
// leaves 210 - 20 = 190 mm of height. Neither side is ever reported as less than 10 mm.
QSizeF printableSize(const Page& page) {
    QSizeF paper = paperSize(page.size);
    if (page.landscape) paper.transpose();
    return {std::max(10.0, paper.width() - page.left - page.right),
            std::max(10.0, paper.height() - page.top - page.bottom)};
}

namespace {

// Subreports may hold subreports, this many levels deep.
constexpr int kMaxSubreportDepth = 4;

// Holds what is shared by one parse: the file name for messages and the columns in force. Only
// layout() changes that state, by moving columns_; the other methods are const and report every
// problem through fail().
class Reader {
  public:
    explicit Reader(QString file) : file_(std::move(file)) {}

    // Being noreturn, it lets callers go on after a check as if the condition held, without a
    // return of their own. It throws at the first problem, so a layout with several mistakes
    // reports them one at a time.
    [[noreturn]] void fail(const QString& where, const QString& what) const {
        throw LayoutError(QStringLiteral("Layout %1, %2: %3").arg(file_, where, what));
    }

    // A misspelled key would otherwise be ignored and its default silently used. The comparison is
    // case-sensitive, so "Height" is refused where "height" is expected. A key added to the format
    // must be added to the matching list too.
    void onlyKeys(const QJsonObject& o, const QString& where, std::initializer_list<const char*> keys) const {
        QSet<QString> allowed;
        for (const char* k : keys) allowed.insert(QString::fromLatin1(k));
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!allowed.contains(it.key()))
                fail(where, QStringLiteral("chiave sconosciuta \"%1\"").arg(it.key()));
        }
    }

    // A missing key and an explicit null both give the default, but an empty text is returned as
    // it is and does not fall back to it. Any other JSON type is an error and is not converted.
    QString str(const QJsonObject& o, const char* key, const QString& where, const QString& def = {}) const {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return def;
        if (!v.isString()) fail(where, QStringLiteral("\"%1\" deve essere un testo").arg(QLatin1String(key)));
        return v.toString();
    }
    // Negative numbers are refused here for every caller, so heights, positions and widths are at
    // least zero without further checks. The default itself is not checked.
    double num(const QJsonObject& o, const char* key, const QString& where, double def) const {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return def;
        if (!v.isDouble() || v.toDouble() < 0) {
            fail(where, QStringLiteral("\"%1\" deve essere un numero non negativo").arg(QLatin1String(key)));
        }
        return v.toDouble();
    }
    bool flag(const QJsonObject& o, const char* key, const QString& where, bool def = false) const {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return def;
        if (!v.isBool())
            fail(where, QStringLiteral("\"%1\" deve essere true o false").arg(QLatin1String(key)));
        return v.toBool();
    }

    // The parsed tree is thrown away; the call only makes an unreadable formula fail while the
    // layout is loaded and not in the middle of a print. The FormulaError becomes a LayoutError
    // that keeps the position within the formula. An empty text parses as the Null formula, so
    // optional formulas can be passed without testing them first.
    void checkFormula(const QString& text, const QString& where) const {
        try {
            (void)Formula::parse(text);
        } catch (const FormulaError& e) {
            fail(where, QStringLiteral("formula \"%1\", %2").arg(text, e.text()));
        }
    }

    // Reads the root layout (depth 0) and, by calling itself, each subreport (depth 1 and up).
    // parentColumns is null for the root; a subreport gets its parent's columns through it.
    std::shared_ptr<Layout> layout(const QJsonObject& o, const QString& name, int depth,
                                   const std::map<QString, ColumnDef>* parentColumns = nullptr) {
        const bool sub = depth > 0;
        const QString where = sub ? QStringLiteral("subreport %1").arg(name) : QStringLiteral("radice");
        onlyKeys(o, where,
                 {"title", "page", "source", "formulas", "selection", "groups", "sort", "sections",
                  "subreports", "comment", "totals", "pageNumbering", "columns"});
        // Allocated before anything is read into it because columns_ will point inside it, and
        // that address has to stay put while the sections are read.
        auto l = std::make_shared<Layout>();
        l->name = name;
        l->title = str(o, "title", where);
        if (o.contains(QLatin1String("page"))) readPage(o.value(QLatin1String("page")).toObject(), l->page);
        readSource(o.value(QLatin1String("source")), *l, where);
        // The inherited columns are copied first and the layout's own are written over them. With
        // a parent column "importo" at x 100, a subreport that declares "importo" at x 80 uses 80,
        // while the parent keeps 100.
        if (parentColumns) l->columns = *parentColumns;
        const QJsonObject cols = o.value(QLatin1String("columns")).toObject();
        for (auto it = cols.begin(); it != cols.end(); ++it) {
            const QString w = QStringLiteral("columns.%1").arg(it.key());
            const QJsonObject co = it.value().toObject();
            onlyKeys(co, w, {"x", "w"});
            l->columns[it.key()] = ColumnDef{num(co, "x", w, 0), num(co, "w", w, 0)};
        }
        // From here on item() resolves "column" names against this layout, so it must be set
        // before the sections are read.
        columns_ = &l->columns;

        const QJsonValue fv = o.value(QLatin1String("formulas"));
        if (!fv.isUndefined()) {
            if (!fv.isObject())
                fail(where, QStringLiteral("\"formulas\" deve essere un oggetto nome: testo"));
            const QJsonObject fo = fv.toObject();
            for (auto it = fo.begin(); it != fo.end(); ++it) {
                if (!it.value().isString())
                    fail(where, QStringLiteral("la formula %1 deve essere un testo").arg(it.key()));
                checkFormula(it.value().toString(), QStringLiteral("formula %1").arg(it.key()));
                l->formulas.push_back({it.key(), it.value().toString()});
            }
        }
        l->selection = str(o, "selection", where);
        checkFormula(l->selection, QStringLiteral("selection"));

        for (const QJsonValue& g : o.value(QLatin1String("groups")).toArray()) {
            const QJsonObject go = g.toObject();
            onlyKeys(go, QStringLiteral("groups"), {"key", "descending", "keepTogether"});
            Group gr;
            gr.key = str(go, "key", QStringLiteral("groups"));
            // A blank key would pass checkFormula as the Null formula, so it has to be refused
            // separately.
            if (gr.key.trimmed().isEmpty())
                fail(QStringLiteral("groups"), QStringLiteral("gruppo senza \"key\""));
            checkFormula(gr.key, QStringLiteral("groups"));
            gr.descending = flag(go, "descending", QStringLiteral("groups"));
            gr.keepTogether = flag(go, "keepTogether", QStringLiteral("groups"));
            l->groups.push_back(gr);
        }
        for (const QJsonValue& sv : o.value(QLatin1String("sort")).toArray()) {
            SortField sf;
            // A sort entry is either just the expression as a text, which sorts ascending unless
            // the default of SortField says otherwise, or an object with "field" and "descending".
            if (sv.isString()) {
                sf.expression = sv.toString();
            } else {
                const QJsonObject so = sv.toObject();
                onlyKeys(so, QStringLiteral("sort"), {"field", "descending"});
                sf.expression = str(so, "field", QStringLiteral("sort"));
                sf.descending = flag(so, "descending", QStringLiteral("sort"));
            }
            checkFormula(sf.expression, QStringLiteral("sort"));
            l->sort.push_back(sf);
        }

        const QJsonValue secs = o.value(QLatin1String("sections"));
        if (!secs.isArray()) fail(where, QStringLiteral("manca l'elenco \"sections\""));
        QSet<QString> names;
        for (const QJsonValue& sv : secs.toArray()) {
            // The number of groups goes along so that group headers and footers can be checked
            // against it; this is why "groups" is read before "sections".
            Section s = section(sv.toObject(), static_cast<int>(l->groups.size()));
            // Names are compared in lower case because Layout::section() ignores case: of
            // "Dettaglio" and "DETTAGLIO" it could only ever find the first.
            if (names.contains(s.name.toLower())) fail(s.name, QStringLiteral("sezione ripetuta"));
            names.insert(s.name.toLower());
            l->sections.push_back(s);
        }

        const QJsonObject tots = o.value(QLatin1String("totals")).toObject();
        for (auto it = tots.begin(); it != tots.end(); ++it) {
            const QString w = QStringLiteral("totals.%1").arg(it.key());
            const QJsonObject to = it.value().toObject();
            onlyKeys(to, w, {"sum", "count", "when", "reset"});
            RunningTotal t;
            t.name = it.key();
            // The two tests are equal when both keys are present or when both are absent, so this
            // one comparison refuses either case.
            if (to.contains(QLatin1String("sum")) == to.contains(QLatin1String("count"))) {
                fail(w, QStringLiteral("serve uno fra \"sum\" e \"count\""));
            }
            t.count = to.contains(QLatin1String("count"));
            t.expression = str(to, t.count ? "count" : "sum", w);
            t.when = str(to, "when", w);
            // A total without "reset" runs over the whole report. An explicitly empty text stays
            // empty, and checkReset accepts that as well.
            t.reset = str(to, "reset", w, QStringLiteral("report"));
            checkFormula(t.expression, w);
            checkFormula(t.when, w);
            checkReset(t.reset, static_cast<int>(l->groups.size()), w);
            l->totals.push_back(t);
        }
        if (o.contains(QLatin1String("pageNumbering"))) {
            const QString w = QStringLiteral("pageNumbering");
            const QJsonObject po = o.value(QLatin1String("pageNumbering")).toObject();
            onlyKeys(po, w, {"first", "restartGroup"});
            l->pageNumbering.first = str(po, "first", w);
            checkFormula(l->pageNumbering.first, w);
            l->pageNumbering.restartGroup = static_cast<int>(num(po, "restartGroup", w, 0));
            // Groups count from 1, so with two groups 1 and 2 are accepted and 3 is refused; 0,
            // the value when the key is absent, passes.
            if (l->pageNumbering.restartGroup > l->groups.size()) {
                fail(w, QStringLiteral("\"restartGroup\" deve indicare un gruppo definito"));
            }
        }

        const QJsonObject subs = o.value(QLatin1String("subreports")).toObject();
        for (auto it = subs.begin(); it != subs.end(); ++it) {
            // Tested inside the loop, so a layout at the deepest level is still accepted as long
            // as it has no subreports of its own. The root is depth 0, so subreports may stand at
            // depths 1 to 4, and one declared inside depth 4 is refused.
            if (depth >= kMaxSubreportDepth) {
                fail(where, QStringLiteral("subreport annidati oltre %1 livelli").arg(kMaxSubreportDepth));
            }
            // The columns passed down are already complete: the parent's inherited ones plus its
            // own.
            l->subreports[it.key()] = layout(it.value().toObject(), it.key(), depth + 1, &l->columns);
        }
        // The recursive calls left columns_ pointing at the columns of the last subreport read;
        // this brings it back to this layout's.
        columns_ = &l->columns;
        for (const auto& s : l->sections) {
            for (const auto& it : s.items) {
                // Sections are read before "subreports", so an item naming a subreport can be
                // checked only now. The name must match exactly, including case, and must be
                // declared in this same layout, not in a parent.
                if (it.kind == ItemKind::Subreport && !l->subreports.count(it.text)) {
                    fail(s.name, QStringLiteral("subreport \"%1\" non definito").arg(it.text));
                }
            }
        }
        checkFits(*l, where);
        return l;
    }

    void checkReset(const QString& reset, int groups, const QString& where) const {
        if (reset.isEmpty() || reset == QLatin1String("report") || reset == QLatin1String("page")) return;
        bool ok = false;
        // The digits after "group" give the level, counted from 1. With two groups defined,
        // "group2" gives 2 and passes; "group3" is too high, "group0" too low, and a bare "group"
        // leaves an empty text that toInt rejects through ok.
        const int level = reset.startsWith(QLatin1String("group")) ? reset.mid(5).toInt(&ok) : 0;
        if (!ok || level < 1 || level > groups)
            fail(where, QStringLiteral("\"reset\" è report, page o groupN di un gruppo definito"));
    }

    // Every section must fit on a page between the page headers and footers:
    // a layout where it cannot would print pages without their rows.
    void checkFits(const Layout& l, const QString& where) const {
        // Uses the height between the margins, so the page settings must have been read before
        // this runs.
        const double page = printableSize(l.page).height();
        // Sum of the heights of all page headers and footers, which take their room on the page
        // before the rows do. Sections marked as suppressed count too, since the height is added
        // without looking at that setting.
        double fixed = 0;
        for (const auto& s : l.sections) {
            if (s.kind == SectionKind::PageHeader || s.kind == SectionKind::PageFooter) {
                fixed += s.height;
                // Reaching the full height is already an error, because nothing would be left for
                // the rows. The small tolerance absorbs rounding in the sum of decimal heights. As
                // the test follows each addition, the message names the section that used up the
                // last of the space.
                if (fixed >= page - 1e-6) {
                    fail(QStringLiteral("sezione ") + s.name,
                         QStringLiteral(
                             "alta %1 mm, con le altre intestazioni e piè di pagina non lascia spazio "
                             "sulla pagina (%2 mm utili)")
                             .arg(s.height)
                             .arg(page));
                }
            }
        }
        // A second pass is needed because a footer may be listed after the details, and every
        // section must be measured against the complete sum.
        for (const auto& s : l.sections) {
            if (s.kind == SectionKind::PageHeader || s.kind == SectionKind::PageFooter) continue;
            // Here filling the page exactly is allowed. With 277 mm between the margins and 40 mm
            // of headers and footers, a section of 237 mm passes and one of 238 mm is refused.
            if (fixed + s.height > page + 1e-6) {
                fail(QStringLiteral("sezione ") + s.name,
                     QStringLiteral(
                         "alta %1 mm, non entra nella pagina (%2 mm utili oltre a intestazioni e piè di "
                         "pagina)")
                         .arg(s.height)
                         .arg(page - fixed));
            }
        }
        (void)where;
    }

    // Margins must leave room on the paper: a top margin past the page printed no
    // rows, a left one past it drew outside the page. Each is at least zero, and
    // each pair leaves at least 10 mm of the paper.
    void checkMargins(const Page& page) const {
        constexpr double kMinimo = 10;
        const QString w = QStringLiteral("page.margins");
        QSizeF paper = paperSize(page.size);
        // Turned as in printableSize, so that top and bottom are measured against the side that is
        // really vertical.
        if (page.landscape) paper.transpose();
        struct Coppia {
            const char *a, *b;
            double va, vb, lato;
            const char* misura;
        };
        for (const Coppia& c : {Coppia{"top", "bottom", page.top, page.bottom, paper.height(), "alta"},
                                Coppia{"left", "right", page.left, page.right, paper.width(), "larga"}}) {
            // Written as !(v >= 0) and not as v < 0 so that a NaN, for which every comparison is
            // false, is refused as well; isfinite then catches infinity.
            for (const auto& [nome, v] : {std::pair{c.a, c.va}, std::pair{c.b, c.vb}})
                if (!(v >= 0) || !std::isfinite(v))
                    fail(w,
                         QStringLiteral("margine \"%1\" non valido (%2 mm)").arg(QLatin1String(nome)).arg(v));
            // On upright A4 top and bottom may add up to 287 mm at most. Top 200 with bottom 90
            // makes 290 and is refused.
            if (c.va + c.vb > c.lato - kMinimo) {
                // The message leads with the larger margin of the pair, the likelier mistake; when
                // they are equal it names the first, top or left.
                const bool primo = c.va >= c.vb;
                fail(w, QStringLiteral("margine \"%1\" di %2 mm: con \"%3\" di %4 mm non lascia spazio sulla "
                                       "pagina %5 %6 mm")
                            .arg(QLatin1String(primo ? c.a : c.b))
                            .arg(primo ? c.va : c.vb)
                            .arg(QLatin1String(primo ? c.b : c.a))
                            .arg(primo ? c.vb : c.va)
                            .arg(QLatin1String(c.misura))
                            .arg(c.lato));
            }
        }
    }

    void readPage(const QJsonObject& p, Page& page) const {
        const QString w = QStringLiteral("page");
        onlyKeys(p, w, {"size", "orientation", "margins", "font", "fontSize"});
        // The value already in page serves as the default here and for the margins and font below,
        // so a key left out keeps what the Page structure starts with.
        page.size = str(p, "size", w, page.size);
        static const QStringList sizes = {QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("A5"),
                                          QStringLiteral("Letter"), QStringLiteral("Legal")};
        if (!sizes.contains(page.size))
            fail(w, QStringLiteral("formato di pagina sconosciuto \"%1\"").arg(page.size));
        const QString orient = str(p, "orientation", w, QStringLiteral("portrait"));
        if (orient != QLatin1String("portrait") && orient != QLatin1String("landscape")) {
            fail(w, QStringLiteral("\"orientation\" è portrait o landscape"));
        }
        page.landscape = orient == QLatin1String("landscape");
        if (p.contains(QLatin1String("margins"))) {
            const QJsonObject m = p.value(QLatin1String("margins")).toObject();
            onlyKeys(m, QStringLiteral("page.margins"), {"top", "bottom", "left", "right"});
            page.top = num(m, "top", w, page.top);
            page.bottom = num(m, "bottom", w, page.bottom);
            page.left = num(m, "left", w, page.left);
            page.right = num(m, "right", w, page.right);
            // Checked after all four are read, since a margin given here may clash with one left
            // at its default.
            checkMargins(page);
        }
        page.font = str(p, "font", w, page.font);
        page.fontSize = num(p, "fontSize", w, page.fontSize);
    }

    void readSource(const QJsonValue& v, Layout& l, const QString& where) const {
        if (!v.isObject()) fail(where, QStringLiteral("manca \"source\" (sql o table)"));
        const QJsonObject o = v.toObject();
        const QString w = QStringLiteral("source");
        onlyKeys(o, w, {"sql", "table", "binds", "columns", "presorted"});
        const QString table = str(o, "table", w);
        l.source.sql = str(o, "sql", w);
        // A "table" is shorthand for a query that reads all its columns; the two keys exclude each
        // other so that neither is silently ignored.
        if (!table.isEmpty()) {
            if (!l.source.sql.isEmpty()) fail(w, QStringLiteral("\"sql\" e \"table\" insieme"));
            // The name is joined directly to the SQL text, where a bind value cannot stand for a
            // table, so only letters, digits and underscores are let through. A name with a dot,
            // such as one qualified by a schema, is refused too; it needs "sql".
            for (QChar c : table) {
                if (!c.isLetterOrNumber() && c != u'_') fail(w, QStringLiteral("nome di tabella non valido"));
            }
            l.source.sql = QStringLiteral("SELECT * FROM ") + table;
        }
        if (l.source.sql.trimmed().isEmpty()) fail(w, QStringLiteral("serve \"sql\" o \"table\""));
        for (const QJsonValue& b : o.value(QLatin1String("binds")).toArray()) {
            checkFormula(b.toString(), QStringLiteral("source.binds"));
            l.source.binds << b.toString();
        }
        // Binds are matched to the question marks by order, so the counts must agree: "WHERE Anno
        // = ? AND Tipo = ?" needs two. A "table" source has no question mark and therefore takes
        // no binds.
        if (l.source.binds.size() != l.source.sql.count(u'?')) {
            fail(w, QStringLiteral("i valori di \"binds\" non corrispondono ai ? della query"));
        }
        const QJsonObject cols = o.value(QLatin1String("columns")).toObject();
        static const std::map<QString, ColumnType> types = {
            {QStringLiteral("text"), ColumnType::Text},
            {QStringLiteral("number"), ColumnType::Number},
            {QStringLiteral("amount"), ColumnType::Amount},
            {QStringLiteral("date"), ColumnType::Date},
            {QStringLiteral("datetime"), ColumnType::DateTime},
            {QStringLiteral("boolean"), ColumnType::Boolean}};
        for (auto it = cols.begin(); it != cols.end(); ++it) {
            const auto t = types.find(it.value().toString());
            if (t == types.end()) fail(w, QStringLiteral("tipo di colonna sconosciuto per %1").arg(it.key()));
            // Stored in lower case, so a look-up must lower the column name it searches for as
            // well.
            l.source.columns[it.key().toLower()] = t->second;
        }
        l.source.presorted = flag(o, "presorted", w);
    }

    // Reads one section and its items. groups is the number of groups the layout defines, the
    // upper limit for "group".
    Section section(const QJsonObject& o, int groups) const {
        Section s;
        s.name = str(o, "name", QStringLiteral("sections"));
        const QString where =
            s.name.isEmpty() ? QStringLiteral("sections") : QStringLiteral("sezione ") + s.name;
        onlyKeys(o, where,
                 {"name", "kind", "group", "height", "suppress", "newPageBefore", "newPageAfter", "items",
                  "keepTogether", "repeat"});
        if (s.name.isEmpty()) fail(where, QStringLiteral("sezione senza \"name\""));
        static const std::map<QString, SectionKind> kinds = {
            {QStringLiteral("reportHeader"), SectionKind::ReportHeader},
            {QStringLiteral("pageHeader"), SectionKind::PageHeader},
            {QStringLiteral("groupHeader"), SectionKind::GroupHeader},
            {QStringLiteral("detail"), SectionKind::Detail},
            {QStringLiteral("groupFooter"), SectionKind::GroupFooter},
            {QStringLiteral("pageFooter"), SectionKind::PageFooter},
            {QStringLiteral("reportFooter"), SectionKind::ReportFooter}};
        // A missing "kind" comes back as an empty text, which is not in the table, so one test
        // covers both the missing and the unknown case.
        const auto k = kinds.find(str(o, "kind", where));
        if (k == kinds.end()) fail(where, QStringLiteral("\"kind\" mancante o sconosciuto"));
        s.kind = k->second;
        if (s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter) {
            s.group = static_cast<int>(num(o, "group", where, 0));
            // Since 0 is the value of an absent key, this also makes "group" mandatory for group
            // headers and footers. For other kinds of section the key is accepted but not read.
            if (s.group < 1 || s.group > groups)
                fail(where, QStringLiteral("\"group\" deve indicare un gruppo definito"));
        }
        // Must be set before the items are read: item() uses it to work out the default height of
        // an item.
        s.height = num(o, "height", where, 5);
        // "suppress": true or false, or a formula evaluated on each row.
        const QJsonValue sup = o.value(QLatin1String("suppress"));
        // A text goes to suppressIf and anything else to flag(), which refuses whatever is neither
        // true, false nor null. Only one of suppressIf and suppressed is therefore set for a
        // section.
        if (sup.isString()) {
            s.suppressIf = sup.toString();
            checkFormula(s.suppressIf, where);
        } else {
            s.suppressed = flag(o, "suppress", where);
        }
        s.keepTogether = flag(o, "keepTogether", where);
        s.repeat = flag(o, "repeat", where);
        if (s.repeat && s.kind != SectionKind::GroupHeader) {
            fail(where, QStringLiteral("\"repeat\" vale solo per le intestazioni di gruppo"));
        }
        s.newPageBefore = flag(o, "newPageBefore", where);
        s.newPageAfter = flag(o, "newPageAfter", where);
        for (const QJsonValue& iv : o.value(QLatin1String("items")).toArray())
            s.items.push_back(item(iv.toObject(), s, where));
        return s;
    }

    // Reads one item of section s, whose name and height are already known. where is the section's
    // label, so messages about an item point to its section.
    Item item(const QJsonObject& o, const Section& s, const QString& where) const {
        onlyKeys(o, where, {"text",   "value",    "sum",    "count",  "line",      "box",     "subreport",
                            "links",  "x",        "y",      "w",      "h",         "align",   "bold",
                            "italic", "size",     "format", "reset",  "image",     "barcode", "symbology",
                            "wrap",   "suppress", "when",   "column", "qrVersion", "ecc"});
        Item it;
        int kinds = 0;
        // Called once for each key that can decide the kind of an item. It counts the keys found,
        // so that none and more than one are both refused below, and stores the key's text, which
        // is a formula, a literal or a subreport name depending on the kind. For "line" and "box"
        // the presence of the key is enough and its value is not read.
        auto take = [&](const char* key, ItemKind k) {
            if (o.contains(QLatin1String(key))) {
                ++kinds;
                it.kind = k;
                if (k != ItemKind::Line && k != ItemKind::Box) it.text = str(o, key, where);
            }
        };
        take("text", ItemKind::Text);
        take("value", ItemKind::Value);
        take("sum", ItemKind::Sum);
        take("count", ItemKind::Count);
        take("line", ItemKind::Line);
        take("box", ItemKind::Box);
        take("subreport", ItemKind::Subreport);
        take("image", ItemKind::Image);
        take("barcode", ItemKind::Barcode);
        if (kinds != 1) {
            fail(where, QStringLiteral("ogni elemento ha uno solo fra text, value, sum, count, line, box, "
                                       "subreport, image, barcode"));
        }
        // Only these kinds hold a formula in text. A Text item is literal and a Subreport item
        // holds a name, so parsing those would refuse valid layouts.
        if (it.kind == ItemKind::Value || it.kind == ItemKind::Sum || it.kind == ItemKind::Count ||
            it.kind == ItemKind::Image || it.kind == ItemKind::Barcode) {
            checkFormula(it.text, where);
        }
        if (it.kind == ItemKind::Barcode) {
            it.symbology = str(o, "symbology", where, QStringLiteral("qr"));
            static const QStringList known = {QStringLiteral("qr"), QStringLiteral("datamatrix"),
                                              QStringLiteral("code128"), QStringLiteral("gs1-128")};
            if (!known.contains(it.symbology)) {
                fail(where, QStringLiteral("\"symbology\" è qr, datamatrix, code128 o gs1-128"));
            }
            const bool qr = it.symbology == QLatin1String("qr");
            if (o.contains(QLatin1String("qrVersion"))) {
                const double v = num(o, "qrVersion", where, 0);
                // The range is tested before the conversion to int, so a huge number never reaches
                // the cast. 7 passes; 7.5 is cut to 7, differs from itself and is refused; 41
                // fails the range.
                if (!qr || v < 1 || v > 40 || v != static_cast<int>(v))
                    fail(where, QStringLiteral("\"qrVersion\" è un intero da 1 a 40 di un barcode qr"));
                it.qrVersion = static_cast<int>(v);
            }
            if (o.contains(QLatin1String("ecc"))) {
                it.ecc = str(o, "ecc", where);
                static const QStringList livelli = {QStringLiteral("L"), QStringLiteral("M"),
                                                    QStringLiteral("Q"), QStringLiteral("H")};
                // The level is case-sensitive, so "m" is refused, and so is any level on a
                // symbology other than qr.
                if (!qr || !livelli.contains(it.ecc))
                    fail(where, QStringLiteral("\"ecc\" è L, M, Q o H di un barcode qr"));
            }
        } else if (o.contains(QLatin1String("symbology")) || o.contains(QLatin1String("qrVersion")) ||
                   o.contains(QLatin1String("ecc"))) {
            // Refused and not ignored, because on another kind of item these keys would have no
            // effect.
            fail(where,
                 QStringLiteral("\"symbology\", \"qrVersion\" ed \"ecc\" valgono solo per un barcode"));
        }
        double x = num(o, "x", where, 0), w = num(o, "w", where, 0);
        const double y = num(o, "y", where, 0);
        // A named column supplies both x and w, so that items of different sections line up;
        // giving either beside it would be ambiguous. y and h are still read from the item.
        if (o.contains(QLatin1String("column"))) {
            const QString col = str(o, "column", where);
            if (o.contains(QLatin1String("x")) || o.contains(QLatin1String("w"))) {
                fail(where, QStringLiteral("\"column\" dà già x e w"));
            }
            // With no columns the empty iterator is only a placeholder: the next test checks
            // columns_ first and never compares it.
            const auto c = columns_ ? columns_->find(col) : std::map<QString, ColumnDef>::const_iterator{};
            if (!columns_ || c == columns_->end())
                fail(where, QStringLiteral("colonna \"%1\" non dichiarata").arg(col));
            x = c->second.x;
            w = c->second.w;
        }
        // Without "h" the item reaches the bottom of its section: at y 4 in a section 12 mm high
        // it gets 8. If y lies beyond the section the height becomes 0 and not negative.
        const double h = num(o, "h", where, std::max(0.0, s.height - y));
        it.rect = QRectF(x, y, w, h);
        const QString a = str(o, "align", where, QStringLiteral("left"));
        if (a == QLatin1String("left")) {
            it.align = Align::Left;
        } else if (a == QLatin1String("right")) {
            it.align = Align::Right;
        } else if (a == QLatin1String("center")) {
            it.align = Align::Center;
        } else {
            fail(where, QStringLiteral("\"align\" è left, center o right"));
        }
        it.bold = flag(o, "bold", where);
        it.italic = flag(o, "italic", where);
        it.fontSize = num(o, "size", where, 0);
        it.format = str(o, "format", where);
        it.reset = str(o, "reset", where);
        if (!it.reset.isEmpty() && it.reset != QLatin1String("report") && it.reset != QLatin1String("page") &&
            !it.reset.startsWith(QLatin1String("group"))) {
            fail(where, QStringLiteral("\"reset\" è report, page o groupN"));
        }
        it.when = str(o, "when", where);
        checkFormula(it.when, where);
        if (!it.when.isEmpty() && it.kind != ItemKind::Sum && it.kind != ItemKind::Count) {
            fail(where, QStringLiteral("\"when\" vale solo per sum e count"));
        }
        // Unlike a section's "suppress", this one must be a text holding a formula; a plain true
        // or false is refused by str().
        it.suppress = str(o, "suppress", where);
        checkFormula(it.suppress, where);
        it.wrap = flag(o, "wrap", where);
        return it;
    }

  private:
    // Used only in messages; the Reader never opens it.
    QString file_;
    // Not owned. Points at the columns of the layout being read and stays valid because layout()
    // keeps that Layout alive through its shared_ptr. Null until the first layout() call sets it.
    const std::map<QString, ColumnDef>* columns_ = nullptr;
};

// Turns the byte offset of a JSON error into a 1-based line by counting the newlines before it:
// with two newlines ahead of the offset the answer is 3.
int lineOf(const QByteArray& data, int offset) {
    return static_cast<int>(data.left(offset).count('\n')) + 1;
}

}  // namespace

namespace LayoutReader {

// Also the entry for JSON that does not come from a file: nameForMessages is only quoted in errors
// and used to derive the layout's name. Syntax errors carry a line number; errors found later name
// the section or key, since the parsed document no longer knows its lines.
std::shared_ptr<Layout> parse(const QByteArray& json, const QString& nameForMessages) {
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    if (err.error != QJsonParseError::NoError) {
        throw LayoutError(QStringLiteral("Layout %1, riga %2: %3")
                              .arg(nameForMessages)
                              .arg(lineOf(json, err.offset))
                              .arg(err.errorString()));
    }
    if (!doc.isObject())
        throw LayoutError(QStringLiteral("Layout %1: il file non contiene un oggetto").arg(nameForMessages));
    Reader r(nameForMessages);
    // completeBaseName drops the folder and only the last extension, so "stampe/registro.2.json"
    // gives "registro.2".
    return r.layout(doc.object(), QFileInfo(nameForMessages).completeBaseName(), 0);
}

// Throws a LayoutError when the file cannot be opened; errors raised by parse() pass through
// unchanged and already contain the path.
std::shared_ptr<Layout> read(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw LayoutError(
            QStringLiteral("Layout %1: impossibile aprire il file (%2)").arg(path, f.errorString()));
    }
    auto l = parse(f.readAll(), path);
    // Set only here, so a layout obtained directly from parse() does not get a path, and neither
    // do the subreports inside this one.
    l->path = path;
    l->name = QFileInfo(path).completeBaseName();
    return l;
}

}  // namespace LayoutReader

}  // namespace report
