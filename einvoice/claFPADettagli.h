#pragma once
// The lines of an electronic invoice, in the order of the file. Keys "R00001",
// "R00002"...

#include "common/values/Collezione.h"
#include "einvoice/claFPADettaglio.h"

class claFPADettagli : public Collezione<claFPADettaglio> {
  public:
    claFPADettagli() : Collezione(u'R') {}
};
