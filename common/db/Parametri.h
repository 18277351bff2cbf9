#pragma once
// The three operations on the entity's parameter table `Abilitazioni`
// (`Parametro`, `Valore`, `Note`): read, write and insert one parameter by name.
// The shell's `claAbilitazioni` gives them their typed accessors; routines of
// the shared services that read groups of parameters use them directly.
//
// Names and values are always bound, never pasted into the statement. Errors
// are shown through the prompt seam with the operation's name and reported to
// the caller as an empty text or false.

#include "common/db/Db.h"
#include "common/values/Amount.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace Parametri {

struct Lettura {
    QString Valore;  // Valore (or Note when asked for the note); empty unless exactly one row
    QString Note;    // the row's Note; empty unless exactly one row
    bool Trovato = false;
};

// The entity connection of the run, or nullptr when no entity is open.
db::Connection* connessioneEnte();

// The row of the name when exactly one row holds it; on no row, two rows or an
// error the texts are empty (an error is also shown).
Lettura LeggiParametro(const QString& parametro, db::Connection* dbAdoPrec = nullptr, bool flNote = false);

// Writes Valore (text, integer, amount) and, when a note is given (not empty),
// Note. Without a note an existing note is kept; a new row, or a row with no
// note, gets ".". Always on the entity connection unless one is given.
bool ScriviParametro(const QString& parametro, const QVariant& valore,
                     const std::optional<QString>& note = std::nullopt, db::Connection* cn = nullptr);

// Writes valore into Valore, or into Note when flNote is true, leaving the other
// column as it was; a missing row is created with Valore "-".
bool InserisciParametro(const QString& parametro, const QString& valore, db::Connection* dbAdoPrec = nullptr,
                        bool flNote = false);

// --- reading rules -------------------------------------------------------------
// The number at the start of a text (blanks skipped, optional sign, a point as
// decimal separator); 0 when the text does not start with a number.
double NumeroIniziale(const QString& testo);
// On when that number is not 0.
bool Interruttore(const QString& valore);
// That number rounded to an integer, halves to the even neighbour.
int Intero(const QString& valore);
// The text of a value as it is stored: amounts in the Italian form without
// grouping ("12,5"), so that the amount-from-text routine reads them back.
QString TestoValore(const QVariant& valore);

}  // namespace Parametri
