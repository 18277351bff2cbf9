#pragma once
// The fields of one fixed-width layout, keyed by name and kept in the order they
// were added, which is their order in the record.

#include "treasury/claT2000Campo.h"

#include <QHash>
#include <QString>
#include <vector>

class claT2000Campi {
  public:
    // Appends a field starting at its zeros (numeric) or blanks (alphanumeric); the
    // reference holds until the next field is added.
    claT2000Campo& AddNew(const QString& ID, int Lun, int Tipo, int Dec = 0);
    // By name, or by 1-based position. A name or position that is not there raises std::out_of_range.
    claT2000Campo& Item(const QString& ID);
    claT2000Campo& Item(int posizione);
    const claT2000Campo& Item(const QString& ID) const;
    bool Contiene(const QString& ID) const { return indice_.contains(ID); }
    int Count() const { return int(campi_.size()); }
    void Delete(const QString& ID);
    void Delete(int posizione);
    void RemoveAll();
    // Every field back to its starting text.
    void ClearAll();
    // The total of the lengths: 400 for every layout of the export.
    int Lunghezza() const;

    auto begin() { return campi_.begin(); }
    auto end() { return campi_.end(); }
    auto begin() const { return campi_.begin(); }
    auto end() const { return campi_.end(); }

  private:
    void reindicizza();
    std::vector<claT2000Campo> campi_;
    QHash<QString, int> indice_;
};
