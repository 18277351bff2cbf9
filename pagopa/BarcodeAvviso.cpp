/*
 * Checks a position's data and composes the texts its barcodes encode, and builds the position's
 * address on the payment portal. The checks come first and stop at the first fault, so a result
 * carries either an error or the texts asked for.
 */
#include "pagopa/BarcodeAvviso.h"

namespace PagoPA {

namespace {

bool SoloCifre(const QString& s, qsizetype n) {
    if (s.size() != n) return false;
    for (const QChar c : s) {
        // Compared with '0' and '9' directly because QChar::isDigit also accepts the digits of
        // other scripts.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

}  // namespace

QString MessaggioGLN() {
    return QStringLiteral("Attenzione, GLN (Global Location Number assgnato da AgID) non inserito o errato!");
}

BarcodeAvviso ComponiBarcodeAvviso(const QString& NumeroAvviso, const QString& EnteCodiceFiscale,
                                   const Amount& Importo, const QString& GLN, bool ConGS1) {
    BarcodeAvviso b;
    if (!SoloCifre(NumeroAvviso, 18)) {
        b.Errore = QStringLiteral("Attenzione, il numero avviso \"%1\" della posizione non è di 18 cifre!")
                       .arg(NumeroAvviso);
        return b;
    }
    if (Importo.sign() <= 0) {
        b.Errore =
            QStringLiteral("Attenzione, l'importo della posizione con numero avviso %1 è nullo o negativo!")
                .arg(NumeroAvviso);
        return b;
    }
    // The GLN matters only to the older layout; without ConGS1 it may be empty or malformed and is
    // not looked at.
    if (ConGS1 && !SoloCifre(GLN, 13)) {
        b.Errore = MessaggioGLN();
        return b;
    }
    // Cents rounded as the display rounds: an amount at four decimals prints
    // its cents half away from zero.
    const std::int64_t cent = Importo.rounded(2, Rounding::HalfAwayFromZero).raw() / (Amount::Scale / 100);
    // An amount of 12.3450 is rounded to 12.35 and gives "1235".
    b.Centesimi = QString::number(cent);
    b.TestoQR = QStringLiteral("PAGOPA|002|") + NumeroAvviso + QLatin1Char('|') + EnteCodiceFiscale +
                QLatin1Char('|') + b.Centesimi;
    if (ConGS1) {
        b.TestoGS1 = QStringLiteral("[415]") + GLN + QStringLiteral("[8020]") + NumeroAvviso +
                     QStringLiteral("[3902]") + b.Centesimi;
    }
    b.Valido = true;
    return b;
}

QString IndirizzoPortaleAvviso(const QString& Base, const QString& CodEnte, const QString& IUV) {
    QString base = Base.trimmed();
    // An empty base stays empty, so the result then starts with the page name; otherwise a slash
    // is added if the base does not end with one.
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
    return base + QStringLiteral("ricercaPosizionePagoPa.do?codiceConvenzione=") + CodEnte +
           QStringLiteral("&tipoRicerca=link&codiceIdentificativo=") + IUV;
}

}  // namespace PagoPA
