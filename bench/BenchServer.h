#pragma once
// The benchmarks' PostgreSQL server, from SORVANE_PG_HOST, SORVANE_PG_PORT,
// SORVANE_PG_USER and SORVANE_PG_PASSWORD: as data-layer options and as a
// connection of the client library.

#include "common/db/Db.h"
#include "common/run/RunState.h"
#include "updater/CreazioneDatabase.h"

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <optional>

namespace bench {

inline std::optional<db::ConnectionOptions> serverOptions() {
    const QString host = qEnvironmentVariable("SORVANE_PG_HOST");
    if (host.isEmpty()) return std::nullopt;
    return db::ConnectionOptions::postgres(
        host, qEnvironmentVariableIntValue("SORVANE_PG_PORT"),
        qEnvironmentVariable("SORVANE_PG_USER", QStringLiteral("postgres")),
        qEnvironmentVariable("SORVANE_PG_PASSWORD"), QStringLiteral("postgres"));
}

// Where a benchmark makes its entity database: a file in the folder, or a server
// database of that name (dropped first when it exists); nullopt when the server
// kind is asked for and no server is configured.
inline std::optional<db::ConnectionOptions> nuovoEnte(DbKind kind, const QString& cartella,
                                                      const QString& nomeServer) {
    if (kind == DbKind::File)
        return db::ConnectionOptions::sqlite(cartella + QStringLiteral("/Sorvane1.db"), true);
    auto o = serverOptions();
    if (!o) return std::nullopt;
    db::Connection::open(*o)->exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\"").arg(nomeServer));
    o->database = nomeServer;
    return o;
}

// An entity database made once per kind for the whole run, since making it takes
// long: `T` holds `dir` (a QTemporaryDir) and `opzioni`; the database is created,
// then `riempi(connection)` fills it. Null when the server kind is asked for and no
// server is configured.
template <class T, class Riempi>
T* entePerTipo(DbKind kind, const QString& nomeServer, Riempi riempi) {
    static T* file = nullptr;
    static T* server = nullptr;
    T*& e = kind == DbKind::File ? file : server;
    if (e) return e;
    auto* nuovo = new T;
    const auto opzioni = nuovoEnte(kind, nuovo->dir.path(), nomeServer);
    if (!opzioni) {
        delete nuovo;
        return nullptr;
    }
    nuovo->opzioni = *opzioni;
    CreazioneDatabase().Crea(TipoDatabase::Azienda, *opzioni);
    riempi(*db::Connection::open(*opzioni));
    e = nuovo;
    return e;
}

// The run with the entity of `opzioni` open on its connection of the benchmark's
// kind (argument 0) and `anno` as the current year; false, with the benchmark
// skipped, when that kind has no database (no server configured).
inline bool apriEnte(benchmark::State& state, const db::ConnectionOptions* opzioni, int anno) {
    if (!opzioni) {
        state.SkipWithError("no PostgreSQL server (SORVANE_PG_HOST)");
        return false;
    }
    RunState& r = Globale::Run();
    if (!r.cnAzienda || r.cnAzienda->kind() != DbKind(state.range(0)))
        r.cnAzienda = db::Connection::open(*opzioni);
    r.AnnoCorrente = anno;
    return true;
}

// A table Numeri of the whole numbers 0 .. n - 1, to fill a table with one
// statement; the caller drops it once done.
inline void tabellaNumeri(db::Connection& c, int n) {
    c.exec(QStringLiteral("CREATE TABLE Numeri (i INTEGER PRIMARY KEY)"));
    c.exec(QStringLiteral("INSERT INTO Numeri (i) WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 "
                          "FROM n WHERE i < %1) SELECT i FROM n")
               .arg(n - 1));
}

// A client-library connection to the same database, or nullptr.
inline PGconn* clientConnection() {
    const auto o = serverOptions();
    if (!o) return nullptr;
    const char* keys[] = {"host", "port", "user", "password", "dbname", nullptr};
    const QByteArray host = o->host.toUtf8(), port = QByteArray::number(o->port), user = o->user.toUtf8(),
                     password = o->password.toUtf8(), database = o->database.toUtf8();
    const char* values[] = {host.constData(),     port.constData(),     user.constData(),
                            password.constData(), database.constData(), nullptr};
    PGconn* c = PQconnectdbParams(keys, values, 0);
    if (PQstatus(c) != CONNECTION_OK) {
        PQfinish(c);
        return nullptr;
    }
    return c;
}

}  // namespace bench
