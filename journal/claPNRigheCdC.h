#pragma once
// The cost-centre shares of a journal entry, keyed "R" + a running number in five
// digits in the order they were added; the number goes on after RemoveAll.

#include "common/values/Collezione.h"
#include "journal/claPNRigaCdC.h"

class claPNRigheCdC : public Collezione<claPNRigaCdC> {
  public:
    claPNRigheCdC() : Collezione(u'R') {}
};
