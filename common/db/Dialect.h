#pragma once
// The SQL dialect of one database kind. Statements are written once for both
// kinds; where the kinds differ (column types, literals, date and string
// functions, case-insensitive search) a statement asks the dialect of the
// connection it runs on. Nothing else in the program branches on the kind.
//
// User text reaches SQL only as a bound value or through textLiteral().

#include "common/values/Amount.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// File kind: SQLite files (one workstation). Server kind: PostgreSQL (shared).
enum class DbKind { File, Server };

// Column types. The values are the type codes of the schema definitions
// (schema/README.md), stored as they are in the definitions database; Binary,
// BigInt and AutoIncrement are for the program's own tables only.
enum class FieldType {
    Boolean = 1,  // Yes/No: integer 0/1
    Byte = 2,
    Integer = 3,   // 16-bit
    Long = 4,      // 32-bit
    Currency = 5,  // amount, rate, quantity: BIGINT of ten-thousandths
    Single = 6,
    Double = 7,
    DateTime = 8,
    Text = 10,  // Text(n)
    Binary = 11,
    Memo = 12,
    Guid = 15,
    BigInt = 16,
    AutoIncrement = 101,  // Long with the engine's own identity
};

class Dialect {
  public:
    virtual ~Dialect() = default;
    static const Dialect& of(DbKind kind);

    virtual DbKind kind() const = 0;
    virtual QString driverName() const = 0;

    // --- literals -------------------------------------------------------------
    // 'text' with quotes doubled; the only way user text may enter a statement
    // other than as a bound value.
    static QString textLiteral(const QString& text);
    // A text that LIKE matches literally: its wildcards and the escape character
    // are escaped, to be bound with likeEscape() after the pattern.
    static QString likeLiteral(const QString& text);
    static QString likeEscape() { return QStringLiteral(" ESCAPE '\\'"); }
    // A date (at 00:00:00) or date-time literal in the exact stored form, so that
    // "Col <= literal" on a day includes a row stored on that day at 00:00.
    virtual QString dateLiteral(const QDate& d) const = 0;
    virtual QString dateTimeLiteral(const QDateTime& dt) const = 0;
    static QString amountLiteral(Amount a) { return QString::number(a.raw()); }
    static QString boolLiteral(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
    // A checked table or column name: letters, digits and underscores only.
    // Throws InfrastructureError on anything else. Names are written unquoted, so
    // PostgreSQL folds them to lower case and both kinds compare them without case.
    static QString identifier(const QString& name);

    // --- types ----------------------------------------------------------------
    // The one map from column types to this kind's SQL types: the type written
    // in CREATE TABLE and ALTER TABLE, by the update engines and by work tables.
    virtual QString columnType(FieldType type, int size = 0) const = 0;
    // The type name this kind's own catalogue reports for such a column.
    virtual QString storedType(FieldType type, int size = 0) const = 0;
    // Whether a column whose catalogue reports `stored` already has the type:
    // the current name, or an earlier name of the same storage (a column is never
    // rebuilt only because the name of its type changed).
    bool hasStoredType(const QString& stored, FieldType type, int size = 0) const;
    // Column definition of an auto-increment primary key.
    virtual QString identityColumn(const QString& name) const = 0;

    // --- expressions ----------------------------------------------------------
    // expr, or the empty text where expr is null.
    QString nullToEmpty(const QString& expr) const {
        return QStringLiteral("COALESCE(") + expr + QStringLiteral(", '')");
    }
    QString ifNull(const QString& expr, const QString& alt) const {
        return QStringLiteral("COALESCE(") + expr + QStringLiteral(", ") + alt + u')';
    }
    virtual QString year(const QString& expr) const = 0;
    virtual QString month(const QString& expr) const = 0;
    virtual QString day(const QString& expr) const = 0;
    // The date part of a date-time value, as a date-time at 00:00:00.
    virtual QString dateOnly(const QString& expr) const = 0;
    virtual QString addDays(const QString& expr, const QString& daysExpr) const = 0;
    // Whole days from a to b (b - a).
    virtual QString daysBetween(const QString& a, const QString& b) const = 0;
    QString substring(const QString& expr, const QString& start, const QString& length) const {
        return QStringLiteral("SUBSTR(") + expr + QStringLiteral(", ") + start + QStringLiteral(", ") +
               length + u')';
    }
    virtual QString toText(const QString& expr) const = 0;
    virtual QString toInteger(const QString& expr) const = 0;
    // An integer expression as text of at least `width` digits, with leading
    // zeros (7 -> "007"), so that codes compare as texts in their numeric order.
    virtual QString zeroPadded(const QString& expr, int width) const = 0;
    // A number as text with that many decimals, right-aligned in at least `width`
    // characters (50 -> "   50.00" for 8 and 2).
    virtual QString fixedDecimals(const QString& expr, int width, int decimals) const = 0;
    // Case-insensitive LIKE of expr against a pattern expression (usually a bound ?).
    virtual QString likeNoCase(const QString& expr, const QString& pattern) const = 0;
    // A column compared without the use of its indexes, where the engine would
    // otherwise choose a poor plan for lack of statistics (SQLite's unary plus);
    // the server kind plans by its statistics and gets the column as it is.
    virtual QString withoutIndex(const QString& column) const = 0;
    // Sum of an amount or integer column, read back exactly as an integer.
    virtual QString sumExact(const QString& expr) const = 0;
    // Row lock on a SELECT ... that reads a row to be updated ("" where the whole
    // database is locked by the transaction instead).
    virtual QString forUpdate() const = 0;
    // After keys were written by value into an identity column: a statement (a
    // SELECT) that moves the column's counter past the highest key, so that the
    // next row numbered by the database gets a higher one ("" where the engine
    // does so itself).
    virtual QString identityPast(const QString& table, const QString& column) const = 0;

    // --- statements -----------------------------------------------------------
    // Work table of this run, visible only to this connection.
    QString createTempTableAs(const QString& table, const QString& select) const {
        return QStringLiteral("CREATE TEMP TABLE ") + identifier(table) + QStringLiteral(" AS ") + select;
    }
    virtual QString beginTransaction() const = 0;
};
