/*
 * Does exact arithmetic, parsing and formatting on amounts held as 64-bit counts of
 * ten-thousandths. Arithmetic widens to 128 bits, passes through divRound where a division is
 * needed, and comes back through checked, which throws when the result does not fit. Parsing never
 * throws for text out of range but gives nullopt. All text output starts from format, which
 * toPlain and toString then adapt.
 */
#include "common/values/Amount.h"

#include <cmath>
#include <limits>

namespace {

using i128 = __int128;

// The only way back from 128 to 64 bits. Results pass through here before they are stored, so an
// overflow becomes an exception and not a wrapped value.
std::int64_t checked(i128 v) {
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        throw AmountOverflow("importo fuori dai limiti");
    return static_cast<std::int64_t>(v);
}

// Divides num by den (den != 0) and rounds the quotient with the mode.
i128 divRound(i128 num, i128 den, Rounding mode) {
    if (den == 0) throw std::domain_error("divisione per zero");
    // Moves the sign to the numerator, since the code below reads the sign of the quotient from
    // num alone and compares the remainder with a positive den.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    i128 q = num / den;  // toward zero
    i128 r = num % den;  // same sign as num
    if (r == 0) return q;
    // Taken from num because q can be 0 and so lose the sign: -50 / 100 gives q = 0 and r = -50,
    // and rounding away from zero must still reach -1.
    const bool neg = num < 0;
    // Comparing twice the remainder with den finds the half exactly, without fractions, for odd
    // denominators too.
    const i128 twice = (r < 0 ? -r : r) * 2;
    switch (mode) {
        case Rounding::TowardZero:
            return q;
        case Rounding::Floor:
            // q was cut toward zero, so a negative inexact quotient is one too high: -12345 / 100
            // gives -123 and becomes -124.
            return neg ? q - 1 : q;
        // 12.345 to cents is 123450 / 100: q = 1234, r = 50, twice = 100, so it becomes 1235, or
        // 12.35.
        case Rounding::CentesimiStorici:
            // Positive halves go up; negative values are never rounded away from zero.
            if (!neg && twice >= den) return q + 1;
            return q;
        case Rounding::HalfAwayFromZero:
            if (twice >= den) return neg ? q - 1 : q + 1;
            return q;
        case Rounding::HalfEven:
            // On an exact half only an odd q moves: 234.5 stays 234, 235.5 becomes 236. The test
            // is != 0 because q % 2 is -1 for negative odd values.
            if (twice > den || (twice == den && (q % 2 != 0))) return neg ? q - 1 : q + 1;
            return q;
    }
    return q;
}

constexpr std::int64_t pow10(int n) {
    std::int64_t p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// Reads an optional sign, digits and at most one decimal separator. A null groupSep means that no
// grouping is accepted. Otherwise group separators are skipped wherever they stand before the
// decimals, so parseIt reads "1.23" as 123.
std::optional<Amount> parseDigits(QStringView t, QChar decimalSep, QChar groupSep) {
    t = t.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool neg = false;
    qsizetype i = 0;
    if (t[0] == u'-' || t[0] == u'+') {
        neg = t[0] == u'-';
        ++i;
    }
    i128 whole = 0;
    i128 frac = 0;
    int fracDigits = 0;
    bool seenDigit = false, inFrac = false;
    int extraDigit = -1;  // the fifth decimal, for rounding
    bool extraNonZero = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.isDigit()) {
            seenDigit = true;
            const int d = c.digitValue();
            if (!inFrac) {
                whole = whole * 10 + d;
                // Tested at every digit, so a very long text cannot overflow the 128-bit value
                // either.
                if (whole > i128(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
            } else if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            } else if (extraDigit < 0) {
                // The fifth decimal alone decides the rounding: from 5 up the magnitude grows by
                // one, whatever digits follow.
                extraDigit = d;
            } else if (d != 0) {
                extraNonZero = true;
            }
        } else if (c == decimalSep && !inFrac) {
            inFrac = true;
        } else if (!groupSep.isNull() && c == groupSep && !inFrac) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    // Rejects texts such as "-" or "," that have the right characters but no number.
    if (!seenDigit) return std::nullopt;
    (void)extraNonZero;
    // Brings the decimals to four places: the 5 of "0,5" becomes 5000.
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    i128 v = whole * Amount::Scale + frac;
    // "1.234,56785" gives whole = 1234, frac = 5678 and extraDigit = 5, so 12345678 becomes
    // 12345679. The sign is applied afterwards, which makes negative values round the same way.
    if (extraDigit >= 5) v += 1;  // half away from zero on the magnitude
    if (neg) v = -v;
    try {
        return Amount::fromRaw(checked(v));
    } catch (const AmountOverflow&) {
        return std::nullopt;
    }
}

}  // namespace

Amount Amount::fromUnits(std::int64_t units) {
    return Amount(checked(i128(units) * Scale));
}
Amount Amount::fromCents(std::int64_t cents) {
    return Amount(checked(i128(cents) * 100));
}

Amount Amount::fromReal(double value, Rounding mode) {
    // NaN has to be stopped here, since it compares false with both limits in the range test
    // below.
    if (!std::isfinite(value)) throw AmountOverflow("valore non numerico");
    const long double scaled = static_cast<long double>(value) * Scale;
    long double r;
    switch (mode) {
        case Rounding::HalfEven:
            r = std::nearbyint(scaled);
            break;  // default FE_TONEAREST
        case Rounding::HalfAwayFromZero:
            r = std::round(scaled);
            break;
        case Rounding::TowardZero:
            r = std::trunc(scaled);
            break;
        case Rounding::Floor:
            r = std::floor(scaled);
            break;
        case Rounding::CentesimiStorici:
            r = scaled < 0 ? std::trunc(scaled) : std::floor(scaled + 0.5L);
            break;
        default:
            r = std::nearbyint(scaled);
    }
    if (r > static_cast<long double>(std::numeric_limits<std::int64_t>::max()) ||
        r < static_cast<long double>(std::numeric_limits<std::int64_t>::min()))
        throw AmountOverflow("importo fuori dai limiti");
    return Amount(static_cast<std::int64_t>(r));
}

std::optional<Amount> Amount::parseC(QStringView text) {
    return parseDigits(text, u'.', QChar());
}
std::optional<Amount> Amount::parseIt(QStringView text) {
    return parseDigits(text, u',', u'.');
}

Amount Amount::operator-() const {
    // Widened first because the lowest 64-bit value has no positive counterpart. Negating it
    // throws.
    return Amount(checked(-i128(v_)));
}
Amount Amount::operator+(Amount o) const {
    return Amount(checked(i128(v_) + o.v_));
}
Amount Amount::operator-(Amount o) const {
    return Amount(checked(i128(v_) - o.v_));
}
Amount Amount::operator*(std::int64_t n) const {
    return Amount(checked(i128(v_) * n));
}

Amount Amount::times(Amount o, Rounding mode) const {
    // Each factor carries Scale, so the product carries it twice and one is divided out: 2.50 *
    // 0.22 is 25000 * 2200 / 10000 = 5500, or 0.55.
    return Amount(checked(divRound(i128(v_) * o.v_, Scale, mode)));
}
Amount Amount::mulDiv(Amount numerator, Amount denominator, Rounding mode) const {
    // The scales of numerator and denominator cancel out. Multiplying before dividing means one
    // rounding only. A zero denominator throws std::domain_error.
    return Amount(checked(divRound(i128(v_) * numerator.v_, denominator.v_, mode)));
}
Amount Amount::mulDiv(std::int64_t numerator, std::int64_t denominator, Rounding mode) const {
    return Amount(checked(divRound(i128(v_) * numerator, denominator, mode)));
}
Amount Amount::dividedBy(std::int64_t n, Rounding mode) const {
    return Amount(checked(divRound(v_, n, mode)));
}
Amount Amount::dividedBy(Amount o, Rounding mode) const {
    // Scaled up before the division, which would otherwise cancel the scale: 1 / 3 is 10000 *
    // 10000 / 30000 = 3333, or 0.3333.
    return Amount(checked(divRound(i128(v_) * Scale, o.v_, mode)));
}

Amount Amount::rounded(int decimals, Rounding mode) const {
    if (decimals >= 4) return *this;
    if (decimals < 0) decimals = 0;
    const std::int64_t unit = pow10(4 - decimals);
    // For two decimals unit is 100: the value is rounded to whole cents, then multiplied back. The
    // product is still 128 bits wide when checked sees it.
    return Amount(checked(divRound(v_, unit, mode) * unit));
}

QString Amount::format(int decimals, bool grouping) const {
    if (decimals < 0) decimals = 0;
    if (decimals > 4) decimals = 4;
    const Amount r = rounded(decimals, Rounding::HalfAwayFromZero);
    const bool neg = r.v_ < 0;
    // Work on the magnitude as unsigned so that the lowest value still prints.
    const unsigned long long mag =
        neg ? 0ULL - static_cast<unsigned long long>(r.v_) : static_cast<unsigned long long>(r.v_);
    unsigned long long whole = mag / Scale;
    unsigned long long frac = (mag % Scale) / static_cast<unsigned long long>(pow10(4 - decimals));

    char buf[48];
    int n = 0;
    int group = 0;
    // Digits come out lowest first and are reversed below. The body runs at least once, so zero
    // prints "0". A dot is written only when another digit follows, so 123456 gets no leading dot.
    do {
        if (grouping && group == 3) {
            buf[n++] = '.';
            group = 0;
        }
        buf[n++] = char('0' + whole % 10);
        whole /= 10;
        ++group;
    } while (whole);
    QString out;
    out.reserve(n + decimals + 2);
    if (neg) out += u'-';
    for (int i = n - 1; i >= 0; --i) out += QLatin1Char(buf[i]);
    if (decimals > 0) {
        out += u',';
        char fb[8];
        // Filled from the right so that leading zeros survive: 5 cents print as "05".
        for (int i = decimals - 1; i >= 0; --i) {
            fb[i] = char('0' + frac % 10);
            frac /= 10;
        }
        for (int i = 0; i < decimals; ++i) out += QLatin1Char(fb[i]);
    }
    return out;
}

QString Amount::toPlain(int decimals) const {
    // With grouping off the only comma is the decimal one, so replacing a single character is
    // enough.
    QString s = format(decimals, false);
    const qsizetype comma = s.indexOf(u',');
    if (comma >= 0) s[comma] = u'.';
    return s;
}

QString Amount::toString() const {
    QString s = toPlain(4);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0')) s.chop(1);
        if (s.endsWith(u'.')) s.chop(1);
    }
    return s;
}
