#pragma once
// The due-date register print (report 18 of the second print window): the
// due-date rows of customers and suppliers, one card per party, ordered by due
// date or by item number, optionally with the registration under each row, one
// card per page, only the open items, one party, a range of due dates.

#include "reports_financial/CostruttoriStampa.h"

namespace StampeGenerali {

inline constexpr int kScadenzario = 18;

// The job of the options (the print window's option names: optDtaSca,
// optPartita, chkInfoScadenzario, chkUnaXPagina, chkParAperte, the party
// ucoCliForSca, the dates txtDataDal_2 and txtDataAl_2). A date that cannot be
// read refuses the print with the date named.
EsitoCostruttore StampaScadenzario(const OpzioniStampa& o, ModoCostruttore modo);

// Registers the builders of the second print window's reports.
void RegistraCostruttori();

}  // namespace StampeGenerali
