#pragma once
// A list that may be empty because a setting has not been made yet says so: while
// it has no entries its box shows "Nessuna voce: " and the window the line of
// common/run/DoveSiImposta.h names, and its tip gives the whole line; a refusal
// for nothing chosen adds the same line (PercheVuota).

#include <QString>

class QComboBox;

namespace Globale {

// Keeps the combo's empty text and tip on the line given while its list has no
// entries (its own tip otherwise).
void DiceSeVuota(QComboBox* combo, const QString& riga);
// The combo's line when its list is empty; empty otherwise.
QString PercheVuota(const QComboBox* combo);

}  // namespace Globale
