#pragma once
// A column of the PagoPA window's lists: shown, never typed in; an amount when asked.

#include "common/grid/GridBand.h"

namespace PagoPA {

inline GridColumn ColonnaElenco(const QString& key, const QString& caption, int width, bool importo = false) {
    GridColumn c(key, caption, width);
    if (importo) c.importo();
    c.locked = true;
    return c;
}

}  // namespace PagoPA
