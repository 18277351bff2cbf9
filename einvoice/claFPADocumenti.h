#pragma once
// The document bodies of an electronic invoice, in the order of the file; the
// first is Item(1). Keys "R00001", "R00002"...

#include "common/values/Collezione.h"
#include "einvoice/claFPADocumento.h"

class claFPADocumenti : public Collezione<claFPADocumento> {
  public:
    claFPADocumenti() : Collezione(u'R') {}
};
