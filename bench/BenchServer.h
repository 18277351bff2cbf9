#pragma once
// The benchmarks' PostgreSQL server, from SORVANE_PG_HOST, SORVANE_PG_PORT,
// SORVANE_PG_USER and SORVANE_PG_PASSWORD: as data-layer options and as a
// connection of the client library.

#include "common/db/Db.h"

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
