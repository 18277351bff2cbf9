#pragma once
// The VAT summary of one VAT code in a journal entry (table PrimaNotaIVA).

#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QString>

class claPNRigaIVA : public ChiaveUnica {
  public:
    int Anno = 0;
    int NumReg = 0;
    QString CodIVA;
    Amount Aliquota;
    Amount Imponibile;
    Amount Imposta;
    Amount ImpostaSP;  // under split payment
    Amount Indetraibile;
    QString Descrizione;  // the VAT code's description, for the windows (not stored)
};
