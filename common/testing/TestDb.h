#pragma once
// Database fixtures for tests of both kinds.
//
// The file kind works anywhere. The server kind needs a PostgreSQL server; its
// address comes from SORVANE_PG_HOST, SORVANE_PG_PORT, SORVANE_PG_USER and
// SORVANE_PG_PASSWORD (scripts/pg-test-cluster.sh starts one and prints them).
// Without a server such a test skips, except under CI (CI=true), where it fails.

#include "common/db/Db.h"

#include <gtest/gtest.h>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace testing_db {

// The server's address from the environment, or nullopt.
std::optional<db::ConnectionOptions> pgServer();
bool underCi();

// A throwaway database: a file in a temporary folder, or a new database on the
// server (dropped when the fixture ends).
class ScratchDb {
  public:
    explicit ScratchDb(DbKind kind);
    ~ScratchDb();
    bool available() const { return available_; }
    // Options to open (more) connections to the scratch database.
    db::ConnectionOptions options() const { return options_; }
    std::unique_ptr<db::Connection> connect() const;
    QString folder() const { return dir_.path(); }

  private:
    DbKind kind_;
    bool available_ = false;
    QTemporaryDir dir_;
    db::ConnectionOptions options_;
    QString serverDbName_;
};

// Creates and drops a database of the given name on the test server.
void createServerDatabase(const QString& name);
void dropServerDatabase(const QString& name);

inline const char* kindName(DbKind k) {
    return k == DbKind::File ? "SQLite" : "PostgreSQL";
}

}  // namespace testing_db

// In a test: skip (or, under CI, fail) when the kind is not available here.
#define SORVANE_REQUIRE_KIND(kind)                                                                   \
    do {                                                                                             \
        if ((kind) == DbKind::Server && !::testing_db::pgServer()) {                                 \
            if (::testing_db::underCi()) FAIL() << "PostgreSQL test server not configured under CI"; \
            GTEST_SKIP() << "no PostgreSQL test server (set SORVANE_PG_HOST/PORT/USER/PASSWORD)";    \
        }                                                                                            \
    } while (0)

// Parameterise a test over both kinds: INSTANTIATE_TEST_SUITE_P(Kinds, Suite, SORVANE_BOTH_KINDS, ...)
#define SORVANE_BOTH_KINDS ::testing::Values(DbKind::File, DbKind::Server)
std::string PrintToString(DbKind k);
struct KindName {
    std::string operator()(const ::testing::TestParamInfo<DbKind>& i) const {
        return i.param == DbKind::File ? "SQLite" : "PostgreSQL";
    }
};
