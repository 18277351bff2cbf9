#pragma once
// The line break between the lines of the messages the entry window builds.

#include <QString>

inline const QString kCRLF = QStringLiteral("\r\n");
