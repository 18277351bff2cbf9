#pragma once
// The files a test sets up: written whole, their folder made first; the test
// stops where one cannot be written.

#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace comms_prova {

inline void scriviFile(const QString& file, const QByteArray& dati) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

}  // namespace comms_prova
