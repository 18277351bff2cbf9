#pragma once
// The gathering of the communication of VAT-relevant operations: every journal
// entry of the year with a VAT register becomes an operation of the list (its
// record type, amounts, contract total and reasons of exclusion), then the
// thresholds are applied.

#include <QStringList>

class claElencoIvaDL78;

namespace Iva {

// Reads the entries of year Anno in entry-number order and adds their operations
// to the list. The problems found (a party missing, a credit note without or with
// wrong invoice references) are all collected in `problemi`, one line each; with
// problems the thresholds are not applied and the result is false. True when
// every entry was added and AggOperazioni succeeded.
bool CaricaOperazioniDL78(claElencoIvaDL78& elenco, int Anno, QStringList& problemi);

}  // namespace Iva
