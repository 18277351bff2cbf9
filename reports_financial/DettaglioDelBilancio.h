#pragma once
// The financial ledger cards (report 21): each chapter, or chapter and item, of
// the financial chart with its budget position computed by the budget engine up
// to the end date, and the commitment and assessment rows behind it with their
// parties and orders ("DettaglioDelBilancioCapitoloVoce" with the items,
// "DettaglioDelBilancioCapitoloVoceCapitolo" by chapter).

#include "reports_financial/CostruttoriStampa.h"

namespace DettaglioDelBilancio {

inline constexpr int kSchedeFinanziarie = 21;

// Refuses a print with neither side ticked.
EsitoCostruttore StampaDettaglioDelBilancio(const OpzioniStampa& o, ModoCostruttore modo);

void Registra();

}  // namespace DettaglioDelBilancio
