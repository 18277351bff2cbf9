#pragma once
// A column of the PagoPA window's lists: shown, never typed in; an amount when asked.

#include "common/grid/GridBand.h"

class GridModel;

namespace PagoPA {

// The value lists of the two lists (flow states, reversal, cancellation and
// publication codes, payment states) and their backgrounds by name.
void PreparaElenco(GridModel& m);
inline const QString kSfondoGrigio = QStringLiteral("PagoPaGrigio");
inline const QString kSfondoRosa = QStringLiteral("PagoPaRosa");

inline GridColumn ColonnaElenco(const QString& key, const QString& caption, int width, bool importo = false) {
    GridColumn c(key, caption, width);
    if (importo) c.importo();
    c.locked = true;
    return c;
}

// The column kept in the list but not shown.
inline GridColumn ColonnaNascosta(GridColumn c) {
    c.hidden = true;
    return c;
}

}  // namespace PagoPA
