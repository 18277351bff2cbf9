#pragma once
// The attachments of an electronic invoice (or any list of files), in the order
// they were added, each under the counter alone in five digits: "00001" for the
// first AddNew.

#include "common/values/Collezione.h"
#include "einvoice/claFPAAllegato.h"

class claFPAAllegati : public Collezione<claFPAAllegato> {
  public:
    claFPAAllegati() : Collezione(QChar()) {}
};
