#pragma once
// A cost-centre share of an economic account in a journal entry (table
// PrimaNotaCdC).

#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QString>

class claPNRigaCdC : public ChiaveUnica {
  public:
    int Anno = 0;
    int NumReg = 0;
    int Riga = 0;
    int Mastro = 0, Conto = 0, Partita = 0;
    int CodCdR = 0;  // kept when the year manages responsibility centres
    int CodUPB = 0;  // ... base budget units
    int CodFO = 0;   // ... function-objectives
    int CodCdC1 = 0, CodCdC2 = 0, CodCdC3 = 0;
    Amount Importo;
    QString Segno;  // "D" or "A"
};
