#pragma once
// Formal checks of VAT numbers and Italian fiscal codes: form and check
// characters only, no register is consulted. An empty value is valid, so that
// callers test presence on their own.

#include <QString>

namespace Globale {

// True when the number is empty or formally valid for the country (ISO code, any
// case): the Italian check digit for "IT", the length (and the leading "U" for "AT")
// for the other countries known here; any other country is never valid.
bool ControllaPartitaIva(const QString& partitaIva, const QString& paese);

// True when the code is empty, a valid Italian VAT number of 11 digits (a legal
// person's code) or a 16-character personal code with the right check letter.
// Codes of namesakes (letters standing for digits) need no special case.
bool ControllaCodiceFiscale(const QString& codice);

}  // namespace Globale
