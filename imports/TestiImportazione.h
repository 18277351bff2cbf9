#pragma once
// What the invoice and residue imports share: the line break of their messages,
// a text cut to the width of the column it is written to, and the VAT of an
// amount at a rate.

#include "common/db/Catalogo.h"
#include "common/values/Amount.h"

#include <QString>

namespace TestiImportazione {

inline const QString kCrLf = QStringLiteral("\r\n");

// The width of a text column (0: not known, not cut).
inline int larghezza(const QString& tabella, const QString& colonna) {
    const Catalogo::Colonna* c = Catalogo::column(tabella, colonna);
    return c && c->type == FieldType::Text ? c->size : 0;
}

inline QString taglia(const QString& tabella, const QString& colonna, const QString& testo) {
    const int n = larghezza(tabella, colonna);
    return n > 0 && testo.size() > n ? testo.left(n) : testo;
}

// The VAT of an amount at a rate, to the cent.
inline Amount iva(const Amount& imponibile, const Amount& aliquota) {
    return imponibile.mulDiv(aliquota, Amount::fromUnits(100), Rounding::HalfAwayFromZero)
        .rounded(2, Rounding::HalfAwayFromZero);
}

}  // namespace TestiImportazione
