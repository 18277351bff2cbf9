// The server's row read in place: the driver's handle of this Qt version gives
// the result (a newer driver that names it otherwise fails here), and the
// values read from it are those the server sent, row after row.

#include "common/db/RigaServer.h"
#include "common/testing/TestDb.h"

#include <gtest/gtest.h>
#include <QSqlQuery>

TEST(RigaServer, TheDriversRowIsReadInPlace) {
    SORVANE_REQUIRE_KIND(DbKind::Server);
    testing_db::ScratchDb db(DbKind::Server);
    ASSERT_TRUE(db.available());
    auto c = db.connect();
    QSqlQuery q(c->database());
    q.setForwardOnly(true);
    ASSERT_TRUE(q.exec(QStringLiteral(
        "SELECT CAST(N AS BIGINT), CAST(N AS SMALLINT), CAST('città ' || N AS VARCHAR(20)), "
        "CAST('x' AS CHAR(3)), DATE '2024-02-29' + N, TIMESTAMP '2024-03-01 10:00:00.25' + N * INTERVAL '1 "
        "day', CAST(NULL AS INTEGER), CAST(NULL AS DATE), CAST(N AS NUMERIC) / 2 FROM generate_series(1, "
        "3) AS S(N)")));
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(q.next());
        const db::server::Riga r = db::server::RigaDi(q);
        ASSERT_NE(r.risultato, nullptr) << "the driver no longer gives its result by this handle";
        qint64 v = -1;
        EXPECT_TRUE(db::server::Intero(r, 0, v));
        EXPECT_EQ(v, n);
        EXPECT_TRUE(db::server::Intero(r, 1, v));
        EXPECT_EQ(v, n);
        QString t;
        EXPECT_TRUE(db::server::Testo(r, 2, t));
        EXPECT_EQ(t, QStringLiteral("città %1").arg(n));
        EXPECT_TRUE(db::server::Testo(r, 3, t));
        EXPECT_EQ(t, QStringLiteral("x  "));
        QVariant d;
        EXPECT_TRUE(db::server::Data(r, 4, d));
        EXPECT_EQ(d, QVariant(QStringLiteral("2024-03-0%1").arg(n)));
        EXPECT_TRUE(db::server::Data(r, 5, d));
        EXPECT_EQ(d, QVariant(QStringLiteral("2024-03-0%1 10:00:00.25").arg(n + 1)));
        EXPECT_TRUE(db::server::Intero(r, 6, v));
        EXPECT_EQ(v, 0);
        EXPECT_TRUE(db::server::Data(r, 7, d));
        EXPECT_TRUE(d.isNull());
        EXPECT_EQ(d.typeId(), QMetaType::QString);
        // A column of another type is left to the driver.
        EXPECT_FALSE(db::server::Intero(r, 8, v));
        EXPECT_FALSE(db::server::Testo(r, 0, t));
        EXPECT_FALSE(db::server::Data(r, 2, d));
        EXPECT_FALSE(db::server::Intero(r, 9, v));
    }
    EXPECT_FALSE(q.next());
}
