// The small readers of a quick entry's cell values shared by the document's files:
// a Null cell reads as 0, empty text or a zero amount.
#pragma once

#include "common/grid/GridBuffer.h"
#include "common/values/Amount.h"

#include <QString>
#include <QVariant>

namespace ValoriRigaPN {

inline int intero(const QVariant& v) {
    return v.isNull() ? 0 : v.toInt();
}

inline bool flag(const QVariant& v) {
    return !v.isNull() && v.toInt() != 0;
}

// The trimmed text of a row's cell; a cell the row does not have reads as empty.
inline QString testo(const GridRow& r, const QString& k) {
    return r.hasCell(k) ? r.value(k).toString().trimmed() : QString();
}

inline Amount importo(const QVariant& v) {
    return GridBuffer::amountOf(v);
}

inline Amount importo(const GridRow& r, const QString& k) {
    return GridBuffer::amountOf(r.value(k));
}

}  // namespace ValoriRigaPN
