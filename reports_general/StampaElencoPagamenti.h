#pragma once
// Report 90, the list of the year's payments a body publishes for
// transparency (TmpElencoPagamenti): one line per payment order and party with
// the budget headings and chapters charged and the nature of the expense, or
// one line per day for the parties of the categories chosen to be grouped,
// under the category's name; on request net of the split-payment VAT each
// order withheld. Printed as "ElencoPagamenti" or exported as a workbook.

#include "reports_financial/CostruttoriStampa.h"

namespace db {
class Connection;
}

namespace StampeGenerali {

inline constexpr int kElencoPagamenti = 90;

// Fills TmpElencoPagamenti from the options of report 90 (ucoCliForFin,
// ucoDataFinDal/Al, lstCatCF the categories to group, chkCalcolaNettoIvaSP,
// chkEscludiPdG). False when it stopped, told to the user; the lines whose
// VAT exceeds their amount are added to `avvisi`.
bool ElaboraElencoPagamenti(db::Connection& c, const OpzioniStampa& o, QString& avvisi);
EsitoCostruttore StampaElencoPagamenti(const OpzioniStampa& o, ModoCostruttore modo);

}  // namespace StampeGenerali
