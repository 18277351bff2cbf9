#pragma once
// The audit columns of a grid row about to be written: a new row gets the insert
// columns (InsData, InsUtente, InsComputer), a stored one the modify columns
// (ModData, ModUtente, ModComputer), with the time, the signed-in user and the
// workstation. Columns the row does not have are left out.

class GridRow;

namespace Globale {
void TimbraRiga(GridRow& riga);
}  // namespace Globale
