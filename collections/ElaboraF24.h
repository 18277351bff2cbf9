#pragma once
// The posting of one F24 flow read into TmpAccRiscF24 (mode 11) and of the
// correction of a suspended payment (mode 16), through the journal save.
//
// A flow is posted whole: every row chosen and the rows' shares adding up to the
// flow's money. One entry per party (provincial order), in registry-code order:
// the money on the page's cash account against the party, the collection of each
// matched assessment, late-payment interest as a new assessment on E 1.4.6.0
// collected at once, and each suspended payment as a new assessment on its
// clearing chapter collected at once, paired by PdGKey with a new commitment on
// the chapter's twin. The collection orders come out of the saves; every save of
// the flow and the outbox row that marks the flow posted in the register are
// written in one transaction, the mark made after the commit. A flow whose code
// is found in the note of a collection order of the year was posted already:
// only its mark is written.
//
// A correction moves one suspended payment onto the party's open assessments:
// one entry with no cash (the counter-account row is 0), whose collection order
// holds a row per assessment row and one on the suspended commitment for their
// total.

#include "collections/ElaboraRiscossioni.h"
#include "collections/Riscossioni.h"

namespace db {
class Connection;
}

namespace Riscossioni {

bool ElaboraRiscossioniF24(db::Connection& c, const DatiContabilizzazione& d,
                           EsitoElaborazione* esito = nullptr);
bool ElaboraCorrezioneF24(db::Connection& c, const DatiContabilizzazione& d,
                          EsitoElaborazione* esito = nullptr);

}  // namespace Riscossioni
