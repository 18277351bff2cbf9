#pragma once
// Reading the fields of the ledger viewer and of the due-date register: the date
// a date field holds (none when it holds none) and a value as a whole number (0
// when Null).

#include "common/widgets/ucoData.h"

#include <QDate>
#include <QVariant>

inline QDate dataDi(const ucoData* d) {
    const QVariant v = d->Value();
    return v.isValid() ? v.toDate() : QDate();
}

inline int intero(const QVariant& v) {
    return v.isNull() ? 0 : v.toInt();
}
