#pragma once
// The communications services that open windows: the editor of the body's mail
// accounts.

#include "comms/claEmail.h"

class ServiziFinestreComunicazioni : public ServiziComunicazioni {
  public:
    // The parameters window opened for the account, filled with the body's
    // fields; on a confirmation the body is read again, the account's fields are
    // written back and saved ("Attenzione: aggiornamento parametri non riuscito!"
    // when either fails). Always false.
    bool AggiornaParamAccount(bool pec) override;
};

namespace Comms {
// Registers the communications windows' services.
void RegistraFinestreComunicazioni();
}  // namespace Comms
