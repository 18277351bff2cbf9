#pragma once
// The line end of the texts the VAT subsystem composes (messages, explanations of
// an exclusion) and of the records of the files it writes: CR LF.

#include <QString>

inline const QString kCrLf = QStringLiteral("\r\n");
