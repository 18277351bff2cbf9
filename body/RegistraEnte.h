#pragma once
// The services of this subsystem as its windows give them (the entity and year
// choice, the payment terms of the value lists, the switches of the menu rules),
// and the registration of its windows for the menus.

#include "common/run/ServiziSottosistemi.h"

class ServiziFinestreEnte : public ServiziEnte {
  public:
    EsitoScelta SceltaEnte() override;
    EsitoScelta SceltaEsercizio() override;
    QVector<VoceCodice> Pagamenti() override;
    void CompletaInterruttori(Interruttori& i) override;
};

// The windows this subsystem shows from the menus.
void RegistraFinestreEnte();
