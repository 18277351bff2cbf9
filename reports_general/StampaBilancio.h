#pragma once
// The trial-balance prints of the financial print window: report 14, the
// balance sheet and/or the income statement (optionally by customer/supplier,
// with last year's balances, or per separate activity), and report 40, the
// cost and revenue accounts beside their economic budget. Both rebuild the work
// table TmpBilVer through the balance engine before the print.

#include "reports_financial/CostruttoriStampa.h"

namespace StampeGenerali {

inline constexpr int kBilVer = 14;
inline constexpr int kBudgetBilVer = 40;

// The kind of balance report 14 asks the engine for, from its two statement
// boxes: 0 assets and liabilities, 1 costs and revenues, 3 every account.
int TipoBilVer(bool statoPatrimoniale, bool contoEconomico);

// What the trial balances select alike: no heading rows of the chart, the
// account range of ucoPdcEPdal / ucoPdcEPAl (six-digit keys) on @ChiaveConto.
void SelezioneConti(const OpzioniStampa& o, LavoroStampa& l);
// "Anno y", then " - Dal " and " - Al " with the texts that are dates, as a literal.
QString Periodo(int anno, const QString& dal, const QString& al);

// Report 14 (options chkStatoPatrimoniale, chkContoEconomico, chkAna, chkDiff,
// chkEcSep, chkMovEP, the dates txtDataDal_1 / txtDataAl_1 and the account range
// ucoPdcEPdal / ucoPdcEPAl, whose choices are the accounts' six-digit keys).
EsitoCostruttore StampaBilVer(const OpzioniStampa& o, ModoCostruttore modo);
// Report 40: the same dates, range and chkMovEP.
EsitoCostruttore StampaBudgetBilVer(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeGenerali
