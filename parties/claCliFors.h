#pragma once
// A collection of light subjects (code, category, number, name, payment code and
// display name), loaded from CliFor in name order, for the subject lists.

#include "parties/claCliFor.h"

#include <QString>
#include <memory>
#include <vector>

class claCliFors {
  public:
    // Adds an empty subject under the key "N" + the running counter in five
    // digits ("N00001" for the first) and returns that key.
    QString AddNew();
    // Empties the collection and fills it with every subject, or with those whose
    // name is LIKE the pattern (the caller gives any wildcards; bound, never
    // pasted), ordered by name; each under "R" + its code in nine digits. A read
    // error shows "Errore: " and its text; the subjects read before stay.
    void Load(const QString& RagSoc = {}, db::Connection* cn = nullptr);
    void RemoveAll() { voci_.clear(); }
    int Count() const { return int(voci_.size()); }
    // By key or by position (from 1); throws std::out_of_range when absent.
    claCliFor& Item(const QString& chiave);
    claCliFor& Item(int indice);
    auto begin() const { return voci_.begin(); }
    auto end() const { return voci_.end(); }

  private:
    std::vector<std::unique_ptr<claCliFor>> voci_;
    qint16 contatore_ = 0;
};
