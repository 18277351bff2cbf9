#pragma once
// Pieces the registers' engines and windows share: the line break of their
// messages and an amount cell of a grid row.

#include "common/grid/GridBuffer.h"
#include "common/values/Amount.h"

#include <QString>

namespace valori_registri {

// Ends each line of the messages and lists of errors.
inline const QString kCRLF = QStringLiteral("\r\n");

// The amount of a cell, zero when the cell is empty.
inline Amount importo(const GridRow& r, const QString& colonna) {
    const QVariant v = r.value(colonna);
    return v.isNull() ? Amount() : v.value<Amount>();
}

}  // namespace valori_registri
