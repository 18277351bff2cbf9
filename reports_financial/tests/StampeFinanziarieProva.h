#pragma once
// What the tests of the financial prints share: amounts from cents, a financial
// account by its parts, and the lookup of a line in a print's text.

#include "common/values/Amount.h"

#include <QString>
#include <QStringList>

inline Amount E(qint64 cents) {
    return Amount::fromCents(cents);
}

// A financial account: its type ("E" or "U") and its four levels.
struct Conto {
    QString Tipo;
    int Titolo, Categoria, Capitolo, Voce;
};

// The index of the first line containing the text; -1 when none does.
inline qsizetype riga(const QStringList& righe, const QString& testo) {
    for (qsizetype i = 0; i < righe.size(); ++i)
        if (righe[i].contains(testo)) return i;
    return -1;
}

// The first line that starts with the text once its blanks are simplified, simplified;
// empty when none does.
inline QString trovaRiga(const QStringList& righe, const QString& inizio) {
    for (const QString& r : righe)
        if (r.simplified().startsWith(inizio)) return r.simplified();
    return {};
}
