#pragma once
// A reference to one commitment or assessment row that a document already uses:
// the row's key and the key of the journal entry that uses it.

#include "common/values/Collezione.h"

#include <QString>

class claIA : public ChiaveUnica {
  public:
    QString ImpAcc;  // "I" a commitment row, "A" an assessment row
    int Anno = 0;
    int NumReg = 0;
    int Progressivo = 0;
    int AnnoPN = 0;
    int NumRegPN = 0;
};
