/*
 * Validates tax identifiers by pure computation on the text as it is given: nothing is trimmed and
 * no state is kept. Both public checks settle the empty value first, then choose a rule by country
 * or by length. An Italian VAT number and an 11-digit fiscal code go through the same check-digit
 * routine, so a change there alters both.
 */
#include "common/values/ControlliFiscali.h"

#include <array>

namespace Globale {

namespace {

// True for an empty text as well, so callers test the length first.
bool tutteCifre(const QString& s) {
    for (QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    return true;
}

bool partitaIvaItaliana(const QString& p) {
    if (p.size() != 11 || !tutteCifre(p)) return false;
    int somma = 0;
    for (int i = 0; i < 10; ++i) {
        const int d = p[i].unicode() - '0';
        if (i % 2 == 0) {
            somma += d;  // 1st, 3rd, ... 9th as they are
        } else {
            // A doubled digit counts as the sum of its own digits: 8 gives 16, then 1 + 6 = 7.
            const int doppio = d * 2;
            somma += doppio / 10 + doppio % 10;
        }
    }
    const int resto = somma % 10;
    // For 12345678903 the sum is 25 + 22 = 47, the remainder 7 and the check digit 3. A remainder
    // of 0 is handled apart because 10 - 0 is not a digit.
    const int atteso = resto == 0 ? 0 : 10 - resto;
    return p[10].unicode() - '0' == atteso;
}

// Values of the characters at odd positions (1st, 3rd, ... 15th), by letter; a
// digit counts as the letter of the same rank.
constexpr std::array<int, 26> kDispari = {1,  0,  5, 7, 9, 13, 15, 17, 19, 21, 2,  4,  18,
                                          20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

// Rank of a character: 0-9 for digits, 0-25 for capitals, -1 for anything else.
int rango(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'Z') return u - 'A';
    return -1;
}

}  // namespace

bool ControllaPartitaIva(const QString& partitaIva, const QString& paese) {
    if (partitaIva.isEmpty()) return true;
    const QString c = paese.toUpper();
    const qsizetype n = partitaIva.size();
    if (c == QLatin1String("IT")) return partitaIvaItaliana(partitaIva);
    // The length is tested first, so the first character is read only when it exists.
    if (c == QLatin1String("AT")) return n == 9 && partitaIva[0].toUpper() == u'U';
    if (c == QLatin1String("BE") || c == QLatin1String("DE") || c == QLatin1String("PT") ||
        c == QLatin1String("ES"))
        return n == 9;
    if (c == QLatin1String("DK") || c == QLatin1String("FI") || c == QLatin1String("EL") ||
        c == QLatin1String("IE") || c == QLatin1String("LU"))
        return n == 8;
    if (c == QLatin1String("FR")) return n == 11;
    if (c == QLatin1String("GB")) return n == 5 || n == 9 || n == 12;
    if (c == QLatin1String("SE")) return n == 12;
    if (c == QLatin1String("SM")) return n == 5;
    return false;
}

bool ControllaCodiceFiscale(const QString& codice) {
    if (codice.isEmpty()) return true;
    if (codice.size() == 11 && tutteCifre(codice)) return partitaIvaItaliana(codice);
    if (codice.size() != 16) return false;
    int somma = 0;
    for (int i = 0; i < 15; ++i) {
        const int r = rango(codice[i]);
        if (r < 0) return false;
        somma += (i % 2 == 0) ? kDispari[r] : r;  // i even = 1st, 3rd, ... position
    }
    if (rango(codice[15]) < 0) return false;
    // The remainder picks the letter, 0 for A up to 25 for Z; a digit in the last place passes the
    // line above but can never match here.
    return codice[15].unicode() == u'A' + somma % 26;
}

}  // namespace Globale
