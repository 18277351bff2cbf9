#pragma once
// The financial links of a journal entry, keyed "R" + a running number in five
// digits in the order they were added.

#include "common/values/Collezione.h"
#include "journal/claPNRigaF.h"

class claPNRigheF : public Collezione<claPNRigaF> {
  public:
    // A new empty item; gives its key.
    QString AddNew();
    void RemoveAll() { svuota(); }

  private:
    int contatore_ = 0;
};
