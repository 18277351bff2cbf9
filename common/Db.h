#pragma once
// The data layer: connections of both kinds, statements with bound values,
// forward-only row reading by column name (without case), field-by-field record
// writes, a transaction guard that nests through savepoints, and the helper that
// hands out document numbers.
//
// Connections belong to the thread that opened them (a Qt rule); the program
// runs on one thread, tests that need two sessions open one per thread.

#include "common/Amount.h"
#include "common/Dialect.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <optional>

namespace db {

struct ConnectionOptions {
    DbKind kind = DbKind::File;
    QString path;  // file kind: the database file
    // server kind:
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString user;
    QString password;
    QString database;

    bool readOnly = false;
    // File kind: the database for this connection alone; every other connection,
    // of this program or another, is refused with a clear message until it closes.
    // The server kind has no such lock (the caller says so).
    bool exclusive = false;
    int timeoutSeconds = 60;  // busy time-out (file) or statement time-out (server); 0 = none
    // File kind: create the file when it does not exist (otherwise opening fails).
    bool create = false;

    static ConnectionOptions sqlite(const QString& path, bool create = false);
    static ConnectionOptions postgres(const QString& host, int port, const QString& user,
                                      const QString& password, const QString& database);
    // A readable description without the password (for messages and logs).
    QString describe() const;
};

class Query;

class Connection {
  public:
    // Opens a connection; throws InfrastructureError with the driver's words on failure.
    static std::unique_ptr<Connection> open(const ConnectionOptions& options);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    DbKind kind() const { return options_.kind; }
    const Dialect& dialect() const { return *dialect_; }
    const ConnectionOptions& options() const { return options_; }
    QSqlDatabase database() const { return QSqlDatabase::database(name_, false); }
    const QString& name() const { return name_; }

    // Runs a statement that returns no rows; gives the number of rows affected.
    int exec(const QString& sql, const QVariantList& binds = {});
    // Runs a statement that returns rows, read forward with Query::next().
    Query query(const QString& sql, const QVariantList& binds = {});
    // First column of the first row, or a null QVariant when there are no rows.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    qint64 scalarInt(const QString& sql, const QVariantList& binds = {});     // null -> 0
    Amount scalarAmount(const QString& sql, const QVariantList& binds = {});  // null -> 0

    // Tables of the database (main schema), with their stored names.
    QStringList tables() const;
    bool tableExists(const QString& table) const;  // without case

    // Open transaction levels: 0 outside any, 1 in the outermost, more in savepoints.
    int transactionDepth() const { return depth_; }

    // Converts a value to the form both drivers bind exactly: amounts as their
    // integer, booleans as 0/1, dates as the stored text.
    static QVariant bindable(const QVariant& v);

  private:
    friend class Transaction;
    Connection(const ConnectionOptions& o, const QString& name);
    void begin();
    void commitLevel();
    void rollbackLevel();
    QSqlQuery prepareAndRun(const QString& sql, const QVariantList& binds, bool forwardOnly);

    ConnectionOptions options_;
    const Dialect* dialect_;
    QString name_;
    int depth_ = 0;
};

// Rows of a statement, read forward. Column names are found without case.
class Query {
  public:
    Query(QSqlQuery&& q);
    Query(Query&&) = default;
    Query& operator=(Query&&) = default;

    bool next();
    int columnCount() const;
    QString columnName(int i) const;
    // Index of a column by name without case, -1 when absent.
    int indexOf(const QString& column) const;
    bool hasColumn(const QString& column) const { return indexOf(column) >= 0; }

    QVariant value(int i) const;
    QVariant value(const QString& column) const;  // throws when the column is absent
    bool isNull(const QString& column) const;
    QString text(const QString& column) const;    // null -> ""
    qint64 integer(const QString& column) const;  // null -> 0
    int toInt(const QString& column) const { return static_cast<int>(integer(column)); }
    bool flag(const QString& column) const { return integer(column) != 0; }
    Amount amount(const QString& column) const;  // exact; null -> 0
    std::optional<Amount> amountOrNull(const QString& column) const;
    QDate date(const QString& column) const;          // null -> invalid
    QDateTime dateTime(const QString& column) const;  // null -> invalid
    double real(const QString& column) const;

    // Readers by position, for tight loops.
    Amount amount(int i) const;
    qint64 integer(int i) const;
    QString text(int i) const;

    // Exact reading of a value that holds an amount's ten-thousandths.
    static Amount amountFrom(const QVariant& v);
    static qint64 integerFrom(const QVariant& v);

    QSqlQuery& raw() { return q_; }

  private:
    int requireIndex(const QString& column) const;
    void loadNames() const;
    QSqlQuery q_;
    mutable QVector<QString> names_;
    mutable bool namesLoaded_ = false;
};

// Rolls back unless committed. The outermost guard on a connection opens a real
// transaction; inner ones open savepoints, so an engine's own commit inside a
// caller's transaction (or inside the provisional mode that keeps one open for
// the whole session) only releases its savepoint and the outer rollback still
// undoes everything.
class Transaction {
  public:
    explicit Transaction(Connection& c);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();
    bool active() const { return active_; }

  private:
    Connection& c_;
    int level_;
    bool active_ = true;
};

// Writes one record field by field: set() the fields, then insert() or update().
class RecordWriter {
  public:
    RecordWriter(Connection& c, const QString& table);
    RecordWriter& set(const QString& field, const QVariant& value);
    const QVariant* get(const QString& field) const;
    // Inserts the record; with an identity column names, returns its new value.
    qint64 insert(const QString& identityColumn = {});
    // Updates the rows that the condition selects ("Id = ?"); returns the count.
    int update(const QString& where, const QVariantList& whereBinds = {});
    void clear() {
        fields_.clear();
        values_.clear();
    }
    const QStringList& fields() const { return fields_; }

  private:
    Connection& c_;
    QString table_;
    QStringList fields_;
    QVariantList values_;
};

// The table the next-number helper keeps its counters in.
inline constexpr const char* kCounterTable = "Numeratori";
// Creates the counter table where the schema has not made it yet.
void ensureCounterTable(Connection& c);

// Next document number for a key ("Mandati/2024/1", ...). The number is the
// greater of the counter's last value and the seed (the highest number already
// in the documents, from seedSql: a SELECT of one value, e.g. MAX(Num)), plus one.
// The counter row is locked until the caller's transaction ends, so two sessions
// never receive the same number; a rolled-back transaction gives its number back.
qint64 NextNumber(Connection& c, const QString& key, const QString& seedSql = {},
                  const QVariantList& seedBinds = {});

}  // namespace db
