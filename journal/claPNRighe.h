#pragma once
// The account rows of a journal entry, keyed "R" + a running number in five
// digits in the order they were added; the number goes on after RemoveAll.

#include "common/values/Collezione.h"
#include "journal/claPNRiga.h"

class claPNRighe : public Collezione<claPNRiga> {
  public:
    claPNRighe() : Collezione(u'R') {}
};
