#pragma once
// The two prints of a journal entry: the entry itself ("RegistrazionePN") and
// the payment order of the documents it pays ("OrdPagPN"), prepared as the
// current report for the viewer, with the viewer's caption carrying the entry
// number. The payment order gives the entry its order number the first time it
// is printed; the stored number is read first, so a reprint never numbers again.

#include <QString>

namespace StampePN {

// The entry's print as the current report; false when it could not be prepared
// (the reason was shown).
bool PreparaRegistrazione(int anno, int numReg, QString& didascalia);

// The entry's payment order as the current report; numOrdPag gets the entry's
// order number (given now when the entry had none). False when the print could
// not be prepared or the number could not be given (the reason was shown).
bool PreparaOrdPag(int anno, int numReg, int& numOrdPag, QString& didascalia);

}  // namespace StampePN
