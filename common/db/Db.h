#pragma once
// The data layer: connections of both kinds, statements with bound values,
// forward-only row reading by column name (without case), field-by-field record
// writes, a transaction guard that nests through savepoints, and the helper that
// hands out document numbers.
//
// Connections belong to the thread that opened them (a Qt rule); the program
// runs on one thread, tests that need two sessions open one per thread.
//
// Every SQL text runs as one statement: a text holding two statements is refused
// before it reaches the database (InfrastructureError), on both kinds.
//
// Statements are kept prepared by the connection, by SQL text (a bounded cache,
// dropped when the connection closes or a CREATE/ALTER/DROP runs on it): the
// same text run again is only bound and executed. On the file kind statements
// run on the engine's own handle; on the server kind a statement with bound
// values is prepared once, a text without them is sent as it stands (unless run
// through queryPrepared()).
//
// Writing fast code on the data layer (a path faster than these needs a
// benchmark showing a time a user would notice):
// - Put many writes in one Transaction: on the file kind every statement outside
//   one is a commit of its own, with a disk flush.
// - Keep the SQL text constant and bind the values: the text is the cache's key.
//   A statement costly to plan, run at every user action with the same few
//   numbers of the program's own, may hold them in its text and run through
//   queryPrepared(), which keeps its plan on the server.
// - Reuse one RecordWriter for rows of the same table; write a document's rows
//   together (RecordWriter::Rows::Together: a statement for each set of fields
//   instead of one a row); for thousands of rows into one table use a BulkInsert.
// - Take column indexes once (indexOf()) and read by position in the loop.
// - Let the insert give its identity (insert("Id")); never read MAX(Id) after.
// - Destroy a Query before writing on the file kind: its read stays open.

#include "common/db/Dialect.h"
#include "common/run/Errors.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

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
class BulkInsert;
namespace detail {
struct Statement;
}

// A statement's text with its bound values.
struct Istruzione {
    QString sql;
    QVariantList binds;
};

// How NextNumber numbers (see there).
enum class Counter { HighWater, SeedDecides };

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
    // The same for a text without bound values that is run again and again: kept
    // prepared on both kinds, so that the server plans it once and keeps the plan
    // (a statement with bound values is planned anew at each of its first runs).
    Query queryPrepared(const QString& sql);
    // First column of the first row, or a null QVariant when there are no rows.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    qint64 scalarInt(const QString& sql, const QVariantList& binds = {});     // null -> 0
    Amount scalarAmount(const QString& sql, const QVariantList& binds = {});  // null -> 0

    // Tables of the database (main schema), with their stored names.
    QStringList tables() const;
    bool tableExists(const QString& table) const;  // without case

    // Open transaction levels: 0 outside any, 1 in the outermost, more in savepoints.
    int transactionDepth() const { return depth_; }

    // Runs `lavoro`, writes outside any transaction that need not wait for the disk
    // (a record of work already committed): on a file database in write-ahead mode
    // their commits skip the disk flush and become durable with the next commit
    // that flushes, or when the database closes; a power cut before may lose them,
    // never the database nor anything committed before. Inside a transaction, on
    // the server kind, or in another journal mode it runs as it stands.
    void senzaAttesaDisco(const std::function<void()>& lavoro);

    // Converts a value to the form both drivers bind exactly: amounts as their
    // integer, booleans as 0/1, dates as the stored text.
    static QVariant bindable(const QVariant& v);

    // Server kind: what a new session of this connection needs, run once the link
    // the server ended has been opened again (before the statement that found the
    // fall). A new session has no temporary tables: the entity's connection makes
    // its work tables again here.
    void allaRiapertura(std::function<void(Connection&)> azione) { allaRiapertura_ = std::move(azione); }
    // How many times the link was opened again (for tests and diagnostics).
    int riaperture() const { return riaperture_; }

    // Statements kept prepared on this connection (for tests and diagnostics).
    int cachedStatements() const;
    static constexpr int kStatementCacheSize = 128;

  private:
    friend class Transaction;
    friend class RecordWriter;
    friend class BulkInsert;
    Connection(const ConnectionOptions& o, const QString& name);
    void begin(bool join = false);
    void commitLevel();
    void rollbackLevel();
    // Runs a statement; the returned statement is leased until released (by the
    // Query that reads it, or at once by exec()).
    std::shared_ptr<detail::Statement> run(const QString& sql, const QVariantList& binds, bool keep = false);
    std::shared_ptr<detail::Statement> lease(const QString& sql, bool prepared);
    void execute(detail::Statement& s, const QVariantList& binds);
    void dropStatements();
    void schemaChanged();
    // File kind: whether the column is the table's row id (so that the engine's
    // last row id is its value).
    bool isRowIdColumn(const QString& table, const QString& column);
    qint64 lastRowId() const;
    int changes() const;

    ConnectionOptions options_;
    const Dialect* dialect_;
    QString name_;
    QSqlDatabase db_;
    void* lite_ = nullptr;  // file kind: the engine's handle
    int depth_ = 0;
    bool ddlInTransaction_ = false;
    quint64 generation_ = 1;
    std::function<void(Connection&)> allaRiapertura_;
    int riaperture_ = 0;
    quint64 tick_ = 0;
    QHash<QString, std::shared_ptr<detail::Statement>> cache_;
    std::vector<std::weak_ptr<detail::Statement>> live_;  // every statement made, finalised at close
    QHash<QString, QString> rowIdColumns_;                // file kind: table -> row id column ("" none)
    // File kind: the wait for a busy database (see BloccoProvvisorio).
    std::shared_ptr<void> attesa_;
    // Counters moved in the open transaction (NextNumber): a counter's row is made or
    // locked by its first number of the transaction, the later ones are counted here and
    // the row is written once, just before the commit. Updating one row again and again
    // inside one transaction costs more at every update on the server kind, where each
    // update leaves a version of the row that the next one walks past.
    struct CounterInUse {
        qint64 last = 0;      // the counter's value as its statements would have set it
        bool written = true;  // the row holds it already
    };
    QHash<QString, CounterInUse> counters_;
    // The counters as each open savepoint found them, so that an undone savepoint
    // gives back the numbers taken inside it.
    std::vector<QHash<QString, CounterInUse>> countersAtSavepoint_;
    // The level of a guard that joins its inner guards (Transaction::Nesting::Joined),
    // 0 when none is open, and whether an inner guard of it was undone.
    int joinedFrom_ = 0;
    bool joinedUndone_ = false;
    friend qint64 NextNumber(Connection&, const QString&, const QString&, const QVariantList&, Counter,
                             qint64);
    void writeCounters();
};

// Rows of a statement, read forward. Column names are found without case.
class Query {
  public:
    Query();                        // no rows; assigning one releases a statement early
    explicit Query(QSqlQuery&& q);  // rows of a statement run outside the data layer
    explicit Query(std::shared_ptr<detail::Statement> s);
    Query(Query&&) noexcept;
    Query& operator=(Query&&) noexcept;
    ~Query();

    bool next();
    int columnCount() const;
    QString columnName(int i) const;
    QStringList columnNames() const;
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

    // Every value of the row into `out` (columnCount() empty values): one call per
    // row for readers that keep whole rows. The values are those value(i) gives,
    // but a null is left empty (no type), which costs nothing to make or drop.
    // `previous`, when given, is the row read before by the same call: a text equal
    // to its value in the same column is taken from it, shared, not made again.
    void values(QVariant* out, const QVariant* previous = nullptr) const;

    // Readers by position, for tight loops.
    Amount amount(int i) const;
    qint64 integer(int i) const;
    QString text(int i) const;
    QDate date(int i) const;  // null or unreadable -> invalid

    // Exact reading of a value that holds an amount's ten-thousandths.
    static Amount amountFrom(const QVariant& v);
    static qint64 integerFrom(const QVariant& v);

  private:
    int requireIndex(const QString& column) const;
    void loadNames() const;
    void release();
    std::shared_ptr<detail::Statement> s_;
    bool firstStepped_ = false;
    bool onRow_ = false;
    mutable QVector<QString> names_;
    mutable bool namesLoaded_ = false;
};

// Rolls back unless committed. The outermost guard on a connection opens a real
// transaction; inner ones open savepoints, so an engine's own commit inside a
// caller's transaction (or inside the provisional mode that keeps one open for
// the whole session) only releases its savepoint and the outer rollback still
// undoes everything.
//
// A guard made with Nesting::Joined keeps its inner guards in its own transaction
// or savepoint, without savepoints of theirs: for a run that writes many documents
// through engines that each guard their own writes, and undoes the whole run on
// any failure. An inner guard undone then leaves its writes to the joining guard,
// which undoes everything at its end: its commit rolls back and throws. (Each
// savepoint is a subtransaction on the server kind; thousands of them in one
// transaction, with rows locked in one and changed in another, make every later
// read of those rows slower.)
class Transaction {
  public:
    enum class Nesting { Savepoints, Joined };
    explicit Transaction(Connection& c, Nesting nesting = Nesting::Savepoints);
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
    // How insert() writes: each row at once, or the rows of a document together.
    //
    // Together: insert() keeps the row and flush() writes the rows kept, those of
    // the same fields by one statement (as many rows as a statement binds), the
    // statements in the order of their first rows. A table whose rows take a
    // number from the database (a counter column) gets its rows in insert() order.
    // Meant for the rows of one document: nothing of them is in the table before
    // flush(). An insert() of the kind returns 0; with an identity column named
    // (the same for every row) flush() gives the rows' new values, in insert()
    // order. A writer dropped with rows kept, unless a failure is on its way out,
    // is a fault of its caller (asserted): the rows would be lost.
    enum class Rows { AtOnce, Together };
    RecordWriter(Connection& c, const QString& table, Rows rows = Rows::AtOnce);
    ~RecordWriter();
    RecordWriter(const RecordWriter&) = default;
    RecordWriter& set(const QString& field, const QVariant& value);
    const QVariant* get(const QString& field) const;
    // Inserts the record; with an identity column names, returns its new value.
    qint64 insert(const QString& identityColumn = {});
    // Rows::Together: writes the rows kept (nothing when none) and returns their
    // identities when insert() named the column (else none); throws InfrastructureError.
    std::vector<qint64> flush();
    qsizetype kept() const { return kept_; }
    // Updates the rows that the condition selects ("Id = ?"); returns the count.
    int update(const QString& where, const QVariantList& whereBinds = {});
    void clear() {
        fields_.clear();
        values_.clear();
        insertSql_.clear();
    }
    const QStringList& fields() const { return fields_; }

  private:
    Connection& c_;
    QString table_;
    QStringList fields_;
    QVariantList values_;
    // The insert's text, kept while the set of fields stays the same.
    QString insertSql_;
    QStringList insertFields_;
    QString insertIdentity_;
    bool insertReturns_ = false;  // the identity comes as a row (else as the row id)
    // Rows::Together: the rows kept, by set of fields.
    struct RigheUguali {
        QStringList fields;
        QVariantList values;  // row after row
        qsizetype rows = 0;
    };
    Rows rows_;
    std::vector<RigheUguali> pending_;
    qsizetype kept_ = 0;
    QString keptIdentity_;  // the identity column the rows kept ask for
};

// Many rows into one table: the values of a row in the order of the columns,
// then endRow(); finish() writes what is left and commits. On the server kind the
// rows go by one bulk copy, sent by finish(), which waits for its outcome; on the
// file kind by one prepared insert of many rows (up to 500 a statement), run as
// the rows come, and one insert of the rows left at finish(). The rows are
// written as one, in a transaction (a savepoint inside the caller's): dropped
// before finish(), or after a failure, it leaves none of them. Each value is
// stored as an INSERT bound with it stores it (a null text is Null, an amount its
// ten-thousandths, a flag 0 or 1). A failure is thrown by the call that wrote
// (endRow() or finish()), with the statement that names the table.
class BulkInsert {
  public:
    BulkInsert(Connection& c, const QString& table, const QStringList& columns);
    ~BulkInsert();
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

    BulkInsert& integer(qint64 v) { return value(QVariant(v)); }
    BulkInsert& text(const QString& v) { return v.isNull() ? null() : value(QVariant(v)); }  // null: Null
    BulkInsert& amount(const Amount& v) { return integer(v.raw()); }
    BulkInsert& flag(bool v) { return integer(v ? 1 : 0); }
    BulkInsert& null() { return value(QVariant()); }
    // Any value the data layer binds (as Connection::exec would).
    BulkInsert& value(const QVariant& v);
    void endRow();
    // Writes the rows left and commits; throws InfrastructureError.
    void finish();
    qint64 rows() const { return rows_; }

  private:
    Connection& c_;
    QString table_;
    QStringList columns_;
    QString sql_;  // the statement a failure names (the copy, or the insert of one row)
    int column_ = 0;
    qint64 rows_ = 0;
    std::unique_ptr<Transaction> t_;
    int blockRows_ = 1;     // file kind: rows a statement
    QString blockSql_;      // file kind: the insert of blockRows_ rows
    QVariantList pending_;  // file kind: the values of the rows not written yet
    QByteArray copy_;       // server kind: the rows in the copy's text form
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
//
// With SeedDecides the counter only serialises: its row is locked first, then the
// seed is read (on the file kind, whose transaction holds the write lock from its
// start, one statement does both), and the number is the seed plus one. A number freed at the top
// (the last document deleted) is given again, as numbering by the highest
// stored number requires; a caller that must never give a number twice keeps
// the default.
//
// With count above 1 the caller takes a block of that many consecutive numbers
// at once; the first one is returned.
//
// Inside a transaction the counter's row is made or locked by its first number
// and written once more at the commit; the numbers between are counted by the
// connection (each still reads the seed), and a savepoint undone gives back the
// numbers taken inside it, as the database gives back its rows.
qint64 NextNumber(Connection& c, const QString& key, const QString& seedSql = {},
                  const QVariantList& seedBinds = {}, Counter mode = Counter::HighWater, qint64 count = 1);

}  // namespace db
