#pragma once
// The extended description of an account code, read through the charts'
// look-up pickers (Conti::CercaPdcF and Conti::CercaPdcEP of
// common/widgets/DescrizioniConti.h, which the charts of accounts register).
// Headless: engines and windows use it alike.

#include <QString>

namespace Globale {

// The extended description of an account code: kind "E" or "U" a financial
// account (kind, blank, four dotted levels), "C", "P" or "FO" an
// economic/patrimonial one (three dotted levels). Not found (any other kind, a code that does not decode, no
// such account): "*** Conto non trovato ***" and trovato false.
QString DescrizioneConto(const QString& tipo, const QString& codice, bool& trovato);

}  // namespace Globale
