#include "common/values/Arrotondamenti.h"

namespace Globale {

Amount ArrotondaCentesimi(Amount importo) {
    return importo.rounded(2, Rounding::CentesimiStorici);
}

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
Amount MezzoPari(Amount importo, int decimali) {
    return importo.rounded(decimali, Rounding::HalfEven);
}
Amount DaReale(double valore, int decimali) {
    return Amount::fromReal(valore, Rounding::HalfEven).rounded(decimali, Rounding::HalfEven);
}

}  // namespace Arrotondamenti
