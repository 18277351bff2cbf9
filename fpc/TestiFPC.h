#pragma once
// What the sources of the FPC import share in the texts they compose: the line
// break of their messages and a day as the messages write it.

#include <QDate>
#include <QString>

namespace TestiFPC {

inline const QString kCrLf = QStringLiteral("\r\n");

inline QString giorno(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace TestiFPC
