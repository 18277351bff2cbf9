#pragma once
// The payment references of a journal entry, keyed "R" + a running number in five
// digits in the order they were added; the number goes on after RemoveAll.

#include "common/values/Collezione.h"
#include "journal/claPNRigaRif.h"

class claPNRigheRif : public Collezione<claPNRigaRif> {
  public:
    claPNRigheRif() : Collezione(u'R') {}
};
