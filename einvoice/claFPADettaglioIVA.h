#pragma once
// A VAT summary row of an electronic invoice: rate or nature, taxable amount,
// tax, the legal reference of an exemption and when the tax is due ("S" = split
// payment: the body pays the VAT to the State).

#include "common/values/Amount.h"
#include "common/values/Collezione.h"

#include <QString>

class claFPADettaglioIVA : public ChiaveUnica {
  public:
    Amount AliquotaIVA;  // percent
    QString Natura;      // "N1" ... "N7", "N2.1" ... "N6.9" when the rate is 0
    Amount ImponibileImporto;
    Amount Imposta;
    QString RiferimentoNormativo;
    QString Esigibilita;  // "I" immediate, "D" deferred, "S" split payment
};
