#include "common/values/TestoEuro.h"

namespace Globale {

bool& FlEuro4() {
    static bool acceso = false;
    return acceso;
}

QString TestoEuro(const Amount& importo) {
    return TestoEuro(importo, FlEuro4());
}

QString TestoEuro(const Amount& importo, bool quattroDecimali) {
    QString t = importo.format(quattroDecimali ? 4 : 2, true);
    if (quattroDecimali) {
        // "0.00##": the third and fourth decimals only when they are not zero.
        const qsizetype virgola = t.indexOf(u',');
        while (virgola >= 0 && t.size() > virgola + 3 && t.endsWith(u'0')) t.chop(1);
    }
    return QStringLiteral("€ ") + t;
}

}  // namespace Globale
