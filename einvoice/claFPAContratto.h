#pragma once
// A contract reference of an electronic invoice: its tender code (CIG) and
// project code (CUP), either possibly empty.

#include "common/values/Collezione.h"

#include <QString>

class claFPAContratto : public ChiaveUnica {
  public:
    QString CIG;
    QString CUP;
};
