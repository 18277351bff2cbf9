#pragma once
// The text of a grid cell or field value of the e-invoice windows: empty for a
// null or missing value.

#include <QString>
#include <QVariant>

inline QString TestoCella(const QVariant& v) {
    return v.isNull() || !v.isValid() ? QString() : v.toString();
}
