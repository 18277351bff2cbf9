/*
 * Gives names to the rounding rules used on amounts, so that callers choose a rule without passing
 * a mode. All of them delegate to Amount and keep no state.
 */
#include "common/values/Arrotondamenti.h"

namespace Globale {

Amount ArrotondaCentesimi(Amount importo) {
    return importo.rounded(2, Rounding::CentesimiStorici);
}

// Rounding up near the 64-bit limit can overflow. The result is then zero, not an exception,
// unlike in ArrotondaCentesimi.
Amount ArrotondaEuro(Amount importo) {
    try {
        return importo.rounded(0, Rounding::CentesimiStorici);
    } catch (const AmountOverflow&) {
        return Amount();
    }
}

}  // namespace Globale

namespace Arrotondamenti {

Amount MezzoLontanoDaZero(Amount importo, int decimali) {
    return importo.rounded(decimali, Rounding::HalfAwayFromZero);
}
Amount MezzoLontanoDaZero(Amount importo, qint64 numeratore, qint64 denominatore, int decimali) {
    if (decimali >= 4) return importo.mulDiv(numeratore, denominatore, Rounding::HalfAwayFromZero);
    if (decimali < 0) decimali = 0;
    qint64 unita = 1;
    // For two decimals unita is 100. 10.00 * 1 / 3 gives 100000 / 300 = 333, then 33300, or 3.33.
    // Rounding once matters: 0.00496 would pass through 0.0050 to 0.01, while the right result is
    // 0.00.
    for (int i = decimali; i < 4; ++i) unita *= 10;
    // The quotient in units of the last decimal kept, rounded once, then scaled back.
    return importo.mulDiv(numeratore, denominatore * unita, Rounding::HalfAwayFromZero) * unita;
}
Amount MezzoPari(Amount importo, int decimali) {
    return importo.rounded(decimali, Rounding::HalfEven);
}
Amount DaReale(double valore, int decimali) {
    return Amount::fromReal(valore, Rounding::HalfEven).rounded(decimali, Rounding::HalfEven);
}

}  // namespace Arrotondamenti
