#pragma once
// Tagged settings texts: small values kept together in one text column, each
// preceded by its tag in angle brackets and without closing tags, as in
// "<Utente>admin<Porta>21". A value ends at the next "<"; tags match exactly and
// the first occurrence counts. A tag may be given bare ("Porta") or with its
// brackets ("<Porta>").

#include <QString>

namespace Condivisa {

// Reads the value of a tag into valore; false when the tag is absent (valore then
// keeps what it had, or is emptied when completo). With completo the value ends at
// the closing tag "</name>" instead of the next "<", so it may hold "<".
bool LeggiTag(const QString& testo, const QString& tag, QString& valore, bool completo = false);

// Writes the value (trimmed) of a tag in place: replaces the old value, keeping
// what follows from the next tag on, or appends the tag and value to the trimmed
// text when the tag is absent.
bool ScriviTag(QString& testo, const QString& tag, const QString& valore);

}  // namespace Condivisa
