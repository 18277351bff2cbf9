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
// Writing fast code on the data layer:
// - Put bulk work (many inserts or updates) in one Transaction: on the file kind
//   every statement outside one is a commit of its own, with a disk flush.
// - Write the same SQL text again with new bound values rather than building a
//   text with the values inside: the text is the cache's key, so a constant text
//   is prepared once, while every distinct text is prepared anew (and
//   Dialect::textLiteral() exists for the rare case that needs one).
// - The exception: a statement costly to plan (several subqueries) that runs at
//   every user action with the same few numbers of the program's own (a year, a
//   register) can hold them in its text and run through queryPrepared(): the
//   server plans it once per set of numbers and keeps the plan, where bound
//   values have it planned anew at each of its first runs.
// - Reuse one RecordWriter for rows of the same table: set() the same fields
//   again and insert(); it keeps its statement while the set of fields stays.
// - For thousands of rows into one table (work tables above all) use a
//   BulkInsert: typed values, no statement per row on the server.
// - Read forward once with Query::next(), take column indexes once with
//   indexOf() before the loop, and read by position (amount(i), text(i), date(i)).
// - Let the insert give its identity (insert("Id")); never read MAX(Id) after.
// - A save that writes a few rows of several tables between its checks can hold
//   its inserts in a CodaScritture: on the server they go in one round trip with
//   the next statement's turn or the COMMIT.
// - A save whose first statements (its number, its checks' reads) are known
//   before it starts can send them ahead with Connection::anticipa(): on the
//   server they go in one round trip with the transaction's BEGIN when a
//   CodaScritture opened before the Transaction holds it.
// - Writes that need not be waited for at once (marks to commit with work the
//   program still has to do) can go through a ScrittureInVolo: on the server they
//   run while the program goes on, and their outcomes are read before the commit.
// - Destroy (or let go out of scope) a Query before writing on the file kind:
//   a statement still reading keeps its read open.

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
#include <algorithm>
#include <exception>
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
class ScrittureInVolo;
class BulkInsert;
namespace detail {
struct Statement;
}

// A statement's text with its bound values.
struct Istruzione {
    QString sql;
    QVariantList binds;
};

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

    // Sends at once the inserts a CodaScritture holds (see there); nothing when none.
    void inviaScritture();
    // Whether inserts are held waiting to be sent.
    bool scrittureInAttesa() const { return !scritture_.empty(); }

    // Server kind, inside a transaction: runs at once, in one round trip with what
    // the connection holds (a held BEGIN, held inserts), the statements the caller
    // is about to run, in their order, and keeps each one's outcome. The caller's
    // own query(), scalar() or exec() of the same text with the same values is then
    // answered from it: the same rows, or the same error thrown at the same call.
    // Any other statement, an insert held, a commit or a rollback drops what is
    // left unread; a failure left unread is thrown there instead, in its own words
    // (the server has refused the rest of the transaction since). So the caller
    // sends ahead only what it runs next, before writing anything else: a statement
    // sent ahead has run even when it is never read. Their columns are numbers,
    // flags, texts, dates and timestamps (another type is an error when read).
    // A statement with a value the round trip does not send (a fraction, bytes)
    // and those after it run when run; so does everything on the file kind or
    // outside a transaction.
    void anticipa(const std::vector<Istruzione>& istruzioni);
    // Statements sent ahead and not read yet (for tests).
    int anticipateInAttesa() const { return int(anticipate_.size()); }

    // Converts a value to the form both drivers bind exactly: amounts as their
    // integer, booleans as 0/1, dates as the stored text.
    static QVariant bindable(const QVariant& v);

    // Statements kept prepared on this connection (for tests and diagnostics).
    int cachedStatements() const;
    static constexpr int kStatementCacheSize = 128;

  private:
    friend class Transaction;
    friend class RecordWriter;
    friend class CodaScritture;
    friend class BulkInsert;
    friend class ScrittureInVolo;
    Connection(const ConnectionOptions& o, const QString& name);
    void begin();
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
    quint64 tick_ = 0;
    QHash<QString, std::shared_ptr<detail::Statement>> cache_;
    std::vector<std::weak_ptr<detail::Statement>> live_;  // every statement made, finalised at close
    QHash<QString, QString> rowIdColumns_;                // file kind: table -> row id column ("" none)
    // File kind: the wait for a busy database (see BloccoProvvisorio).
    std::shared_ptr<void> attesa_;
    // Server kind: the inserts held by a CodaScritture, in their order; all of
    // them belong to the innermost open level (any statement sends them first).
    // The first one may be the BEGIN of the transaction itself (apertura), held
    // while a CodaScritture opened before the transaction lives.
    struct Scrittura {
        QString sql;
        QVariantList binds;
        bool apertura = false;
    };
    std::vector<Scrittura> scritture_;
    int code_ = 0;  // CodaScritture alive on this connection
    // The insert texts the queue has prepared on the server, by name, for the
    // link of generation generazioneCoda_.
    QHash<QString, QByteArray> preparateCoda_;
    quint64 generazioneCoda_ = 0;
    quint64 numeroCoda_ = 0;
    // Holds an insert instead of running it when a queue is open; false: run it.
    bool accoda(const QString& sql, const QVariantList& binds);
    // The outcomes of statements sent ahead, in their order, until read.
    struct Anticipata {
        QString sql;
        QVariantList binds;  // as bindable() gives them
        std::shared_ptr<detail::Statement> esito;
        std::optional<InfrastructureError> errore;
    };
    std::vector<Anticipata> anticipate_;
    // Sends the held inserts in one round trip, followed by the statements sent
    // ahead (their outcomes kept in `anticipate`) and by the COMMIT when asked.
    void inviaScritture(bool conCommit, std::vector<Anticipata>* anticipate = nullptr);
    // The outcome sent ahead for this text and these values, taken out; null when
    // there is none (what was sent ahead is dropped then, see anticipa()).
    std::shared_ptr<detail::Statement> anticipata(const QString& sql, const QVariantList& binds);
    // Drops what was sent ahead and not read; throws a failure among it.
    void lasciaAnticipate();
    // Prepares on the server the texts about to go ahead that are not yet; gives
    // how many of them, from the first, are prepared.
    size_t preparaAnticipate(const std::vector<Anticipata>& nuove);
    // The writes sent without waiting, whose outcomes any other use of the link
    // reads first (see ScrittureInVolo).
    ScrittureInVolo* inVolo_ = nullptr;
    // Server kind: the bulk copy sent and not yet answered (see BulkInsert), whose
    // outcome any other use of the link reads first.
    BulkInsert* copiaInVolo_ = nullptr;
    void leggiCopia();
    // The copy and the writes in flight, both read before the link is used again.
    void leggiInVolo();
};

// Server kind: while one lives, the inserts of RecordWriters without an identity
// made inside a transaction are held by the connection and sent together, in
// their order, in one round trip (with the COMMIT when that comes first), before
// any other statement runs on the connection; a rollback drops them with the
// rest of the undone work. The values are stored as the same insert run alone
// stores them, and a failed insert is reported with the same words, by the
// statement or commit that sent it. Code that opens one sends the held inserts
// (Connection::inviaScritture) before it refuses work or hands the connection to
// code that may run statements, so that a failure is told where it was before.
// Opened before the outermost Transaction, it holds that transaction's BEGIN
// too, sent with the first statement (or the statements sent ahead, see
// Connection::anticipa()); a transaction that ends before sends nothing.
// On the file kind every insert runs at once.
class CodaScritture {
  public:
    explicit CodaScritture(Connection& c);
    ~CodaScritture();
    CodaScritture(const CodaScritture&) = delete;
    CodaScritture& operator=(const CodaScritture&) = delete;

  private:
    Connection& c_;
};

// Writes sent without waiting for their outcome, inside the open transaction.
// Server kind: each statement goes to the server when sent and the server runs it
// while the program goes on with work of its own (building or checking files);
// esiti() then waits for the outcomes. Until then the link runs nothing else: any
// other statement on the connection, its commit or its rollback first reads the
// outcomes sent so far (kept for esiti()). File kind: each statement runs when sent.
// On both kinds a failed statement throws nothing when sent: its outcome holds the
// error that the same statement run alone throws, and the statements sent after it
// are not run. Texts with bound values take Null, whole numbers and texts (and what
// Connection::bindable() makes of amounts, flags and dates). One at a time on a
// connection, which it must not outlive.
class ScrittureInVolo {
  public:
    explicit ScrittureInVolo(Connection& c);
    ~ScrittureInVolo();  // waits for the outcomes not yet read, and drops them
    ScrittureInVolo(const ScrittureInVolo&) = delete;
    ScrittureInVolo& operator=(const ScrittureInVolo&) = delete;

    void invia(const QString& sql, const QVariantList& binds = {});

    struct Esito {
        bool eseguita = false;      // run to its end without error
        int righe = 0;              // rows affected
        std::vector<qint64> prima;  // first column of the rows it returned (RETURNING)
        std::exception_ptr errore;  // its failure; none and not run: after an earlier failure
    };
    // Every outcome, in the order sent (waits for those not yet read).
    const std::vector<Esito>& esiti();

  private:
    friend class Connection;
    // Reads the outcomes of the statements sent so far; throws nothing.
    void raccogli();
    void fallisce(std::size_t k, std::exception_ptr e);

    Connection& c_;
    std::vector<QString> sql_;
    std::vector<Esito> esiti_;
    std::vector<bool> inviata_;  // server: sent, its outcome to read
    std::size_t letti_ = 0;      // server: outcomes read; those sent after it are on their way
    bool fallita_ = false;
    bool pipeline_ = false;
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

    // Readers by position, for tight loops: integers, texts and dates are read
    // from the engine's or the server's own row, without an intermediate QVariant.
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
    // Server kind: the server's result holding the current row and the row's place
    // in it (null when the driver gives none), found once per row.
    const void* rigaServer(int& riga) const;
    std::shared_ptr<detail::Statement> s_;
    bool firstStepped_ = false;
    bool onRow_ = false;
    mutable bool rigaCercata_ = false;
    mutable const void* risultato_ = nullptr;
    mutable int riga_ = 0;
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
};

// Many rows into one table, as fast as each kind takes them: on the server kind
// the rows go by the server's bulk copy a megabyte at a time (one round trip for
// thousands of rows, no value bound one by one), on the file kind through one
// prepared insert of many rows (up to 64 at a time, the rest one by one at
// finish()). The values of a row are given in the order of the columns, then
// endRow(); finish() writes what is left. On the server kind each copy is sent
// without waiting: the server stores it while the next rows are made, and its
// outcome is read before the next copy, at finish(), or before any other
// statement on the connection (which then finds the transaction refused when
// the copy failed; the copy's own error is thrown by the next row that sends,
// or by finish()).
// The rows are written as one, in a transaction (a savepoint inside the
// caller's): dropped before finish(), or after a failure, it leaves none of them.
// Each value is stored as an INSERT bound with it stores it (a null text is
// Null, an amount its ten-thousandths, a flag 0 or 1). Between two flushes the
// connection runs other statements as usual; a row written may not be in the
// table before finish() on either kind.
class BulkInsert {
  public:
    BulkInsert(Connection& c, const QString& table, const QStringList& columns);
    ~BulkInsert();
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

    BulkInsert& integer(qint64 v);
    BulkInsert& text(const QString& v);  // a null string is Null
    BulkInsert& amount(const Amount& v) { return integer(v.raw()); }
    BulkInsert& flag(bool v) { return integer(v ? 1 : 0); }
    BulkInsert& null();
    // Any value the data layer binds (as Connection::exec would).
    BulkInsert& value(const QVariant& v);
    void endRow();
    // Writes the rows left and commits; throws InfrastructureError.
    void finish();
    qint64 rows() const { return rows_; }

  private:
    // The next column's number (from 1); past the last one throws. On the server
    // kind the separator goes before every value but the first.
    int nextColumn() {
        if (column_ >= columns_) tooMany();
        if (server_ && column_ > 0) *spazio(1) = '\t', ++usati_;
        return ++column_;
    }
    // Server kind: room for n more bytes at the end of the rows buffered (usati_
    // of them); the caller writes there and counts what it wrote.
    char* spazio(qsizetype n) {
        if (usati_ + n > buffer_.size()) cresci(n);
        return buffer_.data() + usati_;
    }
    void cresci(qsizetype n);
    void aggiungi(const char* p, qsizetype n) {
        std::copy(p, p + n, spazio(n));
        usati_ += n;
    }
    void aggiungi(const QByteArray& b) { aggiungi(b.constData(), b.size()); }
    [[noreturn]] void tooMany() const;
    void flush();  // server kind: the rows buffered so far, by one copy sent without waiting
    // Server kind: reads the outcome of the copy sent, keeping its error
    // (errore_); then throws it when `lancia`.
    void leggiCopia(bool lancia);
    [[noreturn]] void lanciaErrore(const QString& errore, bool caduta) const;
    // File kind: binds the buffered values of `rows` rows to `s` from its first
    // parameter and runs it.
    void runLite(detail::Statement& s, int from, int rows, bool remember);
    static constexpr qsizetype kBlocco = qsizetype(1) << 20;  // server kind: bytes a copy

    Connection& c_;
    const bool server_;
    QString sql_;
    int columns_;
    int column_ = 0;
    qint64 rows_ = 0;
    std::unique_ptr<Transaction> t_;
    // File kind: the rows of one statement are kept until the statement has them
    // all; texts as UTF-8 in one buffer, bound without a copy.
    struct Value {
        enum class Kind : char { Null, Integer, Text, Other } kind = Kind::Null;
        qint64 integer = 0;    // Integer; Text: where its bytes start in texts_
        qsizetype length = 0;  // Text
    };
    std::shared_ptr<detail::Statement> s_;    // file kind: blockRows_ rows at a time
    std::shared_ptr<detail::Statement> one_;  // file kind: one row (the rows left at finish)
    int blockRows_ = 1;
    int row_ = 0;  // rows kept so far
    std::vector<Value> values_;
    std::vector<QVariant> others_;  // Other, at the value's place
    QByteArray texts_;
    // What each parameter of s_ holds bound from the statement before (the
    // engine keeps bindings): an equal integer or a null is not bound again.
    std::vector<Value> bound_;
    QByteArray buffer_;  // server kind: rows in the copy's text form, the first usati_ bytes
    qsizetype usati_ = 0;
    bool inAttesa_ = false;  // server kind: a copy sent, its outcome not read
    QString errore_;         // server kind: the failure of a copy, not thrown yet
    bool caduta_ = false;    // the failure was the link's
    friend class Connection;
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
enum class Counter { HighWater, SeedDecides };
qint64 NextNumber(Connection& c, const QString& key, const QString& seedSql = {},
                  const QVariantList& seedBinds = {}, Counter mode = Counter::HighWater, qint64 count = 1);
// The one statement NextNumber runs with the default mode, for a caller that
// sends it ahead (Connection::anticipa); it gives the last number of the block.
Istruzione NextNumberStatement(const QString& key, const QString& seedSql = {},
                               const QVariantList& seedBinds = {}, qint64 count = 1);

}  // namespace db
