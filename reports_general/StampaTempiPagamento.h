#pragma once
// Report 89, the average payment times: the documents the year's payments paid
// (TmpTempiMediPagamento) with the dates the time is counted from and the
// payment date, printed by "TempiPagamento" with the days of each document and
// their average weighted by the amount. Report 92, the purchase documents
// subject to split payment (TmpSplitPayment), on what was registered or on
// what was paid. Both find the documents through StampeGenerali::RisolviDocumento.

#include "reports_financial/CostruttoriStampa.h"

namespace db {
class Connection;
}

namespace StampeGenerali {

inline constexpr int kTempiPagamento = 89;
inline constexpr int kSplitPayment = 92;

// Fills TmpTempiMediPagamento from the options of report 89 (optCalcGG_N,
// chkDataValPagamenti, chkSoloFattPA, chkSoloRegFat, chkCalcolaNettoIvaSP,
// chkEscludiPdG, ucoCliForFin, ucoDataFinDal/Al, lstCatCF). False when it
// stopped, told to the user. The payments whose document is not found are
// added to `nonTrovati`.
bool ElaboraTempiPagamento(db::Connection& c, const OpzioniStampa& o, QString& nonTrovati);
EsitoCostruttore StampaTempiPagamento(const OpzioniStampa& o, ModoCostruttore modo);

// Fills TmpSplitPayment; `sulRegistrato` the registered mode.
bool ElaboraSplitPayment(db::Connection& c, const OpzioniStampa& o, bool sulRegistrato, QString& nonTrovati);
EsitoCostruttore StampaSplitPayment(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeGenerali
