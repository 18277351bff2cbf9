/*
 * Opens SQLite files and PostgreSQL servers through Qt's SQL module and gives both the same
 * statement, transaction and record-writing calls. Apart from the destructor's ROLLBACK,
 * statements pass through Connection::prepareAndRun, which turns parameters into their stored form
 * and a driver error into an InfrastructureError; Query turns results back into integers, amounts
 * and dates. Connection::depth_ counts the open transaction levels and is shared by the
 * Transaction guards on a connection, so a commit is accepted only from the innermost one.
 * RecordWriter and NextNumber are built on these calls.
 */
#include "common/Db.h"

#include "common/FilePrivati.h"

#include "common/Dates.h"
#include "common/Errors.h"

#include <QAtomicInt>
#include <QDebug>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <cmath>

namespace db {

namespace {

// Qt keeps connections in a registry by name, and adding a name twice replaces the first
// connection. The atomic counter keeps names distinct even when threads open at once: sorvane_1,
// sorvane_2 and so on.
QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("sorvane_%1").arg(counter.fetchAndAddRelaxed(1) + 1);
}

// The time a file-kind connection waits for a lock while it is being opened (ms).
constexpr int kAttesaApertura = 2000;

// The file was locked by another connection.
bool occupato(const InfrastructureError& e) {
    // The test reads the engine's message, which fail() stored as the detail; there is no separate
    // error code to look at here.
    return e.detail().contains(QStringLiteral("locked"), Qt::CaseInsensitive) ||
           e.detail().contains(QStringLiteral("busy"), Qt::CaseInsensitive);
}

// Prefers the engine's own message and falls back to Qt's combined text when the engine gave none.
// The statement travels with the exception where the caller passes it.
[[noreturn]] void fail(const QString& what, const QSqlError& err, const QString& sql = {}) {
    QString detail = err.databaseText().trimmed();
    if (detail.isEmpty()) detail = err.text().trimmed();
    throw InfrastructureError(what, detail, sql);
}

// Parses the decimal text of a high-precision NUMERIC into an integer, rounding
// a fraction half away from zero.
std::optional<qint64> integerFromDecimalText(const QString& s) {
    const QString t = s.trimmed();
    const qsizetype dot = t.indexOf(u'.');
    bool ok = false;
    qint64 v = (dot < 0 ? t : t.left(dot)).toLongLong(&ok);
    if (!ok) {
        // Nothing but a sign may stand before the point, as in ".5" or "-.25"; toLongLong refuses
        // that, yet the whole part is simply zero.
        if (dot == 0 || (dot == 1 && (t[0] == u'-' || t[0] == u'+'))) {
            v = 0;
            ok = true;
        } else {
            return std::nullopt;
        }
    }
    // The first decimal alone decides: "12.49" gives 12 and "12.5" gives 13. The sign is taken
    // from the text, not from v, because "-0.5" has a whole part of 0 and must still become -1.
    if (dot >= 0 && dot + 1 < t.size() && t[dot + 1].isDigit() && t[dot + 1].digitValue() >= 5)
        v += t.startsWith(u'-') ? -1 : 1;
    return v;
}

}  // namespace

ConnectionOptions ConnectionOptions::sqlite(const QString& path, bool create) {
    ConnectionOptions o;
    o.kind = DbKind::File;
    o.path = path;
    o.create = create;
    return o;
}

ConnectionOptions ConnectionOptions::postgres(const QString& host, int port, const QString& user,
                                              const QString& password, const QString& database) {
    ConnectionOptions o;
    o.kind = DbKind::Server;
    o.host = host;
    o.port = port;
    o.user = user;
    o.password = password;
    o.database = database;
    return o;
}

// The password is not part of this text, which open() puts into its error message.
QString ConnectionOptions::describe() const {
    if (kind == DbKind::File) return path;
    return QStringLiteral("%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

// ---------------------------------------------------------------------------
// Connection

Connection::Connection(const ConnectionOptions& o, const QString& name)
    : options_(o), dialect_(&Dialect::of(o.kind)), name_(name) {}

std::unique_ptr<Connection> Connection::open(const ConnectionOptions& o) {
    const QString name = nextConnectionName();
    std::unique_ptr<Connection> c(new Connection(o, name));
    QSqlDatabase d = QSqlDatabase::addDatabase(c->dialect_->driverName(), name);
    if (!d.isValid())
        throw InfrastructureError(QStringLiteral("Driver del database non disponibile"),
                                  c->dialect_->driverName());
    if (o.kind == DbKind::File) {
        // SQLite creates a missing file when it opens it, so without this check a mistyped path
        // would yield a new empty database.
        if (!o.create && !QFileInfo::exists(o.path))
            throw InfrastructureError(QStringLiteral("Database non trovato"), o.path);
        // A new database file is made owner-only before the engine writes into it;
        // its journal and write-ahead log take the same rights.
        if (o.create && !o.readOnly && !o.path.isEmpty() && !o.path.startsWith(u':') &&
            !o.path.startsWith(QStringLiteral("file:")) && !QFileInfo::exists(o.path)) {
            try {
                FilePrivati::CreaFileVuoto(o.path);
            } catch (const InfrastructureError&) {
                // Made meanwhile by another session, or a folder that is missing:
                // the engine's own opening below reports what is wrong.
            }
        }
        d.setDatabaseName(o.path);
        QStringList opts;
        // A short wait while opening: see the check of an exclusive holder below.
        opts << QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kAttesaApertura);
        if (o.readOnly) opts << QStringLiteral("QSQLITE_OPEN_READONLY");
        d.setConnectOptions(opts.join(u';'));
    } else {
        d.setHostName(o.host);
        d.setPort(o.port);
        d.setUserName(o.user);
        d.setPassword(o.password);
        d.setDatabaseName(o.database);
        d.setConnectOptions(QStringLiteral("connect_timeout=15"));
    }
    if (!d.open()) {
        // The error is copied first, because the handle is dropped next: Qt wants no QSqlDatabase
        // copy alive when the connection is removed from its registry.
        const QSqlError err = d.lastError();
        d = QSqlDatabase();
        c.reset();
        QSqlDatabase::removeDatabase(name);
        fail(QStringLiteral("Si è verificato un errore sulla connessione al Database: ") + o.describe(), err);
    }
    if (o.kind == DbKind::File) {
        // The locking mode must be set before the first access to the file.
        if (o.exclusive) c->query(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")).next();
        // A database that another connection holds for itself alone answers "busy"
        // to every read, for as long as that connection lives: found out with the
        // short wait set above, instead of waiting out the whole time-out. (Ordinary
        // writers never hold a reader that long.)
        try {
            // Opening a SQLite file takes no lock, so this first real read is what reveals a
            // holder.
            c->query(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).next();
            // Switching to write-ahead logging writes to the file, hence not on a read-only
            // connection.
            if (!o.readOnly) c->query(QStringLiteral("PRAGMA journal_mode = WAL")).next();
            if (o.exclusive) {
                // Takes the lock now, and keeps it until the connection closes.
                c->exec(QStringLiteral("BEGIN EXCLUSIVE"));
                c->exec(QStringLiteral("COMMIT"));
            }
        } catch (const InfrastructureError& e) {
            // Other failures, such as a file that is not a database, go on unchanged; only a lock
            // is reworded, with the path as its detail.
            if (!occupato(e)) throw;
            throw InfrastructureError(o.exclusive
                                          ? QStringLiteral("Il database è in uso da un altro programma: "
                                                           "impossibile aprirlo in modo esclusivo")
                                          : QStringLiteral("Il database è aperto in modo esclusivo da "
                                                           "un altro programma"),
                                      o.path);
        }
        // From here on the caller's own waiting time replaces the short one: 30 seconds become
        // 30000 ms, and a negative value counts as 0, which means no waiting.
        c->query(QStringLiteral("PRAGMA busy_timeout = %1").arg(qMax(0, o.timeoutSeconds) * 1000)).next();
        // SQLite holds this setting per connection, so it has to be repeated at each opening.
        c->exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    } else {
        c->exec(QStringLiteral("SET client_min_messages = warning"));
        // Dates come out in ISO form, while ambiguous input is read day first: '03/04/2024' is 3
        // April.
        c->exec(QStringLiteral("SET datestyle = 'ISO, DMY'"));
        if (o.readOnly) c->exec(QStringLiteral("SET default_transaction_read_only = on"));
    }
    return c;
}

Connection::~Connection() {
    {
        // The inner block matters: d must be gone before removeDatabase below, or Qt warns that
        // the connection is still in use.
        QSqlDatabase d = QSqlDatabase::database(name_, false);
        if (d.isOpen()) {
            // Run directly on the handle and not through exec(), which throws on failure; an
            // exception must not leave a destructor. One ROLLBACK ends all the nested levels.
            if (depth_ > 0) d.exec(QStringLiteral("ROLLBACK"));
            d.close();
        }
    }
    QSqlDatabase::removeDatabase(name_);
}

// Gives a parameter the form in which the tables hold it: truth values as 1 or 0, dates through
// Date::toStored, amounts as their raw integer. Query::amountFrom and Query::date make the
// opposite step, so a change here needs one there. A null of whatever type becomes an untyped
// null.
QVariant Connection::bindable(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QVariant();
    switch (v.typeId()) {
        case QMetaType::Bool:
            return QVariant(v.toBool() ? 1 : 0);
        case QMetaType::QDate:
            return QVariant(Date::toStored(v.toDate()));
        case QMetaType::QDateTime:
            return QVariant(Date::toStored(v.toDateTime()));
        default:
            break;
    }
    if (v.typeId() == qMetaTypeId<Amount>()) return QVariant(static_cast<qlonglong>(v.value<Amount>().raw()));
    return v;
}

// Parameters are matched to the "?" marks by position. Without parameters the text is run as it
// is, with no prepare step.
QSqlQuery Connection::prepareAndRun(const QString& sql, const QVariantList& binds, bool forwardOnly) {
    QSqlQuery q(database());
    q.setForwardOnly(forwardOnly);
    // High-precision numbers can arrive as text instead of double, so no digits are lost;
    // integerFrom() parses that text.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    if (binds.isEmpty()) {
        ok = q.exec(sql);
    } else {
        if (!q.prepare(sql)) fail(QStringLiteral("Istruzione SQL non valida"), q.lastError(), sql);
        for (const QVariant& b : binds) q.addBindValue(bindable(b));
        ok = q.exec();
    }
    if (!ok) fail(QStringLiteral("Errore del database"), q.lastError(), sql);
    return q;
}

int Connection::exec(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = prepareAndRun(sql, binds, true);
    return q.numRowsAffected();
}

Query Connection::query(const QString& sql, const QVariantList& binds) {
    return Query(prepareAndRun(sql, binds, true));
}

// No row and a NULL in the first column both come back as a null variant, which scalarInt and
// scalarAmount turn into zero.
QVariant Connection::scalar(const QString& sql, const QVariantList& binds) {
    Query q = query(sql, binds);
    if (!q.next()) return QVariant();
    return q.value(0);
}

qint64 Connection::scalarInt(const QString& sql, const QVariantList& binds) {
    return Query::integerFrom(scalar(sql, binds));
}

Amount Connection::scalarAmount(const QString& sql, const QVariantList& binds) {
    return Query::amountFrom(scalar(sql, binds));
}

QStringList Connection::tables() const {
    return database().tables(QSql::Tables);
}

bool Connection::tableExists(const QString& table) const {
    const QStringList all = tables();
    // Case is ignored because PostgreSQL folds unquoted names to lower case, so a table created as
    // Numeratori is listed as numeratori.
    for (const QString& t : all)
        if (t.compare(table, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// The first level is a real transaction, the deeper ones are savepoints named after the depth
// before the call: three calls run the dialect's begin, then SAVEPOINT sv_1, then sv_2, and leave
// depth_ at 3.
void Connection::begin() {
    if (depth_ == 0)
        exec(dialect_->beginTransaction());
    else
        exec(QStringLiteral("SAVEPOINT sv_%1").arg(depth_));
    // Raised only after the statement succeeded, so a failed begin leaves the count as it was.
    ++depth_;
}

void Connection::commitLevel() {
    // Lowered first, so that depth_ is again the number the matching begin() used: from 3 it drops
    // to 2 and sv_2 is released.
    --depth_;
    if (depth_ == 0)
        exec(QStringLiteral("COMMIT"));
    else
        exec(QStringLiteral("RELEASE SAVEPOINT sv_%1").arg(depth_));
}

void Connection::rollbackLevel() {
    --depth_;
    if (depth_ == 0) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT sv_%1").arg(depth_));
        // ROLLBACK TO undoes the work but keeps the savepoint itself; the release removes it, so
        // that its name can be used again at this depth.
        exec(QStringLiteral("RELEASE SAVEPOINT sv_%1").arg(depth_));
    }
}

// ---------------------------------------------------------------------------
// Query

Query::Query(QSqlQuery&& q) : q_(std::move(q)) {}

bool Query::next() {
    return q_.next();
}

void Query::loadNames() const {
    // The names are read from the driver once per result, since lookups by column name repeat for
    // each row.
    if (namesLoaded_) return;
    const QSqlRecord r = q_.record();
    names_.resize(r.count());
    for (int i = 0; i < r.count(); ++i) names_[i] = r.fieldName(i);
    namesLoaded_ = true;
}

int Query::columnCount() const {
    loadNames();
    return names_.size();
}

QString Query::columnName(int i) const {
    loadNames();
    return names_.value(i);
}

// Returns the first match, so when a join yields two columns of the same name the later one is
// reached only by its number.
int Query::indexOf(const QString& column) const {
    loadNames();
    for (int i = 0; i < names_.size(); ++i)
        if (names_[i].compare(column, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// A misspelt column thus raises an error with its name instead of passing for a NULL.
int Query::requireIndex(const QString& column) const {
    const int i = indexOf(column);
    if (i < 0) throw InfrastructureError(QStringLiteral("Campo inesistente"), column);
    return i;
}

QVariant Query::value(int i) const {
    return q_.value(i);
}
QVariant Query::value(const QString& column) const {
    return q_.value(requireIndex(column));
}
bool Query::isNull(const QString& column) const {
    return q_.isNull(requireIndex(column));
}

QString Query::text(int i) const {
    const QVariant v = q_.value(i);
    return v.isNull() ? QString() : v.toString();
}
QString Query::text(const QString& column) const {
    return text(requireIndex(column));
}

// Reads a whole number from whatever type the driver delivered. NULL and unreadable text give 0;
// fractions round half away from zero both for doubles and for text, so 2.5 and "2.5" both give 3.
qint64 Query::integerFrom(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return 0;
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Bool:
            return v.toLongLong();
        case QMetaType::Double:
        case QMetaType::Float:
            return std::llround(v.toDouble());
        default:
            break;
    }
    if (auto i = integerFromDecimalText(v.toString())) return *i;
    return 0;
}

Amount Query::amountFrom(const QVariant& v) {
    // A value already held as an amount (a typed grid cell, a bound value) is itself.
    if (v.metaType() == QMetaType::fromType<Amount>()) return v.value<Amount>();
    return Amount::fromRaw(integerFrom(v));
}

qint64 Query::integer(int i) const {
    return integerFrom(q_.value(i));
}
qint64 Query::integer(const QString& column) const {
    return integer(requireIndex(column));
}
Amount Query::amount(int i) const {
    return amountFrom(q_.value(i));
}
Amount Query::amount(const QString& column) const {
    return amount(requireIndex(column));
}

// For callers that must tell a missing amount from one of zero, which amount() does not.
std::optional<Amount> Query::amountOrNull(const QString& column) const {
    const QVariant v = q_.value(requireIndex(column));
    if (v.isNull()) return std::nullopt;
    return amountFrom(v);
}

QDate Query::date(const QString& column) const {
    return Date::fromStored(value(column));
}
QDateTime Query::dateTime(const QString& column) const {
    return Date::fromStoredDateTime(value(column));
}
double Query::real(const QString& column) const {
    return value(column).toDouble();
}

// ---------------------------------------------------------------------------
// Transaction

Transaction::Transaction(Connection& c) : c_(c), level_(c.depth_ + 1) {
    // If this throws, the guard was never constructed and its destructor does not run; level_ is
    // the depth that a successful begin leaves.
    c_.begin();
}

Transaction::~Transaction() {
    if (!active_) return;
    try {
        // A guard left without commit(), for instance by an exception, undoes its level here. A
        // failure is only logged, because throwing during unwinding would end the program.
        rollback();
    } catch (const std::exception& e) {
        qWarning("Annullamento della transazione non riuscito: %s", e.what());
    }
}

void Transaction::commit() {
    if (!active_) throw InfrastructureError(QStringLiteral("Transazione già chiusa"));
    // With an outer guard at level 1 and an inner one still open, depth_ is 2 and the outer commit
    // is refused. active_ stays true, so the outer destructor still rolls back.
    if (c_.depth_ != level_) throw InfrastructureError(QStringLiteral("Transazione interna ancora aperta"));
    active_ = false;
    c_.commitLevel();
}

void Transaction::rollback() {
    if (!active_) return;
    // Cleared before the statements run, so that the destructor does not try again after a
    // failure.
    active_ = false;
    // Inner guards left open are undone with this one.
    while (c_.depth_ > level_) c_.rollbackLevel();
    // The depth is already below level_ when an outer guard has undone this one too; then there is
    // nothing left to do.
    if (c_.depth_ == level_) c_.rollbackLevel();
}

// ---------------------------------------------------------------------------
// RecordWriter

RecordWriter::RecordWriter(Connection& c, const QString& table) : c_(c), table_(Dialect::identifier(table)) {}

RecordWriter& RecordWriter::set(const QString& field, const QVariant& value) {
    // A name already held, whatever its case, gets its new value in place. fields_ and values_
    // must stay the same length and order, because the statements pair them by position.
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) {
            values_[i] = value;
            return *this;
        }
    }
    fields_ << Dialect::identifier(field);
    values_ << value;
    return *this;
}

// The pointer leads into values_, so it is good only until the next set(), which may move the
// list.
const QVariant* RecordWriter::get(const QString& field) const {
    for (qsizetype i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return &values_[i];
    return nullptr;
}

qint64 RecordWriter::insert(const QString& identityColumn) {
    QString sql = QStringLiteral("INSERT INTO ") + table_;
    // An empty column list is not valid SQL in an INSERT, so a record without fields is written
    // with the table's defaults.
    if (fields_.isEmpty()) {
        sql += QStringLiteral(" DEFAULT VALUES");
    } else {
        QStringList marks;
        marks.fill(QStringLiteral("?"), fields_.size());
        sql += QStringLiteral(" (") + fields_.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
               marks.join(QStringLiteral(", ")) + u')';
    }
    if (identityColumn.isEmpty()) {
        c_.exec(sql, values_);
        return 0;
    }
    // Both engines can hand back the generated key from the INSERT itself, which spares a second
    // query. Without an identity column the result is 0.
    sql += QStringLiteral(" RETURNING ") + Dialect::identifier(identityColumn);
    Query q = c_.query(sql, values_);
    return q.next() ? q.integer(0) : 0;
}

int RecordWriter::update(const QString& where, const QVariantList& whereBinds) {
    if (fields_.isEmpty()) return 0;
    QStringList sets;
    for (const QString& f : fields_) sets << f + QStringLiteral(" = ?");
    QString sql =
        QStringLiteral("UPDATE ") + table_ + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
    // Without a condition the clause is left out and the update reaches every row of the table.
    if (!where.trimmed().isEmpty()) sql += QStringLiteral(" WHERE ") + where;
    // The SET marks precede those of the condition in the text, so the field values must come
    // first: two fields and one condition value fill marks 1, 2 and 3.
    return c_.exec(sql, values_ + whereBinds);
}

// ---------------------------------------------------------------------------
// Numbers

void ensureCounterTable(Connection& c) {
    // Can be run repeatedly. The primary key on Chiave is what the ON CONFLICT clause in
    // NextNumber relies on.
    c.exec(
        QStringLiteral("CREATE TABLE IF NOT EXISTS Numeratori ("
                       "Chiave VARCHAR(255) NOT NULL PRIMARY KEY, Ultimo BIGINT NOT NULL DEFAULT 0)"));
}

// Gives the next number of a key, beyond both the stored counter and the highest number seedSql
// finds: with 7 stored and 12 found it returns 13, with 15 stored it returns 16. Inside a caller's
// transaction this is only a savepoint, so rolling that back also takes back the number.
qint64 NextNumber(Connection& c, const QString& key, const QString& seedSql, const QVariantList& seedBinds) {
    Transaction t(c);
    // Makes sure the row exists before it is read, so that the next SELECT has a row to lock and
    // the UPDATE one to change.
    c.exec(QStringLiteral(
               "INSERT INTO Numeratori (Chiave, Ultimo) VALUES (?, 0) ON CONFLICT (Chiave) DO NOTHING"),
           {key});
    const qint64 last = c.scalarInt(
        QStringLiteral("SELECT Ultimo FROM Numeratori WHERE Chiave = ?") + c.dialect().forUpdate(), {key});
    // An empty seed query counts as 0, and so does one that yields NULL, such as a MAX over no
    // rows; the first number is then 1.
    const qint64 seed = seedSql.isEmpty() ? 0 : c.scalarInt(seedSql, seedBinds);
    const qint64 next = std::max(last, seed) + 1;
    c.exec(QStringLiteral("UPDATE Numeratori SET Ultimo = ? WHERE Chiave = ?"), {next, key});
    t.commit();
    return next;
}

}  // namespace db
