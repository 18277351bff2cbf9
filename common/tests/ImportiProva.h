#pragma once
// Amounts written as the user types them (Italian format), for the tests' data.

#include "common/values/Amount.h"

#include <QString>

inline Amount eur(const char* it) {
    return *Amount::parseIt(QString::fromLatin1(it));
}
