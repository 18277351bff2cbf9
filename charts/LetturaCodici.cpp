/*
 * Turns typed account text into small whole numbers. LeggiLivelli walks the text dot by dot: Punto
 * finds a dot, Parte cuts the piece before it, NumeroIniziale reads that piece and InByte accepts
 * or refuses the value. Positions are 1-based and become 0-based only inside Punto and Parte.
 */
#include "charts/LetturaCodici.h"

#include "common/run/Seams.h"

#include <QtMath>
#include <cmath>

using namespace Qt::StringLiterals;

namespace LetturaCodici {

int Punto(const QString& testo, int da) {
    const qsizetype i = testo.indexOf(u'.', std::max(da, 1) - 1);
    return i < 0 ? 0 : int(i) + 1;
}

QStringView Parte(const QString& testo, int da, int lunghezza) {
    const qsizetype inizio = std::max(da, 1) - 1;
    // A start past the end gives an empty piece, which reads as 0. Otherwise the view borrows
    // testo, which must outlive it.
    if (inizio >= testo.size()) return {};
    QStringView v = QStringView(testo).mid(inizio);
    return lunghezza < 0 ? v : v.left(lunghezza);
}

double NumeroIniziale(QStringView testo) {
    QString t;
    // With the blanks removed first, "7 - Banca" becomes "7-Banca", which reads as 7 and stops at
    // the dash.
    for (QChar c : testo)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r') t.append(c);
    qsizetype i = 0;
    const qsizetype n = t.size();
    auto cifre = [&] {
        const qsizetype da = i;
        while (i < n && t[i] >= u'0' && t[i] <= u'9') ++i;
        return i > da;
    };
    if (i < n && (t[i] == u'+' || t[i] == u'-')) ++i;
    bool numero = cifre();
    if (i < n && t[i] == u'.') {
        ++i;
        numero = cifre() || numero;
    }
    if (!numero) return 0;
    qsizetype fine = i;
    // An exponent counts only when digits follow it.
    if (i < n && (t[i] == u'E' || t[i] == u'e' || t[i] == u'D' || t[i] == u'd')) {
        qsizetype j = i + 1;
        if (j < n && (t[j] == u'+' || t[j] == u'-')) ++j;
        const qsizetype cifreDa = j;
        while (j < n && t[j] >= u'0' && t[j] <= u'9') ++j;
        if (j > cifreDa) fine = j;
    }
    QString letto = t.left(fine);
    for (qsizetype k = 0; k < letto.size(); ++k)
        if (letto[k] == u'D' || letto[k] == u'd') letto[k] = u'E';
    bool ok = false;
    const double v = letto.toDouble(&ok);
    return ok ? v : 0;
}

std::optional<int> InByte(double v) {
    if (!std::isfinite(v)) return std::nullopt;
    const double r = std::nearbyint(v);  // the default rounding mode: halves to even
    // Tested after rounding: 255.4 gives 255, while 255.5 becomes 256 and is refused.
    if (r < 0 || r > 255) return std::nullopt;
    return int(r);
}

QString MessaggioOverflow() {
    return u"Si è verificato un errore: Overflow (6)"_s;
}

bool LeggiLivelli(const QString& testo, int da, int* livelli, int quanti, int& ultimoPunto) {
    for (int i = 0; i < quanti; ++i) {
        ultimoPunto = Punto(testo, da);
        if (ultimoPunto > 0) {
            const auto v = InByte(NumeroIniziale(Parte(testo, da, ultimoPunto - da)));
            if (!v) {
                Seams::prompt().error(MessaggioOverflow());
                return false;
            }
            livelli[i] = *v;
        }
        // For "12.3.7" from 1, the dots at 3 and 5 give 12 and 3, and the rest starts at 6.
        da = ultimoPunto + 1;
    }
    return true;
}

}  // namespace LetturaCodici
