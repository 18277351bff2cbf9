#pragma once
// The lines of an electronic invoice, in the order of the file.

#include "common/values/Collezione.h"
#include "einvoice/claFPADettaglio.h"

class claFPADettagli : public Collezione<claFPADettaglio> {};
