#pragma once
// The payments list of the PagoPA window's payments tab: the reporting flows of
// the working year, under each flow its payments, under each payment the
// collection-order rows that post it. A flow's total and its counts of payments
// and of payments with a settlement-flow identifier are computed by the
// statement from the payments, so that reading the list again gives the same
// figures.

class Grid;
namespace db {
class Connection;
}

namespace PagoPA {

// Lays the three bands on the grid and reads them for the year.
void CaricaElencoVersamenti(Grid& griglia, db::Connection& c, int Anno);

}  // namespace PagoPA
