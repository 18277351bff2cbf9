#pragma once
// The log of deleted orders (tables Cancellazioni and CancellazioniRighe): an
// order is copied there just before it is deleted, and its entry goes when a new
// order takes the same kind, year, series and number. The callers (the order
// windows, the journal's delete and save) do both only when the body's
// setting FlCancMR is on.

#include <QString>

namespace Globale {

enum class EsitoLog { Fatto, Fallito };

// Logs order Anno/Serie/NumReg of kind Tipo ("M" payment, "R" collection) with its
// rows, in the caller's transaction; a missing order logs nothing. The entry's ID
// comes from the counter "Cancellazioni", so it never repeats. Fallito with
// nothing logged: the caller must not delete the order; the error is told once
// the caller's transaction has ended.
[[nodiscard]] EsitoLog SalvaCancellazione(int Anno, int Serie, int NumReg, const QString& Tipo);
// Removes the entries of kind Tipo ("M", else "R") of that year, series and
// number, with their rows. Fallito with the error told once the caller's
// transaction has ended.
EsitoLog EliminaCancellazione(int Anno, int Serie, int NumReg, const QString& Tipo);
// The highest entry ID, 0 when the log is empty. Errors reach the caller.
qint64 MaxIdCancellazioni();

// The financial account of a commitment or assessment row as the log shows it:
// its kind, a blank, its four levels joined by ".", " - " and its description,
// cut to 100 characters.
QString DescrizionePdCF(const QString& Tipo, int Titolo, int Categoria, int Capitolo, int Voce,
                        const QString& Descrizione);

}  // namespace Globale
