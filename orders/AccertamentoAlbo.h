#pragma once
// An assessment row that the member register keeps (Travaso not empty) cannot be
// tied to an order by hand while the body updates the register itself: the order
// windows and the journal entry window refuse it alike.

#include <QString>

// True after the refusal was shown.
bool AccertamentoAlboRifiutato(const QString& Travaso);
