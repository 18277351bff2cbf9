#pragma once
// Deleting a stored journal entry from the journal entry window, headless: the
// check of a final VAT settlement, the question (No by default), the log line
// written before the attempt, the journal engine's delete in its own
// transaction, then the entry's attachments. Re-insertion deletes the same way;
// the window then keeps the entry's data as a new entry.

#include <QDate>

namespace CancellazioneRegistrazione {

enum class Esito {
    Annullata,   // refused by the VAT check or answered No: nothing written
    Rifiutata,   // the engine refused or failed: only the log line written
    Cancellata,  // the entry and its attachments are gone
};

// Deletes entry numReg of year anno. dataProtIVA: the protocol date of a VAT
// registration (null otherwise), whose period must not be settled in final form.
Esito Cancella(int anno, int numReg, bool reinserimento, const QDate& dataProtIVA);

}  // namespace CancellazioneRegistrazione
