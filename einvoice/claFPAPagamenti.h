#pragma once
// The payment details of an electronic invoice, in the order of the file. Keys
// "R00001", "R00002"...

#include "common/values/Collezione.h"
#include "einvoice/claFPAPagamento.h"

class claFPAPagamenti : public Collezione<claFPAPagamento> {
  public:
    claFPAPagamenti() : Collezione(u'R') {}
};
