#pragma once
// How a failed assertion shows a text or a list of texts: the text between
// quotes, a list as its items joined by " | " between brackets (GoogleTest
// would otherwise print their bytes). One definition for every test program, so
// that test files compiled together never define it twice.

#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}
