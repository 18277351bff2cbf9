#pragma once
// A VAT summary row of an electronic invoice: taxable amount, tax and when the
// tax is due ("S" = split payment: the body pays the VAT to the State).

#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QString>

class claFPADettaglioIVA : public ChiaveUnica {
  public:
    Amount ImponibileImporto;
    Amount Imposta;
    QString Esigibilita;
};
