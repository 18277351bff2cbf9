#pragma once
// A collection of light subjects (code, category, number, name, payment code and
// display name), loaded from CliFor in name order, for the subject lists.

#include "common/values/Collezione.h"
#include "parties/claCliFor.h"

class claCliFors : public Collezione<claCliFor> {
  public:
    // Empties the collection and fills it with every subject, or with those whose
    // name is LIKE the pattern (the caller gives any wildcards; bound, never
    // pasted), ordered by name; each under "R" + its code in nine digits. A read
    // error shows "Errore: " and its text; the subjects read before stay.
    void Load(const QString& RagSoc = {}, db::Connection* cn = nullptr);
};
