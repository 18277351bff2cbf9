#pragma once
// The presumed amounts of the budget prints (surplus, deficit and cash fund of
// the year and of the year before), as typed in the print window, stored in
// the fiscal-year records when the budget is printed.

#include "reports_financial/CostruttoriStampa.h"

namespace db {
class Connection;
}

namespace ImportiPresunti {

// Stores the three amounts of the year (txtAvanzo, txtDisavanzo, txtFondoCassa)
// in its record and, when any of the previous year's three (…Prec) is not 0,
// those in the record of the year before: as typed, to the cent; a missing
// previous year is warned and left alone. Both records are written in one
// transaction, before any preview, and the open fiscal year takes the new
// amounts. False when a record cannot be saved (the user has been told).
bool Salva(db::Connection& c, const OpzioniStampa& o, int anno);

}  // namespace ImportiPresunti
