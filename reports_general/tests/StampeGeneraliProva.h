#pragma once
// What the tests of the general prints share: amounts from cents, whole euros or
// a text, and a desktop that records the files it is handed.

#include "common/run/Seams.h"
#include "common/testing/FileDiProva.h"
#include "common/values/Amount.h"

#include <QString>
#include <QStringList>
#include <QVariant>

inline Amount E(qint64 cents) {
    return Amount::fromCents(cents);
}

inline Amount Euro(qint64 euro) {
    return Amount::fromCents(euro * 100);
}

// An amount written with a dot ("1234.56").
inline Amount euro(const char* testo) {
    return *Amount::parseC(QString::fromLatin1(testo));
}

// The same amount as a value to bind or compare with.
inline QVariant importo(const char* testo) {
    return QVariant::fromValue(euro(testo));
}
