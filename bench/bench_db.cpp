// Writes and small reads of the data layer against the engines' own client
// libraries with a statement prepared once, on both kinds, in one run:
// - 5,000 rows written in one transaction, each giving back its identity;
// - 2,000 small SELECTs by key with a bound value.
// Each benchmark alternates the two sides for several rounds and reports the
// median milliseconds of each and their ratio (data layer / client library).

#include "bench/BenchServer.h"
#include "common/db/Db.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <QDate>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <vector>

namespace {

// Measures the same inserts and keyed reads twice over one table, through db::Connection and
// through a raw sqlite3 or libpq handle. The function paired drives it: open creates the table
// through the data layer and then adds the raw handle, both kept in one Sides that every step
// shares. The write and read functions come in twins that must do equal work on equal values, or
// the ratio loses its meaning. Write rounds start from a cleared table, while read rounds share
// rows written once and one list of keys.
constexpr int kWrites = 5000;
constexpr int kReads = 2000;
// An odd count gives the median a true middle: of 11 sorted times, index 11 / 2 = 5 has five on
// each side.
constexpr int kRounds = 11;

const char* kInsertSql =
    "INSERT INTO BenchScritture (NumReg, DataReg, Conto, Descrizione, Importo) VALUES (?, ?, ?, ?, ?)";
const char* kSelectSql = "SELECT Conto, Descrizione, Importo FROM BenchScritture WHERE Id = ?";

// The same statements in the server's numbered form, for the client library.
QByteArray numbered(const char* sql) {
    QByteArray out;
    int n = 0;
    for (const char* p = sql; *p; ++p) {
        // Every ? is taken as a placeholder, even one inside a quoted literal, so the statements
        // passed here must hold no other. "WHERE Id = ?" becomes "WHERE Id = $1", and the INSERT
        // ends in ($1, $2, $3, $4, $5).
        if (*p == '?')
            out += '$' + QByteArray::number(++n);
        else
            out += *p;
    }
    return out;
}

// Owns both connections of one run. At most one of lite and pg is set, according to the kind; the
// null checks also cover a run that open gave up halfway. The unique_ptr member rules out copies,
// so no handle is closed twice.
struct Sides {
    std::unique_ptr<db::Connection> c;
    sqlite3* lite = nullptr;
    PGconn* pg = nullptr;
    ~Sides() {
        c.reset();
        if (lite) sqlite3_close(lite);
        if (pg) PQfinish(pg);
    }
};

// Sorts its own copy, so the caller's vector keeps the order of the rounds. It must not be empty;
// an even count yields the upper middle value, e.g. 4 from {1, 2, 4, 9}.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The steady clock is not moved by changes of the system time. The call through std::function is
// paid once per round, not once per row.
double millis(const std::function<void()>& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Returns false when the server kind has no options or no client connection; whatever was already
// opened stays in s and is released by its destructor.
bool open(DbKind kind, QTemporaryDir& dir, Sides& s) {
    if (kind == DbKind::File) {
        const QString path = dir.filePath(QStringLiteral("scritture.db"));
        s.c = db::Connection::open(db::ConnectionOptions::sqlite(path, true));
    } else {
        const auto o = bench::serverOptions();
        if (!o) return false;
        s.c = db::Connection::open(*o);
    }
    // The dialect supplies the identity column and the date type, so one CREATE TABLE text serves
    // both engines.
    const Dialect& d = s.c->dialect();
    s.c->exec(QStringLiteral("DROP TABLE IF EXISTS BenchScritture"));
    s.c->exec(
        QStringLiteral("CREATE TABLE BenchScritture (%1, NumReg INTEGER, DataReg %2, Conto VARCHAR(20), "
                       "Descrizione VARCHAR(80), Importo BIGINT)")
            .arg(d.identityColumn(QStringLiteral("Id")), d.columnType(FieldType::DateTime)));
    if (kind == DbKind::File) {
        const QByteArray path = dir.filePath(QStringLiteral("scritture.db")).toUtf8();
        // Without SQLITE_OPEN_CREATE this needs an existing file, so the data layer has to open
        // the database and create the table first.
        sqlite3_open_v2(path.constData(), &s.lite, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(s.lite, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        // Two connections share the file, so one may find it locked by the other; it then retries
        // for up to 60 seconds instead of failing at once.
        sqlite3_busy_timeout(s.lite, 60000);
    } else {
        s.pg = bench::clientConnection();
        if (!s.pg) return false;
    }
    return true;
}

void clearTable(Sides& s) {
    // On PostgreSQL a DELETE does not turn the identity sequence back, so numbers keep growing
    // from round to round. The write functions only add them up and do not depend on their values.
    s.c->exec(QStringLiteral("DELETE FROM BenchScritture"));
}

// --- writes --------------------------------------------------------------------

void writeLayer(Sides& s) {
    db::Transaction t(*s.c);
    // One writer serves all the rows, just as the client twins reuse one prepared statement.
    db::RecordWriter w(*s.c, QStringLiteral("BenchScritture"));
    const QDate day(2024, 1, 1);
    qint64 ids = 0;
    for (int i = 0; i < kWrites; ++i) {
        // These values must stay equal to those in writeLite and writePg. For i = 4999 they are
        // NumReg 1666, Conto C52 and a raw Importo of 499900.
        w.set(QStringLiteral("NumReg"), i / 3)
            .set(QStringLiteral("DataReg"), day)
            .set(QStringLiteral("Conto"), QStringLiteral("C%1").arg(i % 97))
            .set(QStringLiteral("Descrizione"), QStringLiteral("Registrazione"))
            .set(QStringLiteral("Importo"), Amount::fromRaw(qint64(i) * 100));
        ids += w.insert(QStringLiteral("Id"));
    }
    t.commit();
    benchmark::DoNotOptimize(ids);
}

void writeLite(Sides& s) {
    // IMMEDIATE takes the write lock at the start rather than at the first INSERT.
    sqlite3_exec(s.lite, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v3(s.lite, kInsertSql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    qint64 ids = 0;
    char conto[24];
    for (int i = 0; i < kWrites; ++i) {
        snprintf(conto, sizeof conto, "C%d", i % 97);
        sqlite3_bind_int64(st, 1, i / 3);
        sqlite3_bind_text(st, 2, "2024-01-01 00:00:00", -1, SQLITE_STATIC);
        // The buffer is overwritten on the next pass, so SQLite must copy it (TRANSIENT); the
        // literals around it outlive the statement and can be STATIC.
        sqlite3_bind_text(st, 3, conto, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, "Registrazione", -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 5, qint64(i) * 100);
        // A failed insert ends the process, since a round with missing rows would give a
        // meaningless time.
        if (sqlite3_step(st) != SQLITE_DONE) std::abort();
        ids += sqlite3_last_insert_rowid(s.lite);
        // A stepped statement must be reset before new values can be bound to it.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(s.lite, "COMMIT", nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(ids);
}

void writePg(Sides& s) {
    PQclear(PQexec(s.pg, "BEGIN"));
    // RETURNING brings the identity back in the same round trip, and is also why a good insert
    // reports PGRES_TUPLES_OK below rather than PGRES_COMMAND_OK.
    const QByteArray sql = numbered(kInsertSql) + " RETURNING Id";
    PQclear(PQprepare(s.pg, "ins", sql.constData(), 0, nullptr));
    qint64 ids = 0;
    for (int i = 0; i < kWrites; ++i) {
        const QByteArray num = QByteArray::number(i / 3), conto = "C" + QByteArray::number(i % 97),
                         importo = QByteArray::number(qint64(i) * 100);
        // These are bare pointers into the byte arrays above, which must live until PQexecPrepared
        // returns. Parameters and results travel as text.
        const char* values[5] = {num.constData(), "2024-01-01 00:00:00", conto.constData(), "Registrazione",
                                 importo.constData()};
        PGresult* r = PQexecPrepared(s.pg, "ins", 5, values, nullptr, nullptr, 0);
        if (PQresultStatus(r) != PGRES_TUPLES_OK) std::abort();
        ids += QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
        PQclear(r);
    }
    // A prepared statement lasts as long as the session, and this function runs once per round on
    // the same one: without this, the next PQprepare of "ins" would fail because the name is
    // taken.
    PQclear(PQexec(s.pg, "DEALLOCATE ins"));
    PQclear(PQexec(s.pg, "COMMIT"));
    benchmark::DoNotOptimize(ids);
}

// --- small reads ---------------------------------------------------------------

std::vector<qint64> keys() {
    // The fixed seed gives the same keys on every run of a build. Both bounds are included and
    // keys may repeat; the range expects identities 1 to 5000, as left by a single write into a
    // new table.
    std::mt19937 g(21);
    std::uniform_int_distribution<qint64> d(1, kWrites);
    std::vector<qint64> k(kReads);
    for (auto& x : k) x = d(g);
    return k;
}

void readLayer(Sides& s, const std::vector<qint64>& ks) {
    Amount total;
    qint64 chars = 0;
    const QString sql = QString::fromLatin1(kSelectSql);
    for (qint64 k : ks) {
        // The statement text is passed again for each key, so the cost of finding or preparing it
        // falls within the measured time, unlike in the client twins.
        db::Query q = s.c->query(sql, {k});
        if (q.next()) {
            chars += q.text(QStringLiteral("Conto")).size() + q.text(QStringLiteral("Descrizione")).size();
            total += q.amount(QStringLiteral("Importo"));
        }
    }
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(chars);
}

void readLite(Sides& s, const std::vector<qint64>& ks) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v3(s.lite, kSelectSql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr);
    qint64 total = 0, chars = 0;
    for (qint64 k : ks) {
        sqlite3_bind_int64(st, 1, k);
        if (sqlite3_step(st) == SQLITE_ROW) {
            // Text is decoded into a QString because the data layer returns one too; counting raw
            // bytes would spare the client side that work.
            chars += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                       sqlite3_column_bytes(st, 0))
                         .size() +
                     QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)),
                                       sqlite3_column_bytes(st, 1))
                         .size();
            total += sqlite3_column_int64(st, 2);
        }
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(chars);
}

void readPg(Sides& s, const std::vector<qint64>& ks) {
    const QByteArray sql = numbered(kSelectSql);
    PQclear(PQprepare(s.pg, "sel", sql.constData(), 0, nullptr));
    qint64 total = 0, chars = 0;
    for (qint64 k : ks) {
        const QByteArray key = QByteArray::number(k);
        const char* values[1] = {key.constData()};
        PGresult* r = PQexecPrepared(s.pg, "sel", 1, values, nullptr, nullptr, 0);
        // A key without a row adds nothing to the sums, as in the other two read functions.
        if (PQntuples(r) > 0) {
            chars +=
                QString::fromUtf8(PQgetvalue(r, 0, 0)).size() + QString::fromUtf8(PQgetvalue(r, 0, 1)).size();
            total += QByteArray(PQgetvalue(r, 0, 2)).toLongLong();
        }
        PQclear(r);
    }
    PQclear(PQexec(s.pg, "DEALLOCATE sel"));
    benchmark::DoNotOptimize(total);
    benchmark::DoNotOptimize(chars);
}

// Writes (each round into an empty table) or small reads (from the rows of one
// write), the client library's and the data layer's in turn.
void paired(benchmark::State& state, DbKind kind, bool writing) {
    // Declared before the Sides so that it is destroyed after it: the connections close before the
    // directory with the database file is removed.
    QTemporaryDir dir;
    Sides s;
    if (!open(kind, dir, s)) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return;
    }
    std::vector<qint64> ks;
    if (!writing) {
        writeLayer(s);
        // Refreshes the planner's statistics after the bulk insert, before any read is timed.
        if (kind == DbKind::Server) s.c->exec(QStringLiteral("ANALYZE BenchScritture"));
        ks = keys();
    }
    const bool file = kind == DbKind::File;
    for (auto _ : state) {
        std::vector<double> layer, client;
        for (int r = 0; r < kRounds; ++r) {
            // Clearing stays outside millis, so neither side is charged for it.
            if (writing) clearTable(s);
            client.push_back(millis([&] {
                if (writing)
                    file ? writeLite(s) : writePg(s);
                else
                    file ? readLite(s, ks) : readPg(s, ks);
            }));
            if (writing) clearTable(s);
            layer.push_back(millis([&] { writing ? writeLayer(s) : readLayer(s, ks); }));
        }
        state.counters["layer_ms"] = median(layer);
        state.counters["client_ms"] = median(client);
        // This is the ratio of the two medians, not the median of the ratios per round: 30 ms
        // against 20 ms gives 1.5.
        state.counters["ratio"] = median(layer) / median(client);
    }
}

// One iteration already holds all the rounds, so the figures to read are the counters; the
// library's own time also includes the clearing.
BENCHMARK_CAPTURE(paired, Write5000RowsSqlite, DbKind::File, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(paired, Write5000RowsPostgres, DbKind::Server, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(paired, SmallSelects2000Sqlite, DbKind::File, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(paired, SmallSelects2000Postgres, DbKind::Server, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
