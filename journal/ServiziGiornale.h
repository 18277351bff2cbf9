#pragma once
// The journal engine's services to the commitment records: the settled amounts
// of the financial links and the replacement of a party in an entry.

#include "common/run/ServiziSottosistemi.h"

// The journal engine's services to the commitment records.
class ServiziGiornale : public ServiziPrimaNota {
  public:
    void CalcolaImportoSaldato(RigaFinCollegata& riga) override;
    void AggiornaImportoSaldato(const RigaFinCollegata& riga) override;
    bool ModificaPnCliFor(int NumReg, int Riga, int CliForVecchio, int CliForNuovo, bool MantieniTransazione,
                          const QString& Tipo, int NumDoc) override;
};

// Registers the service (the program's start-up).
void RegistraServiziPrimaNota();
