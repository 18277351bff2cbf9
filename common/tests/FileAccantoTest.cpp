// A file written beside its destination: in place only when confirmed, the old
// file untouched otherwise, nothing left beside it either way.

#include "common/run/FileAccanto.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QByteArray contenutoFile(const QString& f) {
    QFile file(f);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(assente)");
}

}  // namespace

TEST(FileAccanto, OnlyAConfirmedWholeFileReplacesTheOldOneAndNothingIsLeftBeside) {
    QTemporaryDir dir;
    const QString dest = dir.filePath(QStringLiteral("vista.htm"));
    {
        QFile f(dest);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("un testo vecchio e più lungo del nuovo");
    }
    const struct {
        const char* caso;
        bool conferma;
        QByteArray atteso;
    } casi[] = {{"abbandonato", false, "un testo vecchio e più lungo del nuovo"},
                {"confermato", true, "nuovo"}};
    for (const auto& c : casi) {
        {
            FileAccanto f(dest);
            ASSERT_TRUE(f.apri()) << c.caso << ": " << f.errore().toStdString();
            ASSERT_TRUE(f.scrivi(QByteArray("nuo")));
            ASSERT_TRUE(f.scrivi("vo", 2));
            // Until confirmed, the destination is the old file.
            EXPECT_EQ(contenutoFile(dest), QByteArray("un testo vecchio e più lungo del nuovo")) << c.caso;
            if (c.conferma) {
                ASSERT_TRUE(f.conferma()) << f.errore().toStdString();
                EXPECT_EQ(QFile::permissions(dest) & (QFile::ReadGroup | QFile::ReadOther),
                          QFile::Permissions())
                    << c.caso;
            }
        }
        EXPECT_EQ(contenutoFile(dest), c.atteso) << c.caso;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("vista.htm")})
            << c.caso;
    }

    // A folder that is not there: the error, no file anywhere.
    FileAccanto manca(dir.filePath(QStringLiteral("manca/vista.htm")));
    EXPECT_FALSE(manca.apri());
    EXPECT_FALSE(manca.errore().isEmpty());
    EXPECT_FALSE(manca.conferma());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("manca/vista.htm"))));
}
