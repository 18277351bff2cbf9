#pragma once
// One cost-centre share of a commitment row (table ImpegniRigheCdC): the centre
// on its three levels and the amount.

#include "common/values/Amount.h"
#include "common/values/Collezione.h"

class claImpRigaCdC : public ChiaveUnica {
  public:
    int CodCdC1 = 0;
    int CodCdC2 = 0;
    int CodCdC3 = 0;
    Amount Importo;

    void Clear() {
        CodCdC1 = CodCdC2 = CodCdC3 = 0;
        Importo = Amount();
    }
};
