#pragma once
// The prints of the body's master tables from the financial print window: the
// customer/supplier registry (report 15, by code, by name or by category, with
// the commercial and professional details on request). Each only sets its
// layout's formulas, sections and selection: no work table.

#include "reports_financial/CostruttoriStampa.h"

namespace StampeGenerali {

inline constexpr int kCliFor = 15;

// Report 15 (options optCod, optRagSoc, optCategoria, chkInfComm, chkStatus,
// chkUnCliXPag and the category picker ucoCatCF, whose choice is the code).
EsitoCostruttore StampaCliFor(const OpzioniStampa& o, ModoCostruttore modo);
}  // namespace StampeGenerali
