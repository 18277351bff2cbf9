#pragma once
// The economic budget prints of the financial print window: report 33, the
// budget of the cost and revenue accounts as a report (PrevEc) or, with "Stampa
// Excel", the statutory budget layout filled into its template; report 42, the
// budget of one responsibility centre (BudgetEco); report 43, the budget by
// cost centre down to a chosen level (BudgetEcoCdC).

#include "reports_financial/CostruttoriStampa.h"

namespace StampeGenerali {

inline constexpr int kPrevEC = 33;
inline constexpr int kBudgetEco = 42;
inline constexpr int kBudgetEcoCdC = 43;

// Options chkExcel, chkProventi, chkCosti, chkDett, chkPartita.
EsitoCostruttore StampaPrevEC(const OpzioniStampa& o, ModoCostruttore modo);
// Options ucoCdR (the centre's code), chkEntrateProventi ("Proventi"),
// chkUsciteCosti ("Costi"), cmbCdC (blank, "Livello 1" to "Livello 3"),
// cmbVisualizzazione; for 43 also chkBudgetCdR and chkUnaPerPagina.
EsitoCostruttore StampaBudgetEco(const OpzioniStampa& o, ModoCostruttore modo);
EsitoCostruttore StampaBudgetEcoCdC(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeGenerali
