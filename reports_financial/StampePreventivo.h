#pragma once
// The prints that read the budget table and the variation tables directly,
// without a work table: the multi-year budget in its management (report 5) and
// decision (report 7) version, one builder with the version as data (layout
// "PrevFinDecP"), the decision budget by category with the presumed amounts
// (report 6, "PrevFinDec"), and the list of the budget variations (report 8), by account
// ("PrevFinGestVar") or as the numbered variation documents
// ("PrevFinGestVarNum").

#include "reports_financial/CostruttoriStampa.h"

namespace StampePreventivo {

EsitoCostruttore StampaPrevFinDecP(const OpzioniStampa& o, bool Gestionale);
// Stores the presumed amounts typed in the window first, whether or not the
// budget is then printed.
EsitoCostruttore StampaPrevFinDec(const OpzioniStampa& o, ModoCostruttore modo);
EsitoCostruttore StampaPrevFinGestVar(const OpzioniStampa& o, ModoCostruttore modo);

// Registers the builders by their report numbers.
void Registra();

}  // namespace StampePreventivo
