#pragma once
// The key list of an order (column TagOI of Mandati and Reversali): lines
// "key=value" ended by CR LF. The quick entry writes the extra data of the XML
// order flow there (postal account, external document, effective creditor,
// SEPA category purpose) and the flow adds one line per operation it sent the
// order with. Writers only append; readers take the first line of a key.

#include <QString>

namespace Globale {

// One line of the list: the key trimmed, "=", the value trimmed, CR LF.
QString RigaTagOI(const QString& Chiave, const QString& Valore);

// The value of the first line whose text begins with the key (trimmed; case
// counts) followed by "=": the rest of that line after its first "=". Empty when
// no line matches. The first form trims the caller's key as well.
QString LeggiTagOI(const QString& Lista, QString& Chiave);
QString LeggiTagOI(const QString& Lista, const QString& Chiave);

}  // namespace Globale
