#pragma once
// The ledger cards of the financial print window: report 19, one card per
// economic account (or per customer/supplier and account) with the journal rows
// of the period, the opening balance at the start date and the running balance,
// spanning years when the start date lies in an earlier year; report 20, the
// journal rows of the year that carry a financial account, one card per
// financial account.

#include "reports_financial/CostruttoriStampa.h"

namespace StampeGenerali {

inline constexpr int kSchedeContabili = 19;
inline constexpr int kSchedeContabiliMovFin = 20;

// Report 19: options txtDataDal_3 / txtDataAl_3, ucoCliFor, ucoPdcEPdal /
// ucoPdcEPAl (six-digit keys), chkStampaDettagli, chkOmetti0, chkStampaManRev,
// chkNumReg, chkSoloCliFor. Fills the print environment's ledger-card filter.
EsitoCostruttore StampaSchedeContabili(const OpzioniStampa& o, ModoCostruttore modo);
// Report 20: ucoDalConto / ucoAlConto (financial keys), the same dates and
// chkStampaDettagli.
EsitoCostruttore StampaSchedeContabiliMovFin(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeGenerali
