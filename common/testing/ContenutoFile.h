#pragma once
// The bytes of a file as the tests and their servers read it back: empty when it
// cannot be opened (missing, or not readable), so a check on them fails plainly.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testing_file {

inline QByteArray contenuto(const QString& percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace testing_file
