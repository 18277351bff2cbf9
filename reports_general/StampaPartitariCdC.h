#pragma once
// The cost-centre ledgers (report 38 of the second print window): the journal
// rows of the year allocated at least to a second-level cost centre, one card
// per centre, with a summary by economic account of the same rows.

#include "reports_financial/CostruttoriStampa.h"

namespace StampeGenerali {

inline constexpr int kPartitariCdC = 38;

// The options: the centres ucoCdCDa / ucoCdCA (nine-digit keys), the
// responsibility centre ucoCdRParti, the accounts ucoPdcEPdal / ucoPdcEPAl
// (six-digit keys), the dates ucoDataCdCDa / ucoDataCdCA. The summary
// "RiepilogoPdcEP" takes the same selection; without responsibility centres in
// the year the heading HeadCdR is empty.
EsitoCostruttore StampaPartitariCdC(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeGenerali
