#pragma once
// The gathering of the communication of VAT-relevant operations of the years 2012
// to 2017: every journal entry of the year with a VAT register, or coded as an
// operation without invoice, becomes a document of the list.

#include <QStringList>

class claElencoIva2013;

namespace Iva {

// Reads the entries of year Anno in entry-number order and adds their documents
// to the list (parties grouped by identifiers with flRaggruppa). The warnings
// (a party missing, an operation without invoice refused) are all collected in
// `avvisi`, one line each; with warnings the result is false. A document the list
// refuses stops the gathering (false). The list's rows are then in TmpECF.
bool CaricaOperazioni2013(claElencoIva2013& elenco, int Anno, bool flRaggruppa, QStringList& avvisi);

}  // namespace Iva
