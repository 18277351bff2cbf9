#pragma once
// Amounts written with the euro sign: "€ 1.234,50", "€ -1.234,50"; in the
// four-decimal form (prices) up to four decimals, at least two: "€ 1,2345".

#include "common/values/Amount.h"

#include <QString>

namespace Globale {

// The program-wide four-decimal switch: off unless a window turns it on for the time
// of one formatting (SwitchEuro4 does so for a scope).
bool& FlEuro4();

class SwitchEuro4 {
  public:
    SwitchEuro4() : prima_(FlEuro4()) { FlEuro4() = true; }
    ~SwitchEuro4() { FlEuro4() = prima_; }
    SwitchEuro4(const SwitchEuro4&) = delete;
    SwitchEuro4& operator=(const SwitchEuro4&) = delete;

  private:
    bool prima_;
};

// The amount in the euro display format, the four-decimal one when the switch is on.
QString TestoEuro(const Amount& importo);
QString TestoEuro(const Amount& importo, bool quattroDecimali);

}  // namespace Globale
