#pragma once
// The attachments of an electronic invoice, in the order they were added, each
// under its own key ("N00001" for the first AddNew).

#include "common/values/Collezione.h"
#include "einvoice/claFPAAllegato.h"

class claFPAAllegati : public Collezione<claFPAAllegato> {};
