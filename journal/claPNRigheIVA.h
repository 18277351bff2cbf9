#pragma once
// The VAT summary of a journal entry, keyed "R" + a running number in five
// digits in the order they were added; the number goes on after RemoveAll.

#include "common/values/Collezione.h"
#include "journal/claPNRigaIVA.h"

class claPNRigheIVA : public Collezione<claPNRigaIVA> {
  public:
    claPNRigheIVA() : Collezione(u'R') {}
};
