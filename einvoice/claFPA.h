#pragma once
// One electronic invoice being handled: its identifier (the name of its file
// without folder and extension) and, for a received one, its record.

#include "einvoice/claFPAPAssiva.h"

#include <QString>

class claFPA {
  public:
    QString IDFatturaPA;
    // An entry already holds the identifier in another letter case: the new entry
    // stores it followed by "_".
    bool FlIDFatturaEsistente = false;
    claFPAPAssiva FatturaPA_Passiva;
};
