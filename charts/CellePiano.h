#pragma once
// Cell values and column names of the chart and causal windows' grids, read as
// those windows check them.

#include <QLatin1String>
#include <QString>
#include <QVariant>

namespace celle_piano {

inline bool vuoto(const QVariant& v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Whether a column key names the column `b` (the keys are matched ignoring case).
inline bool stessaColonna(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// A column key written as a C string.
inline QString chiave(const char* s) {
    return QString::fromLatin1(s);
}

}  // namespace celle_piano
