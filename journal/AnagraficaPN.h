#pragma once
// Replacing the customer or supplier of a stored journal entry of the current
// year: on its financial links, its account rows, its header and its due-date
// rows, refused (and undone) when the amounts moved on the account rows, or on
// the due dates, do not add up to those of the links changed.

#include <QString>

namespace AnagraficaPN {

// RigaFin > 0: only that link; otherwise the links of OldCliFor (0: the links
// without a party). TipoIAMR "I", "A", "M" or "R" keeps only the links naming
// that commitment, assessment, payment or collection order number IAMR. Runs in
// one transaction, a savepoint inside the caller's with PreserveTrans, so a
// refusal leaves nothing of itself. True when the change was made; false after
// its message.
bool ModificaPnCliFor(int NumReg, int RigaFin, int OldCliFor, int NewCliFor, bool PreserveTrans,
                      const QString& TipoIAMR, int IAMR);

}  // namespace AnagraficaPN
