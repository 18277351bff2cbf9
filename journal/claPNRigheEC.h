#pragma once
// The due-date rows of a journal entry, keyed "R" + a running number in five
// digits in the order they were added; the number goes on after RemoveAll.

#include "common/values/Collezione.h"
#include "journal/claPNRigaEC.h"

class claPNRigheEC : public Collezione<claPNRigaEC> {
  public:
    claPNRigheEC() : Collezione(u'R') {}
};
