#pragma once
// Amounts written out in Italian words, in the compact house form printed beside
// the figure on orders, invoices and receipts: the whole part in capitalised words
// run together, a slash and the cents in two digits ("MilleDueCentoTrentaQuattro/56").

#include "common/values/Amount.h"

#include <QString>

namespace NumToWord {

// The amount in words. Cents are rounded to whole cents, a half cent going to the
// even cent; a fraction that rounds to a whole unit carries into it (0,995 gives
// "Uno/00"). A negative amount is written as its size preceded by "Meno". A whole
// part above 2.147.483.647 throws std::overflow_error and produces no text.
QString ImportoInLettere(const Amount& importo);

}  // namespace NumToWord
