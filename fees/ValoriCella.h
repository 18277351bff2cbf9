#pragma once
// The values of a cell of the fee work sets (imported files' rows held in
// memory as QVariant): empty and Null read as 0, false, an invalid date.

#include "common/db/Db.h"
#include "common/values/Amount.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace ValoriCella {

inline bool nullo(const QVariant& v) {
    return !v.isValid() || v.isNull();
}
inline Amount importo(const QVariant& v) {
    return nullo(v) ? Amount() : db::Query::amountFrom(v);
}
inline qint64 intero(const QVariant& v) {
    return nullo(v) ? 0 : db::Query::integerFrom(v);
}
inline bool flag(const QVariant& v) {
    return !nullo(v) && (v.typeId() == QMetaType::Bool ? v.toBool() : db::Query::integerFrom(v) != 0);
}
inline QDate data(const QVariant& v) {
    if (nullo(v)) return {};
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

}  // namespace ValoriCella
