#pragma once
// A payment reference of a journal entry (table PrimaNotaRigheRif): an earlier
// entry that this entry pays, in the economic-only edition.

#include "common/values/Amount.h"
#include "common/values/Collezione.h"

class claPNRigaRif : public ChiaveUnica {
  public:
    int Anno = 0;
    int NumReg = 0;
    int Riga = 0;
    int CliFor = 0;
    Amount Importo;
    int AnnoPN = 0;
    // The entry paid; -1 stands for this entry itself, stored with the number the
    // entry receives when it is saved.
    int NumRegPN = 0;
};
