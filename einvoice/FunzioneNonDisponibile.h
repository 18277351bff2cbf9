#pragma once
// The warning shown where this edition lacks an e-invoicing service (an
// external protocol, the received invoices' web service): the service named
// and "funzione non disponibile in questa versione.".

#include "common/run/Seams.h"

#include <QString>

inline void AvvisaFunzioneNonDisponibile(const QString& cosa) {
    Seams::prompt().warning(cosa + QStringLiteral(": funzione non disponibile in questa versione."));
}
