#pragma once
// The VAT summary rows of an electronic invoice, in the order of the file.

#include "common/values/Collezione.h"
#include "einvoice/claFPADettaglioIVA.h"

class claFPADettagliIVA : public Collezione<claFPADettaglioIVA> {};
