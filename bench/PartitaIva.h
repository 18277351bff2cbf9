#pragma once
// Valid VAT numbers for the benchmarks' registries.

#include <QString>

namespace bench {

// The VAT number whose first ten digits are n, with its check digit.
inline QString partitaIva(int n) {
    const QString s = QString::number(n).rightJustified(10, u'0');
    int t = 0;
    for (int i = 0; i < 10; ++i) {
        int d = s[i].digitValue();
        if (i % 2 == 1) {
            d *= 2;
            if (d > 9) d -= 9;
        }
        t += d;
    }
    return s + QString::number((10 - t % 10) % 10);
}

}  // namespace bench
