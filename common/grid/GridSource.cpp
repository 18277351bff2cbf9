/*
 * Reads a band's rows and writes its changes, through SQL on a connection or on a list held in
 * memory. The SQL reads put the band's select in brackets under the alias b and add conditions,
 * order and limits outside it, so the select's own binds go first and the added ones after. Rows
 * come back through read(), while writes go to the source's writer or to one shared plain table
 * writer. The GridSource versions of the filtered and partial reads work on top of rowsWhere and
 * rowsAt, and SqlGridSource replaces them with single statements. The memory source answers the
 * same calls from its list and numbers new rows with a counter.
 */
#include "common/grid/GridSource.h"

#include "common/db/Db.h"
#include "common/db/Dialect.h"
#include "common/grid/GridBand.h"
#include "common/grid/GridTableWriter.h"
#include "common/run/Errors.h"

#include <QVariantMap>
#include <algorithm>

// The same table is read whole and written to. No source is set, so the band is read on the
// connection given to load().
GridBand GridBand::workTable(const QString& key, const QString& table, const QStringList& keyColumns) {
    GridBand b;
    b.key = key;
    b.select = QStringLiteral("SELECT * FROM ") + Dialect::identifier(table);
    b.table = table;
    b.keyColumns = keyColumns;
    return b;
}

// No key columns are set here, and a band without them cannot be written, so a caller that wants
// edits adds them to the band returned.
GridBand GridBand::inMemory(const QString& key, const QStringList& columns,
                            const QVector<QVariantList>& rows) {
    GridBand b;
    b.key = key;
    b.source = std::make_shared<MemoryGridSource>(columns, rows);
    // MemoryGridSource takes no table name: its writes change its own list.
    b.table = key;
    return b;
}

// ---------------------------------------------------------------------------
// SqlGridSource

SqlGridSource::SqlGridSource(db::Connection& conn, QString select, QVariantList binds, QString orderBy,
                             QString table, std::shared_ptr<GridWriter> writer)
    : conn_(conn),
      select_(std::move(select)),
      orderBy_(std::move(orderBy)),
      table_(std::move(table)),
      writer_(std::move(writer)),
      binds_(std::move(binds)) {}

// The alias b is relied on by each condition built below, and select_ must be able to stand as a
// subquery.
QString SqlGridSource::wrapped() const {
    return QStringLiteral("SELECT * FROM (") + select_ + QStringLiteral(") b");
}

// The order stands outside the select, so it can name only the select's output columns, bare or
// with b. in front.
QString SqlGridSource::order() const {
    return orderBy_.trimmed().isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + orderBy_;
}

QStringList SqlGridSource::columns() {
    if (columns_.isEmpty()) {
        // A condition that is never true brings back the column names without any row. They are
        // kept, so the query is not run again.
        columns_ = conn_.query(wrapped() + QStringLiteral(" WHERE 1 = 0"), binds_).columnNames();
    }
    return columns_;
}

// Names known from an earlier reading spare the query in columns(), and the first read of whole
// rows then verifies them. An empty list turns the check off and lets columns() ask.
void SqlGridSource::assumeColumns(QStringList names) {
    columns_ = std::move(names);
    checkNames_ = !columns_.isEmpty();
}

GridSource::Rows SqlGridSource::read(const QString& sql, const QVariantList& binds, bool wholeRows) {
    Rows out;
    db::Query q = conn_.query(sql, binds);
    if (checkNames_ && wholeRows) {
        // Cells are found by position, so a select whose columns changed in name, number or order
        // would put values in the wrong cells. The exception comes before any row is handed out;
        // once the names agree they are not compared again.
        if (q.columnNames() != columns_)
            throw InfrastructureError(QStringLiteral("Colonne della griglia cambiate"), select_);
        checkNames_ = false;
    }
    const int n = q.columnCount();
    while (q.next()) {
        QVariantList r;
        // The room of a row let go, when the grid kept one.
        if (wholeRows && spare_ && !spare_->empty()) {
            r = std::move(spare_->back());
            spare_->pop_back();
        }
        // Room for rowWidth_ cells is taken at once, so a row can grow to that width without
        // moving, while its size is exactly the n cells that the query fills.
        r.reserve(std::max(n, rowWidth_));
        r.resize(n);
        // Texts that repeat the row before (a kind, a day, a description) are shared.
        q.values(r.data(), out.isEmpty() ? nullptr : out.back().constData());
        out.push_back(std::move(r));
    }
    return out;
}

// The keys come in the band's order, so the index of a key is the position of its row.
std::vector<QVariantList> SqlGridSource::keys(const QStringList& keyColumns) {
    QStringList cols;
    for (const QString& c : keyColumns) cols << QStringLiteral("b.") + Dialect::identifier(c);
    std::vector<QVariantList> out;
    // The false keeps these short rows from being compared with the full column names and from
    // using up the spare lists.
    for (QVariantList& r : read(QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) +
                                    QStringLiteral(" FROM (") + select_ + QStringLiteral(") b") + order(),
                                binds_, false))
        out.push_back(std::move(r));
    return out;
}

// The order is left out because it cannot change a count.
int SqlGridSource::count() {
    return int(
        conn_.scalarInt(QStringLiteral("SELECT COUNT(*) FROM (") + select_ + QStringLiteral(") b"), binds_));
}

QVector<Amount> SqlGridSource::sums(const QStringList& columns) {
    QVector<Amount> out(columns.size());
    // Without columns the SELECT would have nothing to list.
    if (columns.isEmpty()) return out;
    QStringList sums;
    for (const QString& c : columns)
        sums << conn_.dialect().sumExact(QStringLiteral("b.") + Dialect::identifier(c));
    db::Query q = conn_.query(QStringLiteral("SELECT ") + sums.join(QStringLiteral(", ")) +
                                  QStringLiteral(" FROM (") + select_ + QStringLiteral(") b"),
                              binds_);
    // The sums stand in the order of the columns asked, so field i belongs to columns[i].
    if (q.next())
        for (int i = 0; i < columns.size(); ++i) out[i] = q.amount(i);
    return out;
}

// The rows come in no set order, and a key whose row is gone gives none, so the caller has to
// match them by key and not by index. At least one key column is needed.
GridSource::Rows SqlGridSource::rowsByKeys(const QStringList& keyColumns,
                                           const std::vector<QVariantList>& keys) {
    QStringList conds;
    QVariantList binds = binds_;
    for (const QVariantList& k : keys) {
        QStringList parts;
        for (int j = 0; j < keyColumns.size(); ++j) {
            // A null key value matches no row, since SQL equality with null is never true.
            parts << QStringLiteral("b.") + Dialect::identifier(keyColumns[j]) + QStringLiteral(" = ?");
            binds << k.value(j);
        }
        // With key columns A and B each key becomes (b.A = ? AND b.B = ?), its two values bound in
        // that order.
        conds << (parts.size() == 1 ? parts.front() : u'(' + parts.join(QStringLiteral(" AND ")) + u')');
    }
    // No keys means no rows; going on would leave a WHERE with nothing after it.
    if (conds.isEmpty()) return {};
    return read(wrapped() + QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" OR ")), binds);
}

GridSource::Rows SqlGridSource::rowsAt(int first, int n) {
    // Bound, so that the text stays one prepared statement whatever the page.
    QVariantList binds = binds_;
    // The limit is bound before the offset, as in the text: rowsAt(100, 50) binds 50, then 100,
    // and gives the 101st to the 150th row.
    binds << n << first;
    return read(wrapped() + order() + QStringLiteral(" LIMIT ? OFFSET ?"), binds);
}

namespace {

// " WHERE b.c1 = ? AND ..." for the columns, their values after `binds`.
QString condizioni(const QStringList& columns, const QVariantList& values, QVariantList& binds) {
    // The caller passes binds already holding those of the select, and adds any for LIMIT
    // afterwards. With no columns the text is empty and every row qualifies.
    QStringList conds;
    for (int j = 0; j < columns.size(); ++j) {
        conds << QStringLiteral("b.") + Dialect::identifier(columns[j]) + QStringLiteral(" = ?");
        binds << values.value(j);
    }
    return conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
}

}  // namespace

// This serves the child rows of a parent, read all at once in the band's order.
GridSource::Rows SqlGridSource::rowsWhere(const QStringList& columns, const QVariantList& values) {
    QVariantList binds = binds_;
    const QString where = condizioni(columns, values, binds);
    return read(wrapped() + where + order(), binds);
}

GridSource::Rows SqlGridSource::rowsWhereAt(const QStringList& columns, const QVariantList& values, int first,
                                            int n) {
    QVariantList binds = binds_;
    const QString where = condizioni(columns, values, binds);
    binds << n << first;
    return read(wrapped() + where + order() + QStringLiteral(" LIMIT ? OFFSET ?"), binds);
}

// The condition is the one of rowsWhereAt, so the count agrees with the pages it gives.
int SqlGridSource::countWhere(const QStringList& columns, const QVariantList& values) {
    QVariantList binds = binds_;
    const QString where = condizioni(columns, values, binds);
    return int(conn_.scalarInt(
        QStringLiteral("SELECT COUNT(*) FROM (") + select_ + QStringLiteral(") b") + where, binds));
}

GridSource::Rows GridSource::rowsWhereAt(const QStringList& columns, const QVariantList& values, int first,
                                         int n) {
    // All matching rows are read and then cut. mid() stops at the end: of 12 rows, first 10 and n
    // 5 give the last 2.
    return rowsWhere(columns, values).mid(first, n);
}

int GridSource::countWhere(const QStringList& columns, const QVariantList& values) {
    return int(rowsWhere(columns, values).size());
}

// One read per set of values, so rows come grouped by set, and a set given twice brings its rows
// twice. The SQL version gives each row once, in the band's order.
GridSource::Rows GridSource::rowsWhereAny(const QStringList& columns,
                                          const std::vector<QVariantList>& values) {
    Rows out;
    for (const QVariantList& v : values) out << rowsWhere(columns, v);
    return out;
}

Amount GridSource::sumFirst(const QString& column, int n) {
    Amount out;
    const int c = int(columns().indexOf(column));
    // An unknown column gives a zero amount and no error; the name must match in case too.
    if (c < 0 || n <= 0) return out;
    for (const QVariantList& r : rowsAt(0, n)) out += db::Query::amountFrom(r.value(c));
    return out;
}

// The inner select takes the first n rows in the band's order and the outer one adds them up. A
// limit beside the sum would only limit its single result row. With 10, 20, 30, 40 and n = 3 the
// result is 60.
Amount SqlGridSource::sumFirst(const QString& column, int n) {
    if (n <= 0) return {};
    const QString c = QStringLiteral("b.") + Dialect::identifier(column);
    QVariantList binds = binds_;
    binds << n;
    db::Query q = conn_.query(QStringLiteral("SELECT ") + conn_.dialect().sumExact(QStringLiteral("p.s")) +
                                  QStringLiteral(" FROM (SELECT ") + c + QStringLiteral(" AS s FROM (") +
                                  select_ + QStringLiteral(") b") + order() + QStringLiteral(" LIMIT ?) p"),
                              binds);
    return q.next() ? q.amount(0) : Amount();
}

// One statement for every set of values: the sets joined by OR. The rows of
// different sets come in the band's order as a whole, which keeps the order
// within each set.
GridSource::Rows SqlGridSource::rowsWhereAny(const QStringList& columns,
                                             const std::vector<QVariantList>& values) {
    if (values.empty()) return {};
    // With no columns every set matches all rows, so a single read returns them once.
    if (columns.isEmpty()) return rowsWhere(columns, {});
    QStringList alts;
    QVariantList binds = binds_;
    for (const QVariantList& v : values) {
        QStringList parts;
        for (int j = 0; j < columns.size(); ++j) {
            parts << QStringLiteral("b.") + Dialect::identifier(columns[j]) + QStringLiteral(" = ?");
            binds << v.value(j);
        }
        alts << u'(' + parts.join(QStringLiteral(" AND ")) + u')';
    }
    return read(wrapped() + QStringLiteral(" WHERE ") + alts.join(QStringLiteral(" OR ")) + order(), binds);
}

// The band's order as a list of its output columns, then the key columns not
// among them; empty when the order holds anything else (an expression, a collation).
std::vector<SqlGridSource::Term> SqlGridSource::terms(const QStringList& keyColumns) {
    const QStringList names = columns();
    auto find = [&](QString n) -> QString {
        // The column may be written as b."Nome", "Nome" or nome; the source's own spelling is
        // returned, so that names can be compared directly afterwards.
        if (n.startsWith(QStringLiteral("b."), Qt::CaseInsensitive)) n = n.mid(2);
        if (n.size() > 1 && n.startsWith(u'"') && n.endsWith(u'"')) n = n.mid(1, n.size() - 2);
        for (const QString& c : names)
            if (c.compare(n, Qt::CaseInsensitive) == 0) return c;
        return {};
    };
    std::vector<Term> out;
    const QString order = orderBy_.trimmed();
    if (!order.isEmpty())
        for (const QString& part : order.split(u',')) {
            const QStringList words = part.simplified().split(u' ');
            // A column and a direction are the most allowed: "Nome COLLATE NOCASE" has three words
            // and ends the attempt.
            if (words.isEmpty() || words.size() > 2) return {};
            Term t;
            t.name = find(words.front());
            if (t.name.isEmpty()) return {};
            if (words.size() == 2) {
                if (words[1].compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0)
                    t.desc = true;
                else if (words[1].compare(QStringLiteral("ASC"), Qt::CaseInsensitive) != 0)
                    return {};
            }
            out.push_back(t);
        }
    // The key columns close the order so that no two rows are equal in it, and a page can continue
    // from exactly one row. A key already in the order keeps its place and direction: order "Data
    // DESC" with key Id gives Data descending, then Id ascending.
    for (const QString& k : keyColumns) {
        const QString n = find(k);
        // A key column that the select does not give rules out paging by key.
        if (n.isEmpty()) return {};
        bool seen = false;
        for (Term& t : out)
            if (t.name == n) t.key = seen = true;
        if (!seen) out.push_back({n, false, true});
    }
    return out;
}

// These are the columns whose values make up `after` in pageAfter, in the same order. An empty
// list means that the band cannot be paged by key.
QStringList SqlGridSource::pagingColumns(const QStringList& keyColumns) {
    QStringList out;
    for (const Term& t : terms(keyColumns)) out << t.name;
    return out;
}

// The condition "comes after `after`" is written term by term: equal on the first
// ones and after on the next. A null sorts above every value on the server and
// below on the file kind, in both directions, which the conditions follow.
GridSource::Rows SqlGridSource::pageAfter(const QStringList& keyColumns, const QVariantList& after, int n,
                                          bool backward) {
    const std::vector<Term> ts = terms(keyColumns);
    if (ts.empty()) return {};
    const bool nullsHigh = conn_.kind() == DbKind::Server;
    QStringList order, alts, equal;
    QVariantList binds = binds_, equalBinds;
    for (size_t i = 0; i < ts.size(); ++i) {
        const Term& t = ts[i];
        // A descending column read backward ascends, and so does an ascending one read forward.
        // Backward rows therefore come last row first.
        const bool up = t.desc == backward;  // ascending in the direction read
        const QString c = QStringLiteral("b.") + Dialect::identifier(t.name);
        order << c + (up ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
        // Without a row to continue from, only the order is built: the first page, or the last one
        // when reading backward.
        if (after.isEmpty()) continue;
        const QVariant v = after.value(int(i));
        // Nulls come after every value in the direction read.
        const bool nullsAfter = !t.key && nullsHigh == up;
        // Take order Prezzo DESC and key Id, continuing forward after (10, 7). On the server the
        // condition is (Prezzo < 10) OR (Prezzo = 10 AND Id > 7), with binds 10, 10, 7. On the
        // file kind the first part also accepts a null Prezzo, since nulls come last there. Key
        // columns are taken as never null, so they get no such addition.
        QString next;
        QVariantList nextBinds;
        if (v.isNull()) {
            // From a null, all values still follow when nulls come first. When nulls come last
            // nothing follows on this column, and only the later terms can tell rows apart.
            if (!nullsAfter) next = c + QStringLiteral(" IS NOT NULL");
        } else {
            next = c + (up ? QStringLiteral(" > ?") : QStringLiteral(" < ?"));
            nextBinds << v;
            if (nullsAfter) next = u'(' + next + QStringLiteral(" OR ") + c + QStringLiteral(" IS NULL)");
        }
        if (!next.isEmpty()) {
            QStringList all = equal;
            all << next;
            alts << u'(' + all.join(QStringLiteral(" AND ")) + u')';
            // The binds follow the text of this alternative: first the equalities of the earlier
            // terms, then its own comparison.
            binds << equalBinds << nextBinds;
        }
        if (v.isNull()) {
            // Equality with a bound null would match nothing, so the rows sharing this null would
            // be lost to the later terms.
            equal << c + QStringLiteral(" IS NULL");
        } else {
            equal << c + QStringLiteral(" = ?");
            equalBinds << v;
        }
    }
    QString sql = wrapped();
    if (!after.isEmpty()) {
        // Nothing can come after this row. Reading on without a condition would start again from
        // the first page.
        if (alts.isEmpty()) return {};
        sql += QStringLiteral(" WHERE ") + alts.join(QStringLiteral(" OR "));
    }
    return read(sql + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) +
                    QStringLiteral(" LIMIT %1").arg(n),
                binds);
}

namespace {

// The writes of a table with no owner (the writer holds no state).
TableGridWriter& ownWrites() {
    // Made at the first write that needs it, then shared by the sources that were given no writer.
    static TableGridWriter w;
    return w;
}

}  // namespace

// A writer given to the source takes the place of the plain table write here, in update and in
// remove, and is handed the connection and table.
qint64 SqlGridSource::insert(const QVariantMap& values, const QString& identity) {
    GridWriter& w = writer_ ? *writer_ : ownWrites();
    return w.insert(conn_, table_, values, identity);
}

// Both update implementations throw this text, so a missing row reads the same for a table and for
// rows in memory.
QString GridSource::recordNonPresente() {
    return QStringLiteral("Il record non è più presente nella tabella");
}

void SqlGridSource::update(const QVariantMap& keys, const QVariantMap& values) {
    // The writer is not called for an empty change, so whether the row still exists is not checked
    // either.
    if (values.isEmpty()) return;
    GridWriter& w = writer_ ? *writer_ : ownWrites();
    w.update(conn_, table_, keys, values);
}

void SqlGridSource::remove(const QVariantMap& keys) {
    GridWriter& w = writer_ ? *writer_ : ownWrites();
    w.remove(conn_, table_, keys);
}

// ---------------------------------------------------------------------------
// TableGridWriter

qint64 TableGridWriter::insert(db::Connection& conn, const QString& table, const QVariantMap& values,
                               const QString& identity) {
    db::RecordWriter w(conn, table);
    for (auto it = values.cbegin(); it != values.cend(); ++it) w.set(it.key(), it.value());
    return w.insert(identity);
}

void TableGridWriter::update(db::Connection& conn, const QString& table, const QVariantMap& keys,
                             const QVariantMap& values) {
    // Checked here too, as a writer can be called without passing through SqlGridSource.
    if (values.isEmpty()) return;
    db::RecordWriter w(conn, table);
    for (auto it = values.cbegin(); it != values.cend(); ++it) w.set(it.key(), it.value());
    QStringList where;
    QVariantList binds;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        // A key that was read Null (an original value of an optimistic check) is matched as such.
        if (it.value().isNull()) {
            where << Dialect::identifier(it.key()) + QStringLiteral(" IS NULL");
            continue;
        }
        where << Dialect::identifier(it.key()) + QStringLiteral(" = ?");
        binds << it.value();
    }
    // Exactly one row must change. None means that the row is gone or that an original value among
    // the keys no longer matches; more than one means that the keys do not single out a row.
    if (w.update(where.join(QStringLiteral(" AND ")), binds) != 1)
        throw InfrastructureError(GridSource::recordNonPresente(), table);
}

void TableGridWriter::remove(db::Connection& conn, const QString& table, const QVariantMap& keys) {
    QStringList where;
    QVariantList binds;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        where << Dialect::identifier(it.key()) + QStringLiteral(" = ?");
        binds << it.value();
    }
    // A DELETE with no condition would empty the table. Unlike update, the number of rows hit is
    // not looked at, so a row already gone is no error.
    if (where.isEmpty()) throw InfrastructureError(QStringLiteral("Riga da eliminare senza chiave"), table);
    conn.exec(QStringLiteral("DELETE FROM ") + Dialect::identifier(table) + QStringLiteral(" WHERE ") +
                  where.join(QStringLiteral(" AND ")),
              binds);
}

// ---------------------------------------------------------------------------
// MemoryGridSource

MemoryGridSource::MemoryGridSource(QStringList columns, Rows rows) : columns_(std::move(columns)) {
    // columns_ must be filled before this call, which sizes the rows by it.
    setRows(std::move(rows));
}

void MemoryGridSource::setRows(Rows rows) {
    rows_ = std::move(rows);
    // Short rows are filled up with nulls, so that an index from col() is valid in every row.
    for (QVariantList& r : rows_)
        if (r.size() < columns_.size()) r.resize(columns_.size());
    // Three rows make 4 the first identity that insert() gives.
    nextId_ = rows_.size() + 1;
}

// Case is ignored, and an unknown name throws, so callers use the index without testing it.
int MemoryGridSource::col(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    throw InfrastructureError(QStringLiteral("Colonna assente nella griglia"), name);
}

// With no keys every row matches: rowsWhere then returns them all, while update and remove take
// the first.
bool MemoryGridSource::matches(const QVariantList& row, const QVariantMap& keys) const {
    for (auto it = keys.cbegin(); it != keys.cend(); ++it)
        if (GridValueList::keyOf(row[col(it.key())]) != GridValueList::keyOf(it.value())) return false;
    return true;
}

// Keys come in list order, the order that rowsAt uses too.
std::vector<QVariantList> MemoryGridSource::keys(const QStringList& keyColumns) {
    QVector<int> cs;
    for (const QString& k : keyColumns) cs << col(k);
    std::vector<QVariantList> out;
    for (const QVariantList& r : rows_) {
        QVariantList k;
        for (int c : cs) k << r[c];
        out.push_back(k);
    }
    return out;
}

QVector<Amount> MemoryGridSource::sums(const QStringList& columns) {
    QVector<Amount> out(columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        const int c = col(columns[i]);
        // Nulls are skipped, so a column holding nothing else keeps the zero amount.
        for (const QVariantList& r : rows_)
            if (!r[c].isNull() && r[c].isValid()) out[i] += db::Query::amountFrom(r[c]);
    }
    return out;
}

// The rows of the keys asked, in the order asked. Keys asked in the rows' own
// order (a page read after its keys) are each found where the last one was left;
// the others through a table of the rows' keys, made when first needed.
GridSource::Rows MemoryGridSource::rowsByKeys(const QStringList& keyColumns,
                                              const std::vector<QVariantList>& keys) {
    QVector<int> cs;
    for (const QString& k : keyColumns) cs << col(k);
    auto keyAt = [&](qsizetype j) {
        QVariantList k;
        for (int c : cs) k << rows_[j][c];
        return k;
    };
    QHash<QString, qsizetype> byKey;
    Rows out;
    qsizetype next = 0;
    for (const QVariantList& k : keys) {
        // For rows A, B, C and keys B, C: B is not the next row, so the table finds it at 1 and
        // next becomes 2; C then matches straight away. Keys asked in order never need the table.
        if (next < rows_.size() && GridValueList::sameKey(keyAt(next), k)) {
            out << rows_[next++];
            continue;
        }
        // Filled from the end, because a later insert replaces an earlier one: among rows with
        // equal keys the first stays.
        if (byKey.isEmpty())
            for (qsizetype j = rows_.size() - 1; j >= 0; --j)
                byKey.insert(GridValueList::keyText(keyAt(j)), j);
        const auto it = byKey.constFind(GridValueList::keyText(k));
        // A key without a row is left out, so the result can be shorter than the list of keys.
        if (it == byKey.constEnd()) continue;
        out << rows_[*it];
        next = *it + 1;
    }
    return out;
}

GridSource::Rows MemoryGridSource::rowsAt(int first, int n) {
    // A range past the end gives fewer rows, or none.
    return rows_.mid(first, n);
}

GridSource::Rows MemoryGridSource::rowsWhere(const QStringList& columns, const QVariantList& values) {
    // The pairs become a map so that reads and writes share matches().
    QVariantMap keys;
    for (int j = 0; j < columns.size(); ++j) keys.insert(columns[j], values.value(j));
    Rows out;
    for (const QVariantList& r : rows_)
        if (matches(r, keys)) out << r;
    return out;
}

qint64 MemoryGridSource::insert(const QVariantMap& values, const QString& identity) {
    // Columns not among the values stay null.
    QVariantList r(columns_.size());
    for (auto it = values.cbegin(); it != values.cend(); ++it) r[col(it.key())] = it.value();
    qint64 id = 0;
    // With no identity column the counter stands still and 0 is returned. Otherwise the number
    // replaces any value given for that column, as it is set last.
    if (!identity.isEmpty()) {
        id = nextId_++;
        r[col(identity)] = id;
    }
    // The new row goes to the end of the list, where a later rowsAt finds it.
    rows_ << r;
    return id;
}

void MemoryGridSource::update(const QVariantMap& keys, const QVariantMap& values) {
    for (QVariantList& r : rows_)
        if (matches(r, keys)) {
            // The match is already made, so a key column may be changed too. Only the first
            // matching row is changed.
            for (auto it = values.cbegin(); it != values.cend(); ++it) r[col(it.key())] = it.value();
            return;
        }
    throw InfrastructureError(recordNonPresente(), QString());
}

void MemoryGridSource::remove(const QVariantMap& keys) {
    for (int i = 0; i < rows_.size(); ++i)
        if (matches(rows_[i], keys)) {
            // Removing shifts the rows behind it, so the loop ends here. When no row matches
            // nothing happens, as with a DELETE that finds none.
            rows_.remove(i);
            return;
        }
}
