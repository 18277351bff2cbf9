#pragma once
// The line end of the quick entry's messages: CR LF, as the user's lists of
// problems are shown and copied.

#include <QString>

inline const QString kCRLF = QStringLiteral("\r\n");
