#pragma once
// Values of a document engine's rows buffer compared and stored by their
// column's kind; shared by the document engines (DocumentoRighe).

#include "common/db/Catalogo.h"
#include "common/grid/GridBuffer.h"

#include <QStringList>
#include <QVariant>

namespace valori_documento {

// The row table's columns as the catalogue has them, then the buffer's key.
inline QStringList colonneRighe(const QString& tabellaRighe, const QString& chiave) {
    QStringList c;
    if (const Catalogo::Tabella* t = Catalogo::table(tabellaRighe))
        for (const Catalogo::Colonna& k : t->columns) c << k.name;
    c << chiave;
    return c;
}

// A value of the rows buffer in its column's stored form: amounts as Amount,
// dates as dates, an empty value as none.
inline QVariant memorizzato(const QString& tabella, const QString& colonna, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    const Catalogo::Colonna* c = Catalogo::column(tabella, colonna);
    if (c && c->isAmount()) return QVariant::fromValue(GridBuffer::amountOf(v));
    if (c && c->isDate()) return QVariant(v.toDate());
    return v;
}

inline bool uguali(const QVariant& a, const QVariant& b) {
    if (a.typeId() == qMetaTypeId<Amount>() || b.typeId() == qMetaTypeId<Amount>())
        return a.isValid() == b.isValid() && GridBuffer::amountOf(a) == GridBuffer::amountOf(b);
    return GridBuffer::sameValue(a, b);
}

inline bool vuoto(const QVariant& v) {
    return v.isNull() || v.toString().trimmed().isEmpty();
}

inline int intero(const QVariant& v) {
    return v.isNull() ? 0 : v.toInt();
}

inline QVariant seNonZero(int v) {
    return v != 0 ? QVariant(v) : QVariant();
}

}  // namespace valori_documento
