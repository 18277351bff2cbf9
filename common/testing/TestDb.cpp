/*
 * Reads the test server's address from the environment and makes throwaway databases, either a
 * file in a temporary folder or a new database on that server. Creating and dropping go through a
 * short connection to the `postgres` database, since PostgreSQL refuses to drop the database a
 * session is connected to. A fixture keeps the options of its own database, and every connect()
 * opens a new connection from them.
 */
#include "common/testing/TestDb.h"

#include "common/run/Errors.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>

namespace testing_db {

bool underCi() {
    const QByteArray ci = qgetenv("CI").toLower();
    return ci == "true" || ci == "1";
}

std::optional<db::ConnectionOptions> pgServer() {
    const QString host = qEnvironmentVariable("SORVANE_PG_HOST");
    if (host.isEmpty()) return std::nullopt;
    db::ConnectionOptions o;
    o.kind = DbKind::Server;
    o.host = host;
    o.port = qEnvironmentVariableIntValue("SORVANE_PG_PORT");
    // An unset port and one that is not a number both read as 0.
    if (o.port == 0) o.port = 5432;
    o.user = qEnvironmentVariable("SORVANE_PG_USER", QStringLiteral("postgres"));
    o.password = qEnvironmentVariable("SORVANE_PG_PASSWORD");
    o.database = QStringLiteral("postgres");
    return o;
}

namespace {
std::unique_ptr<db::Connection> maintenance() {
    auto o = pgServer();
    if (!o) throw InfrastructureError(QStringLiteral("nessun server PostgreSQL di prova"));
    return db::Connection::open(*o);
}
}  // namespace

void createServerDatabase(const QString& name) {
    auto c = maintenance();
    // Process ids come round again, so an earlier run may have left this name behind.
    c->exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(Dialect::identifier(name)));
    c->exec(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE template0 ENCODING 'UTF8'")
                .arg(Dialect::identifier(name)));
}

void dropServerDatabase(const QString& name) {
    auto c = maintenance();
    c->exec(QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(Dialect::identifier(name)));
}

ScratchDb::ScratchDb(DbKind kind) : kind_(kind) {
    static QAtomicInt counter;
    if (kind == DbKind::File) {
        options_ = db::ConnectionOptions::sqlite(dir_.filePath(QStringLiteral("scratch.db")), true);
        available_ = dir_.isValid();
        return;
    }
    auto server = pgServer();
    // Here available_ stays false and the name empty, so the destructor drops nothing.
    if (!server) return;
    // The process id keeps parallel test programs apart, the counter the fixtures of one program.
    serverDbName_ = QStringLiteral("sorvane_test_%1_%2")
                        .arg(QCoreApplication::applicationPid())
                        .arg(counter.fetchAndAddRelaxed(1) + 1);
    createServerDatabase(serverDbName_);
    options_ = *server;
    options_.database = serverDbName_;
    available_ = true;
}

ScratchDb::~ScratchDb() {
    if (!serverDbName_.isEmpty()) {
        // An exception leaving a destructor would end the whole test program.
        try {
            dropServerDatabase(serverDbName_);
        } catch (...) {
        }
    }
}

std::unique_ptr<db::Connection> ScratchDb::connect() const {
    return db::Connection::open(options_);
}

}  // namespace testing_db

std::string PrintToString(DbKind k) {
    return testing_db::kindName(k);
}
