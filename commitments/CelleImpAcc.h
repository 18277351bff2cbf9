#pragma once
// Pieces the commitment engines and windows share: the line break of their
// messages and an amount cell of a grid row.

#include "common/grid/GridBuffer.h"
#include "common/values/Amount.h"

#include <QString>

namespace celle_impacc {

// Ends each line of the messages shown to the user and of the logs.
inline const QString kCrLf = QStringLiteral("\r\n");

inline Amount importo(const GridRow& r, const QString& chiave) {
    return GridBuffer::amountOf(r.value(chiave));
}

}  // namespace celle_impacc
