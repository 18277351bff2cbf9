#pragma once
// The value list of the payment methods of invoices, from the fixed list of the
// global initialisation: the row number (0 to 26, stored in documents) as value and
// "MP05 - Bonifico", or the description alone when the method has no code.

#include "common/widgets/GridModel.h"

namespace Globale {
void CaricaValueListModalitaPagamento(GridValueList& lista);
}  // namespace Globale
