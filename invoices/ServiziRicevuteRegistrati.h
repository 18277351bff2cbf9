#pragma once
// The sales documents' services for the journal (ServiziRicevute), through the
// document engine's routines.

#include "common/run/ServiziSottosistemi.h"

class ServiziRicevuteRegistrati : public ServiziRicevute {
  public:
    void RinumeraRegistrazione(db::Connection& c, int Anno, int Vecchio, int Nuovo) override;
    void ScollegaRegistrazione(db::Connection& c, int Anno, int NumPN) override;
};

// Registers them once at start-up.
void RegistraServiziRicevute();
