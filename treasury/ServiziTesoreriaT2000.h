#pragma once
// The treasury services of the program: the fixed-width export of one payment
// or collection order for the orders windows and the quick entry, and the XML
// order flows left half done, finished at the start of the program.

#include "common/run/ServiziSottosistemi.h"

class ServiziTesoreriaT2000 : public ServiziTesoreria {
  public:
    std::optional<QString> TrovaNomeFile(const QString& proposto) override;
    bool AggiungiMandato(const QString& file, int Serie, int NumReg, int Distinta) override;
    bool AggiungiReversale(const QString& file, int Serie, int NumReg, int Distinta, bool NoMsg) override;
    void RiprendiFlussiOI() override;
};

// Registers the treasury services.
void RegistraServiziTesoreria();
