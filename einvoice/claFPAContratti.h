#pragma once
// The contract references of an electronic invoice, in the order of the file.

#include "common/values/Collezione.h"
#include "einvoice/claFPAContratto.h"

class claFPAContratti : public Collezione<claFPAContratto> {};
