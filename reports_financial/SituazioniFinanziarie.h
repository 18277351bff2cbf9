#pragma once
// The summaries of the financial situation of the print window: the budget of
// one responsibility centre (report 41, layout "BudgetFin").

#include "reports_financial/CostruttoriStampa.h"

namespace SituazioniFinanziarie {

// Refuses, with every reason under "Attenzione:", a print with no centre or
// with neither side ticked.
EsitoCostruttore StampaBudgetFin(const OpzioniStampa& o, ModoCostruttore modo);

// Registers the builders by their report numbers.
void Registra();

}  // namespace SituazioniFinanziarie
