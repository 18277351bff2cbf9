#pragma once
// The attachments of an electronic invoice, in the order they were added, each
// under its own key.

#include "einvoice/claFPAAllegato.h"

#include <QString>
#include <memory>
#include <vector>

class claFPAAllegati {
  public:
    // Adds an empty attachment under the key "N" + the running counter in five
    // digits ("N00001" for the first) and returns that key.
    QString AddNew();
    int Count() const { return int(voci_.size()); }
    // By key, or by position (from 1); throws std::out_of_range when absent.
    claFPAAllegato& Item(const QString& chiave);
    claFPAAllegato& Item(int indice);
    void RemoveAll() { voci_.clear(); }
    auto begin() const { return voci_.begin(); }
    auto end() const { return voci_.end(); }

  private:
    std::vector<std::unique_ptr<claFPAAllegato>> voci_;
    int contatore_ = 0;
};
