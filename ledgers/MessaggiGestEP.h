#pragma once
// What the balances engine's messages are made of: the line break between their
// lines and the text of a failed operation.

#include <QString>
#include <exception>

inline const QString kFineRiga = QStringLiteral("\r\n");

inline QString testoErrore(const std::exception& e) {
    return QStringLiteral("Si è verificato un errore: ") + QString::fromUtf8(e.what());
}
