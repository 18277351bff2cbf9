/*
 * Turns a column type, a value or an expression into SQL text for either SQLite or PostgreSQL.
 * Dialect::of hands out one of two shared, stateless objects, and callers paste the fragments it
 * returns into their statements; nothing here runs SQL. Column types come from a single table,
 * read both when DDL is written and when hasStoredType compares a catalogue's answer with the type
 * wanted. The static helpers at the end quote texts, escape LIKE patterns and check names, and the
 * two dialects build their own literals and identity statements on them.
 */
#include "common/db/Dialect.h"

#include "common/run/Errors.h"
#include "common/values/Dates.h"

namespace {

// Each column type on each kind: the SQLite declared type, the PostgreSQL type
// written in DDL and the name PostgreSQL's catalogue (format_type) gives it.
// Yes/no and byte columns keep the declared names the file kind has always
// stored, so existing files match without a rebuild.
struct TipoSql {
    FieldType tipo;
    const char* sqlite;
    const char* postgres;
    const char* postgresCatalogo;
};
// A new FieldType needs a row here, or tipoSql throws for it. Boolean is a SMALLINT on PostgreSQL
// because boolLiteral writes 1 and 0, which a native BOOLEAN column does not accept as integers.
constexpr TipoSql kTipi[] = {
    {FieldType::Boolean, "BOOLEAN", "SMALLINT", "smallint"},
    {FieldType::Byte, "TINYINT", "SMALLINT", "smallint"},
    {FieldType::Integer, "SMALLINT", "SMALLINT", "smallint"},
    {FieldType::Long, "INTEGER", "INTEGER", "integer"},
    {FieldType::AutoIncrement, "INTEGER", "INTEGER", "integer"},
    {FieldType::Currency, "BIGINT", "BIGINT", "bigint"},
    {FieldType::BigInt, "BIGINT", "BIGINT", "bigint"},
    {FieldType::Single, "REAL", "REAL", "real"},
    {FieldType::Double, "DOUBLE PRECISION", "DOUBLE PRECISION", "double precision"},
    {FieldType::DateTime, "DATETIME", "TIMESTAMP", "timestamp without time zone"},
    {FieldType::Text, "VARCHAR", "VARCHAR", "character varying"},
    {FieldType::Memo, "TEXT", "TEXT", "text"},
    {FieldType::Binary, "BLOB", "BYTEA", "bytea"},
    {FieldType::Guid, "GUID", "UUID", "uuid"},
};

// Earlier SQLite names of a type, still accepted as that type.
struct NomePrecedente {
    FieldType tipo;
    const char* nome;
};
// Consulted by hasStoredType for the file kind only: a Boolean column declared SMALLINT passes
// there although the current name is BOOLEAN.
constexpr NomePrecedente kNomiPrecedenti[] = {
    {FieldType::Boolean, "SMALLINT"},
    {FieldType::Byte, "SMALLINT"},
};

// The catalogo flag counts only together with server, since SQLite reports the declared type as it
// was written.
QString tipoSql(FieldType t, int size, bool server, bool catalogo = false) {
    for (const TipoSql& e : kTipi) {
        if (e.tipo != t) continue;
        const QString nome = QString::fromLatin1(!server    ? e.sqlite
                                                 : catalogo ? e.postgresCatalogo
                                                            : e.postgres);
        // Only Text carries a length, and a size of zero or less becomes 255: size 0 gives
        // VARCHAR(255), or character varying(255) in catalogue form.
        if (t == FieldType::Text) return nome + QStringLiteral("(%1)").arg(size > 0 ? size : 255);
        return nome;
    }
    throw InfrastructureError(QStringLiteral("Tipo di campo sconosciuto"), QString::number(int(t)));
}

// Dates are handled as text here, so the date expressions below cut strings or call SQLite's date
// functions, and literals are plain quoted texts.
class SqliteDialect final : public Dialect {
  public:
    DbKind kind() const override { return DbKind::File; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    QString dateLiteral(const QDate& d) const override { return textLiteral(Date::toStored(d)); }
    QString dateTimeLiteral(const QDateTime& dt) const override { return textLiteral(Date::toStored(dt)); }
    QString columnType(FieldType t, int size) const override { return tipoSql(t, size, false); }
    QString storedType(FieldType t, int size) const override { return tipoSql(t, size, false); }
    // SQLite accepts AUTOINCREMENT only on a column declared exactly INTEGER PRIMARY KEY, so the
    // type is spelled out instead of taken from columnType.
    QString identityColumn(const QString& name) const override {
        return identifier(name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    }
    // strftime returns text; the cast makes it a number that compares and sorts as one. In month
    // and day it also drops the leading zero, '05' becoming 5.
    QString year(const QString& e) const override {
        return QStringLiteral("CAST(strftime('%Y', ") + e + QStringLiteral(") AS INTEGER)");
    }
    QString month(const QString& e) const override {
        return QStringLiteral("CAST(strftime('%m', ") + e + QStringLiteral(") AS INTEGER)");
    }
    QString day(const QString& e) const override {
        return QStringLiteral("CAST(strftime('%d', ") + e + QStringLiteral(") AS INTEGER)");
    }
    // Keeps the first ten characters and appends midnight: '2024-05-07 14:30:00' becomes
    // '2024-05-07 00:00:00'. A null stays null through the concatenation.
    QString dateOnly(const QString& e) const override {
        return QStringLiteral("(SUBSTR(") + e + QStringLiteral(", 1, 10) || ' 00:00:00')");
    }
    // The parentheses around n are needed because || binds tighter than +: without them, x + 1
    // would join only the 1 to ' days'.
    QString addDays(const QString& e, const QString& n) const override {
        return QStringLiteral("datetime(") + e + QStringLiteral(", (") + n + QStringLiteral(") || ' days')");
    }
    // Cutting both sides to the date first makes the Julian difference a whole number, so the cast
    // loses nothing: from 2024-02-28 23:00 to 2024-03-01 01:00 gives 2. The text of b comes before
    // that of a, which matters when both are positional placeholders.
    QString daysBetween(const QString& a, const QString& b) const override {
        return QStringLiteral("CAST(julianday(SUBSTR(") + b +
               QStringLiteral(", 1, 10)) - julianday(SUBSTR(") + a + QStringLiteral(", 1, 10)) AS INTEGER)");
    }
    QString toText(const QString& e) const override {
        return QStringLiteral("CAST(") + e + QStringLiteral(" AS TEXT)");
    }
    QString toInteger(const QString& e) const override {
        return QStringLiteral("CAST(") + e + QStringLiteral(" AS INTEGER)");
    }
    QString zeroPadded(const QString& e, int width) const override {
        return QStringLiteral("printf('%0") + QString::number(width) + QStringLiteral("d', ") + e + u')';
    }
    QString fixedDecimals(const QString& e, int width, int decimals) const override {
        return QStringLiteral("printf('%") + QString::number(width) + u'.' + QString::number(decimals) +
               QStringLiteral("f', ") + e + u')';
    }
    // SQLite's LIKE and UPPER fold only ASCII letters: both sides go through
    // MAIUSCOLO, registered on every connection of the data layer, which folds
    // accented letters too.
    QString likeNoCase(const QString& e, const QString& p) const override {
        return QStringLiteral("MAIUSCOLO(") + e + QStringLiteral(") LIKE MAIUSCOLO(") + p + u')';
    }
    QString withoutIndex(const QString& c) const override { return u'+' + c; }
    // SQLite keeps the sum of integers an integer, so no cast is needed; with no rows the result
    // is null.
    QString sumExact(const QString& e) const override { return QStringLiteral("SUM(") + e + u')'; }
    QString forUpdate() const override { return {}; }
    // The engine numbers past the highest key by itself.
    QString identityPast(const QString&, const QString&) const override { return {}; }
    // IMMEDIATE takes the write lock at once, so two sessions never deadlock on an
    // upgrade from reading to writing and the busy time-out serialises them.
    QString beginTransaction() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
};

// Dates are real timestamps here, so literals carry a type and date arithmetic uses PostgreSQL's
// own operators.
class PostgresDialect final : public Dialect {
  public:
    DbKind kind() const override { return DbKind::Server; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }
    QString dateLiteral(const QDate& d) const override {
        return QStringLiteral("TIMESTAMP ") + textLiteral(Date::toStored(d));
    }
    QString dateTimeLiteral(const QDateTime& dt) const override {
        return QStringLiteral("TIMESTAMP ") + textLiteral(Date::toStored(dt));
    }
    QString columnType(FieldType t, int size) const override { return tipoSql(t, size, true); }
    // The catalogue spells types differently from the DDL: a column created as VARCHAR(50) is
    // reported as character varying(50), and comparing with columnType would never match it.
    QString storedType(FieldType t, int size) const override { return tipoSql(t, size, true, true); }
    // BY DEFAULT lets an INSERT supply its own key. Such keys do not advance the sequence, which
    // is why identityPast exists.
    QString identityColumn(const QString& name) const override {
        return identifier(name) + QStringLiteral(" INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    }
    QString year(const QString& e) const override {
        return QStringLiteral("CAST(EXTRACT(YEAR FROM ") + e + QStringLiteral(") AS INTEGER)");
    }
    QString month(const QString& e) const override {
        return QStringLiteral("CAST(EXTRACT(MONTH FROM ") + e + QStringLiteral(") AS INTEGER)");
    }
    QString day(const QString& e) const override {
        return QStringLiteral("CAST(EXTRACT(DAY FROM ") + e + QStringLiteral(") AS INTEGER)");
    }
    QString dateOnly(const QString& e) const override {
        return QStringLiteral("date_trunc('day', ") + e + u')';
    }
    QString addDays(const QString& e, const QString& n) const override {
        return u'(' + e + QStringLiteral(" + (") + n + QStringLiteral(") * INTERVAL '1 day')");
    }
    // Subtracting two DATE values already yields an integer. As in the SQLite form, b is written
    // before a.
    QString daysBetween(const QString& a, const QString& b) const override {
        return QStringLiteral("(CAST(") + b + QStringLiteral(" AS DATE) - CAST(") + a +
               QStringLiteral(" AS DATE))");
    }
    QString toText(const QString& e) const override {
        return QStringLiteral("CAST(") + e + QStringLiteral(" AS TEXT)");
    }
    // BIGINT rather than INTEGER, so that values of the 64-bit columns, such as currency amounts,
    // fit.
    QString toInteger(const QString& e) const override {
        return QStringLiteral("CAST(") + e + QStringLiteral(" AS BIGINT)");
    }
    QString zeroPadded(const QString& e, int width) const override {
        return QStringLiteral("LPAD(CAST(") + e + QStringLiteral(" AS TEXT), ") + QString::number(width) +
               QStringLiteral(", '0')");
    }
    // TO_CHAR rounds halves away from zero like printf; the text is padded on the
    // left, never cut.
    QString fixedDecimals(const QString& e, int width, int decimals) const override {
        // FM drops TO_CHAR's own padding, and the last 0 before the point keeps a leading zero:
        // 0.5 with 2 decimals gives 0.50. With no decimals the point is left out too.
        const QString t = QStringLiteral("TO_CHAR(") + e + QStringLiteral(", 'FM999999999999990") +
                          (decimals > 0 ? u'.' + QString(decimals, u'0') : QString()) + QStringLiteral("')");
        // GREATEST raises the target length to that of the text, so a 10-character number in a
        // width of 8 stays whole. The expression e appears twice in the result, so a positional
        // placeholder inside it would have to be bound twice.
        return QStringLiteral("LPAD(") + t + QStringLiteral(", GREATEST(") + QString::number(width) +
               QStringLiteral(", LENGTH(") + t + QStringLiteral(")))");
    }
    QString likeNoCase(const QString& e, const QString& p) const override {
        return e + QStringLiteral(" ILIKE ") + p;
    }
    QString withoutIndex(const QString& c) const override { return c; }
    // SUM of a BIGINT is NUMERIC on PostgreSQL; cast back so it is read as an integer.
    QString sumExact(const QString& e) const override {
        return QStringLiteral("CAST(SUM(") + e + QStringLiteral(") AS BIGINT)");
    }
    // Starts with a space because it is appended directly to the end of a SELECT.
    QString forUpdate() const override { return QStringLiteral(" FOR UPDATE"); }
    QString identityPast(const QString& table, const QString& column) const override {
        const QString t = identifier(table), c = identifier(column);
        // Moves the sequence to the highest key (never back): nextval gives the
        // floor, and a column without a sequence selects no row.
        return QStringLiteral("SELECT setval(s::regclass, GREATEST((SELECT MAX(") + c +
               QStringLiteral(") FROM ") + t +
               QStringLiteral("), nextval(s::regclass))) FROM (SELECT pg_get_serial_sequence(") +
               textLiteral(t.toLower()) + QStringLiteral(", ") + textLiteral(c.toLower()) +
               QStringLiteral(") AS s) x WHERE s IS NOT NULL");
    }
    QString beginTransaction() const override { return QStringLiteral("BEGIN"); }
};

}  // namespace

// Both objects are built on first use and live until the program ends, so callers may keep the
// reference. They hold no data, so sharing them needs no locking.
const Dialect& Dialect::of(DbKind kind) {
    static const SqliteDialect sqlite;
    static const PostgresDialect pg;
    return kind == DbKind::File ? static_cast<const Dialect&>(sqlite) : static_cast<const Dialect&>(pg);
}

// The length is part of the comparison: VARCHAR(50) does not match Text of size 60, while size 0
// matches VARCHAR(255).
bool Dialect::hasStoredType(const QString& stored, FieldType type, int size) const {
    if (stored.compare(storedType(type, size), Qt::CaseInsensitive) == 0) return true;
    if (kind() != DbKind::File) return false;
    for (const NomePrecedente& n : kNomiPrecedenti)
        if (n.tipo == type && stored.compare(QLatin1String(n.nome), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString Dialect::likeLiteral(const QString& text) {
    QString out = text;
    // The backslash must be doubled first; done last, it would also double the ones added before %
    // and _, and the wildcards would work again. 50% becomes 50\%. The result is not quoted.
    return out.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
}

QString Dialect::textLiteral(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (QChar c : text) {
        // An apostrophe is written twice, so D'Arco becomes 'D''Arco'.
        if (c == u'\'') out += u'\'';
        if (c == QChar(0)) continue;  // a NUL would end the statement early on some drivers
        out += c;
    }
    out += u'\'';
    return out;
}

QString Dialect::identifier(const QString& name) {
    // The empty test comes first because name[0] needs at least one character.
    bool ok = !name.isEmpty() && !name[0].isDigit();
    for (QChar c : name) {
        // isLetterOrNumber accepts any Unicode letter, so the limit of 128 narrows it to ASCII.
        // Dots, spaces and quotes fail as well, so a schema-qualified name is refused.
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_') {
            ok = false;
            break;
        }
    }
    if (!ok) throw InfrastructureError(QStringLiteral("Nome di tabella o campo non valido"), name);
    return name;
}
