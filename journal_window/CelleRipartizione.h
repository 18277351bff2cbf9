#pragma once
// Reading the cells of the allocation bands: empty cells count as blank text,
// 0 or a zero amount, as the tabs' rules read them.

#include "common/grid/GridBuffer.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QString>

namespace CellePN {

// A value as text, without the blanks around it.
inline QString testo(const QVariant& v) {
    return v.toString().trimmed();
}
inline QString testo(const GridRow& r, const QString& k) {
    return testo(r.value(k));
}
inline int intero(const GridRow& r, const QString& k) {
    return r.value(k).toInt();
}
inline bool vuota(const GridRow& r, const QString& k) {
    const QVariant v = r.value(k);
    return v.isNull() || v.toString().trimmed().isEmpty();
}
inline Amount importo(const GridRow& r, const QString& k) {
    return GridBuffer::amountOf(r.value(k));
}
inline bool flag(const GridRow& r, const QString& k) {
    return r.value(k).toBool();
}
// The leading number of a text, as a document number typed or shown with a
// mark ("125 (I)" is 125; "Imp. (1)", "Multiplo" and "" are 0).
inline int numero(const QString& t) {
    const QString s = t.trimmed();
    qsizetype n = 0;
    while (n < s.size() && s.at(n).isDigit()) ++n;
    return n == 0 ? 0 : s.left(n).toInt();
}
inline int numero(const GridRow& r, const QString& k) {
    return numero(r.value(k).toString());
}
// A date as the date checks and the search window take it ("dd/MM/yyyy").
inline QString data(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}
inline QString data(const GridRow& r, const QString& k) {
    return data(r.value(k).toDate());
}

}  // namespace CellePN
