#pragma once
// The roundings the program uses, each under its own name. A caller names the
// one its rule asks for; none is a default for another.

#include "common/values/Amount.h"

namespace Globale {

// Cents as stored totals are rounded: positive halves go up (12.345 -> 12.35),
// negative amounts are cut toward zero (-12.345 -> -12.34, -0.005 -> 0). Totals
// compared with stored amounts must use this same rounding.
Amount ArrotondaCentesimi(Amount importo);

// Whole units: the integer part, plus one when the fraction is 0.5 or more;
// negative amounts are cut toward zero (-2.7 -> -2). 0 after an overflow.
Amount ArrotondaEuro(Amount importo);

}  // namespace Globale

namespace Arrotondamenti {

// Halves away from zero, as the "0.00" display formats round (2.345 -> 2.35,
// -2.345 -> -2.35): instalments, VAT per code, percentages.
Amount MezzoLontanoDaZero(Amount importo, int decimali = 2);
// importo x numeratore / denominatore, rounded once from the exact quotient,
// halves away from zero (a share of an amount by days, by parts).
Amount MezzoLontanoDaZero(Amount importo, qint64 numeratore, qint64 denominatore, int decimali = 2);

// Halves to even (banker's rounding), where a real number becomes an amount.
Amount MezzoPari(Amount importo, int decimali = 2);

// A real number (a sheet cell, a computation on doubles) as an amount at four
// decimals, halves to even, then optionally to fewer decimals the same way.
Amount DaReale(double valore, int decimali = 4);

}  // namespace Arrotondamenti
