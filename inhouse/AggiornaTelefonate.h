#pragma once
// Carries the contacts and the help-desk calls of an old customer record over to a
// new one: the contacts the new record lacks are copied (described "-->> " and the
// old description), the calls get a link to the new record too. The old record
// keeps everything. The questions are the window's: it counts the calls first,
// asks, and passes the answer in.

#include "common/db/Db.h"

namespace Interna {

// The calls linked to the customer.
int ChiamateCliFor(db::Connection& c, qint32 CliFor);

struct EsitoAggiornaTelefonate {
    bool Riuscito = false;
    int Contatti = 0;  // contacts copied
    int Chiamate = 0;  // calls linked to the new record
};

// In one transaction: the contacts, then, when conChiamate, the calls. A failure
// (a call already linked to the new record) rolls everything back and comes
// back as not done, with nothing written.
[[nodiscard]] EsitoAggiornaTelefonate AggiornaTelefonate(db::Connection& c, qint32 vecchio, qint32 nuovo,
                                                         bool conChiamate);

}  // namespace Interna
