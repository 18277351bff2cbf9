#pragma once
// The rows of an assessment header, as a collection; nothing fills it: rows are
// read one by one through claAccRiga.

#include "common/values/Collezione.h"

class claAccRiga;

class claAccRighe : public Collezione<claAccRiga> {};
