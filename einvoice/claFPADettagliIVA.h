#pragma once
// The VAT summaries of an electronic invoice, in the order of the file. Keys
// "R00001", "R00002"...

#include "common/values/Collezione.h"
#include "einvoice/claFPADettaglioIVA.h"

class claFPADettagliIVA : public Collezione<claFPADettaglioIVA> {
  public:
    claFPADettagliIVA() : Collezione(u'R') {}
};
