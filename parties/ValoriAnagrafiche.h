#pragma once
// How the subjects' records write their texts alike.

#include <QString>
#include <QVariant>

namespace valori_anagrafiche {

// A text, or Null when it is empty.
inline QVariant nullSeVuoto(const QString& t) {
    return t.isEmpty() ? QVariant() : QVariant(t);
}

}  // namespace valori_anagrafiche
