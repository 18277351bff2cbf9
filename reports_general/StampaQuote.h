#pragma once
// The members' fees, recorded as assessments on the members' registry records:
// the fees of the year by member with their collections (report 26, layout
// "Quote") and the fees carried over from earlier years, optionally by year of
// origin (report 27, "QuoteResidue"). Members are the parties flagged as an
// order, entered in the register or in the list, or trainees.

#include "reports_financial/CostruttoriStampa.h"

namespace StampeGenerali {

inline constexpr int kQuote = 26;
inline constexpr int kQuoteResidue = 27;

// Report 26 (the main and secondary accounts ucoPdcFdal / ucoPdcFAl, either or
// both, "Stampa dettagli" chkDettagliFin, the end date txtDataAl_0); the same
// selection reaches the layout's subreports.
EsitoCostruttore StampaQuote(const OpzioniStampa& o, ModoCostruttore modo);
// Report 27 (one account ucoPdcFdal, chkDettagliFin, "Suddividi per Anno"
// chkAnno, txtDataAl_0).
EsitoCostruttore StampaQuoteResidue(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeGenerali
