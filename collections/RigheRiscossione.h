#pragma once
// What the collections grid does to its rows as a whole: the split of a row in
// two and the choice of every row of a flow. Both work on the grid's buffer, so
// the rows' events (the choosing rules of the page) run as for typed values.

#include "common/grid/GridBuffer.h"

#include <functional>
#include <optional>

namespace Riscossioni {

// Splits `riga` (a row of the rows' band): a new row under the same parent takes
// every cell of it, then `importo` as its Incassato, Riscosso and DaRiscuotere and
// ID + 1,000,000; the row split keeps the rest (mode 13: of Riscosso, which
// DaRiscuotere follows; the others: of DaRiscuotere, which Riscosso and Incassato
// follow). Nothing changes, and nullopt comes back, for an amount that is not
// above 0 or is above the row's Incassato (`errato` tells which). The new row.
std::optional<GridRow> DividiRiga(GridBuffer& b, GridRow riga, int modo, const std::optional<Amount>& importo,
                                  bool* errato = nullptr);

// Whether a row of a flow takes the flow's choice: it makes its assessment, or
// it has one and no note (or is a row made by a split, `divisa`).
bool RigaDelFlusso(const GridRow& r, bool divisa);

// The choice of every qualifying row of a parent row (FlContabilizza written as
// typed, each row written at once); `divisa` says whether a row came from a
// split. The rows chosen or released.
int CambiaFlusso(GridBuffer& b, GridRow padre, int bandaRighe, bool stato,
                 const std::function<bool(const GridRow&)>& divisa);

}  // namespace Riscossioni
