#pragma once
// The rows of a commitment header, as a collection; nothing fills it: rows are
// read one by one through claImpRiga.

#include "common/values/Collezione.h"

class claImpRiga;

class claImpRighe : public Collezione<claImpRiga> {};
