#pragma once
// Files of the tests, written and read whole.

#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace prova {

// Writes the bytes as the whole file, making its folder first.
inline void scriviFile(const QString& file, const QByteArray& dati) {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dati);
}

// The file's bytes; empty when it cannot be read.
inline QByteArray leggiFile(const QString& file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace prova
