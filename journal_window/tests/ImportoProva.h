#pragma once
// An amount written in a test as its text ("1220", "13.2", "-100").

#include "common/values/Amount.h"

#include <QString>

namespace prova {

inline Amount importo(const char* t) {
    return *Amount::parseC(QString::fromLatin1(t));
}

}  // namespace prova
