#pragma once
// The summaries of the financial situation of the print window: the budget of
// one responsibility centre (report 41, layout "BudgetFin") and the
// administrative situation (report 30, "SitAmm") and the statement of the
// financial management (report 13, "ProspGestFin"), computed at title level by
// the budget engine with the opening cash fund of the cash accounts.

#include "reports_financial/CostruttoriStampa.h"

namespace SituazioniFinanziarie {

// Refuses, with every reason under "Attenzione:", a print with no centre or
// with neither side ticked.
EsitoCostruttore StampaBudgetFin(const OpzioniStampa& o, ModoCostruttore modo);

// Asks before computing every commitment and assessment, also those not
// liquidated or registered, unless the perfected ones are asked for.
EsitoCostruttore StampaSitAmm(const OpzioniStampa& o, ModoCostruttore modo);

EsitoCostruttore StampaProspGestFin(const OpzioniStampa& o, ModoCostruttore modo);

// The general summary of the budget (report 34, "QGRDGF"), from the budget
// rows of the year with the year's presumed amounts.
EsitoCostruttore StampaQGRDGF(const OpzioniStampa& o, ModoCostruttore modo);

// The presumed result of administration at the end of the year before
// (report 36, "TDRAPTE"); stores the four presumed amounts in the year's
// record whether or not the print follows.
EsitoCostruttore StampaTDRAPTE(const OpzioniStampa& o, ModoCostruttore modo);

// The cash funds over a period (report 45, "SitCassa"): the balances of the
// cash accounts between the two dates, required both, and the period's
// collections and payments on each (subreport "SubreportSitCassa").
EsitoCostruttore StampaSitCassa(const OpzioniStampa& o, ModoCostruttore modo);

// Registers the builders by their report numbers.
void Registra();

}  // namespace SituazioniFinanziarie
