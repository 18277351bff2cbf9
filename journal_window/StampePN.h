#pragma once
// The two prints of a journal entry: the entry itself ("RegistrazionePN") and
// the payment order of the documents it pays ("OrdPagPN"), as print jobs, with
// the viewer's caption carrying the entry number. The payment order gives the entry its order number the
// first time it is printed; the stored number is read first, so a reprint never numbers again.

#include "common/report/LavoroStampa.h"

#include <optional>

namespace StampePN {

// The entry's print.
LavoroStampa LavoroRegistrazione(int anno, int numReg);

// The entry's payment order; numOrdPag gets the entry's order number (given now
// when the entry had none). nullopt when the number could not be given (the
// reason was shown).
std::optional<LavoroStampa> LavoroOrdPag(int anno, int numReg, int& numOrdPag);

}  // namespace StampePN
