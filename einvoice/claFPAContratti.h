#pragma once
// The linked documents of an electronic invoice (orders, contracts, linked
// invoices), in the order of the file. Keys "R00001", "R00002"...

#include "common/values/Collezione.h"
#include "einvoice/claFPAContratto.h"

class claFPAContratti : public Collezione<claFPAContratto> {
  public:
    claFPAContratti() : Collezione(u'R') {}
};
