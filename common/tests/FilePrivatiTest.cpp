/*
 * Checks that database copies and new files come out whole and open to their owner alone, and that
 * creating something refuses a path already taken. The first test copies a database while its rows
 * are still in the write-ahead log, then verifies the copy and a truncated half of it. The second
 * makes folders and files in a scratch directory and reads back their permissions and contents.
 */
#include "common/db/Db.h"
#include "common/run/Errors.h"
#include "common/run/FilePrivati.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Compared by equality, so one extra group or other bit fails. On Unix, Qt reports the owner's
// rights also as those of the current user, which is why both sets are here.
const auto kFile = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;

TEST(FilePrivati, CopyOfADatabaseHoldsTheRowsStillInTheLogAndIsPrivate) {
    QTemporaryDir d;
    const QString db = d.filePath(QStringLiteral("Sorvane1.db"));
    auto c = db::Connection::open(db::ConnectionOptions::sqlite(db, true));
    EXPECT_EQ(QFileInfo(db).permissions(), kFile);
    // The writer stays open and never checkpoints: every committed row is in the log.
    c->query(QStringLiteral("PRAGMA wal_autocheckpoint = 0")).next();
    c->exec(QStringLiteral("CREATE TABLE Righe (N INTEGER)"));
    {
        db::Transaction t(*c);
        for (int i = 0; i < 500; ++i) c->exec(QStringLiteral("INSERT INTO Righe VALUES (?)"), {i});
        t.commit();
    }
    // Without this the test would prove little: with an empty log, copying the main file alone
    // would be enough.
    ASSERT_GT(QFileInfo(db + QStringLiteral("-wal")).size(), 0);

    const QString copia = d.filePath(QStringLiteral("Backup-Sorvane1.db"));
    FilePrivati::CopiaDatabase(db, copia);
    EXPECT_EQ(QFileInfo(copia).permissions(), kFile);
    EXPECT_TRUE(FilePrivati::VerificaDatabase(copia));
    {
        auto b = db::Connection::open(db::ConnectionOptions::sqlite(copia));
        // The writer is still open, and the copy already has all 500 rows.
        EXPECT_EQ(b->scalarInt(QStringLiteral("SELECT COUNT(*) FROM Righe")), 500);
    }
    // Never over something already there.
    EXPECT_THROW(FilePrivati::CopiaDatabase(db, copia), InfrastructureError);

    // A file that is not a whole database does not pass the check.
    const QString rotto = d.filePath(QStringLiteral("rotto.db"));
    {
        QFile f(copia), g(rotto);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly) && g.open(QIODevice::WriteOnly));
        // The half kept is the valid beginning of a good database, so only its missing end can
        // give it away.
        g.write(f.read(f.size() / 2));
    }
    QString motivo;
    EXPECT_FALSE(FilePrivati::VerificaDatabase(rotto, &motivo));
    EXPECT_FALSE(motivo.isEmpty());
}

TEST(FilePrivati, NewFoldersAndFilesRefuseWhatIsAlreadyThere) {
    QTemporaryDir d;
    // Both levels are missing, and each one created must be private, not just the last.
    FilePrivati::CreaCartella(d.filePath(QStringLiteral("a/b")));
    for (const char* c : {"a", "a/b"})
        EXPECT_EQ(QFileInfo(d.filePath(QString::fromLatin1(c))).permissions(),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                      QFile::WriteUser | QFile::ExeUser);
    // A link planted where a file is to be made is never followed.
    const QString bersaglio = d.filePath(QStringLiteral("bersaglio"));
    QFile(bersaglio).open(QIODevice::WriteOnly);
    ASSERT_TRUE(QFile::link(bersaglio, d.filePath(QStringLiteral("link"))));
    EXPECT_THROW(FilePrivati::CreaFileVuoto(d.filePath(QStringLiteral("link"))), InfrastructureError);
    EXPECT_FALSE(FilePrivati::RendiPrivato(d.filePath(QStringLiteral("link"))));
    // Two temporary folders of the same name never coincide.
    const QString t1 = FilePrivati::CreaCartellaTemporanea(d.path(), QStringLiteral("Sorvane-"));
    const QString t2 = FilePrivati::CreaCartellaTemporanea(d.path(), QStringLiteral("Sorvane-"));
    EXPECT_NE(t1, t2);
    EXPECT_TRUE(QFileInfo(t1).isDir() && QFileInfo(t2).isDir());

    FilePrivati::ScriviFile(d.filePath(QStringLiteral("f.txt")), "uno");
    // The second write replaces the first completely, and the file must still be private
    // afterwards.
    FilePrivati::ScriviFile(d.filePath(QStringLiteral("f.txt")), "due");
    QFile f(d.filePath(QStringLiteral("f.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("due"));
    EXPECT_EQ(f.permissions(), kFile);
    EXPECT_FALSE(QFileInfo::exists(d.filePath(QStringLiteral("f.txt.nuovo"))));
}

}  // namespace
