#pragma once
// The financial links of a journal entry, keyed "R" + a running number in five
// digits in the order they were added; the number goes on after RemoveAll.

#include "common/values/Collezione.h"
#include "journal/claPNRigaF.h"

class claPNRigheF : public Collezione<claPNRigaF> {
  public:
    claPNRigheF() : Collezione(u'R') {}
};
