#pragma once
// The financial links of a journal entry, keyed "R" + a running number in five
// digits in the order they were added.

#include "journal/claPNRigaF.h"

#include <QString>
#include <memory>
#include <vector>

class claPNRigheF {
  public:
    // A new empty item; gives its key.
    QString AddNew();
    // By key or by position (1-based); throws std::out_of_range when absent.
    claPNRigaF& Item(const QString& chiave);
    claPNRigaF& Item(int indice);
    const claPNRigaF& Item(int indice) const;
    int Count() const { return int(voci_.size()); }
    void RemoveAll() { voci_.clear(); }

    auto begin() const { return voci_.begin(); }
    auto end() const { return voci_.end(); }

  private:
    std::vector<std::unique_ptr<claPNRigaF>> voci_;
    int contatore_ = 0;
};
