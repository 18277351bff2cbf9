/*
 * Builds and checks bank coordinates through public fields that its methods both read and rewrite,
 * so a result depends on what earlier calls left there. CheckIBAN cuts a typed code into those
 * fields, recomputes the CIN from the pieces, then the check digits through CalcolaCheckIBAN and
 * CalcolaIBAN, and compares both with the typed ones. CalcolaIBAN takes the national part from its
 * argument, else from the field, else from CalcolaBBAN.
 */
#include "common/values/claChekcBanca.h"

#include "common/run/Seams.h"

namespace {

const QString kLettere = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString kValori = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ-. ");
// What a character in an odd position (1st, 3rd ...) adds, by its value.
constexpr int kDispari[29] = {1, 0, 5, 7,  9,  13, 15, 17, 19, 21, 2,  4,  18, 20, 11,
                              3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23, 27, 28, 26};

QString sinistraZeri(const QString& s, int n) {
    if (s.size() > n) return s.right(n);
    return QString(n - s.size(), u'0') + s;
}

}  // namespace

QString claChekcBanca::NormalizzaContoCorrente(const QString& pContoCorrente) const {
    QString c = pContoCorrente;
    c.remove(u' ');
    return sinistraZeri(c, 12);
}

bool claChekcBanca::VerificaCin(const QString& cinCode) {
    return CalcolaCin() == cinCode;
}

// Adds up 22 characters (5 + 5 + 12) by position: for 05428, 11101 and account 123456 the sum is
// 75, and 75 % 26 = 23 picks X. The padding must come first, since one missing zero would swap the
// odd and even weights of the characters after it.
QString claChekcBanca::CalcolaCin() {
    ABI = sinistraZeri(ABI, 5);
    CAB = sinistraZeri(CAB, 5);
    ContoCorrente = NormalizzaContoCorrente(ContoCorrente);
    const QString tutto = (ABI + CAB + ContoCorrente).toUpper();
    int somma = 0;
    for (int i = 0; i < tutto.size(); ++i) {
        const QChar ch = tutto.at(i);
        int valore;
        if (ch >= u'0' && ch <= u'9') {
            valore = ch.unicode() - u'0';
        } else {
            // A to J have the values 0 to 9, the same as the digits, and so share their weights.
            // kValori has as many characters as kDispari has entries, which keeps the index in
            // range.
            valore = int(kValori.indexOf(ch));
            if (valore < 0) return {};
        }
        somma += (i % 2 == 0) ? kDispari[valore] : valore;
    }
    return kLettere.mid(somma % 26, 1);
}

QString claChekcBanca::CalcolaBBAN() {
    if (!IBAN.isEmpty()) return IBAN;
    if (Cin.isEmpty()) Cin = CalcolaCin();
    return Cin + sinistraZeri(ABI, 5) + sinistraZeri(CAB, 5) + NormalizzaContoCorrente(ContoCorrente);
}

QString claChekcBanca::CalcolaCheckIBAN(const QString& pPaese, const QString& pBBAN) {
    return CalcolaIBAN(pPaese, pBBAN).mid(2, 2);
}

QString claChekcBanca::CalcolaIBAN(const QString& pPaese, const QString& pBBAN) {
    const QString paese = pPaese.isEmpty() ? Paese : pPaese;
    QString nazionale = pBBAN.isEmpty() ? BBAN : pBBAN;
    if (nazionale.isEmpty()) nazionale = CalcolaBBAN();
    nazionale = NormalizzaIBAN(nazionale);
    const QString testo = nazionale + paese.toUpper() + QStringLiteral("00");
    QString cifre;
    for (QChar ch : testo) {
        if (ch >= u'A' && ch <= u'Z')
            cifre += QString::number(ch.unicode() - u'A' + 10);
        else
            cifre += ch;
    }
    // For X0542811101000000123456 and IT the remainder is 38, so the check is 97 - 38 + 1 = 60.
    // Remainders 96 down to 0 give 2 to 98, hence the padding to two digits.
    const int resto = DivisioneIntera(cifre, QString::number(Divisore))[1].toInt();
    const int check = Divisore - resto + 1;
    return paese + QStringLiteral("%1").arg(check, 2, 10, QChar(u'0')) + nazionale;
}

QString claChekcBanca::NormalizzaIBAN(const QString& pCodice) {
    QString r;
    for (QChar ch : pCodice.toUpper())
        if ((ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9')) r += ch;
    return r;
}

std::array<QString, 2> claChekcBanca::DivisioneIntera(const QString& pDividendo, const QString& pDivisore) {
    const qint64 divisore = pDivisore.toLongLong();
    QString quoziente;
    qint64 resto = 0;
    for (QChar ch : pDividendo) {
        if (!ch.isDigit()) continue;
        // The remainder is brought below the divisor after each digit, so the dividend may have
        // any length: 100 by 97 gives the quotient digits 001 and remainder 3.
        resto = resto * 10 + (ch.unicode() - u'0');
        qint64 volte = 0;
        if (divisore > 0) {
            volte = resto / divisore;
            resto -= volte * divisore;
        }
        quoziente += QString::number(volte);
    }
    while (quoziente.startsWith(u'0')) quoziente.remove(0, 1);
    if (quoziente.isEmpty()) quoziente = QStringLiteral("0");
    return {quoziente, QString::number(resto)};
}

bool claChekcBanca::CheckIBAN(const QString& pIBAN, bool NoMsg) {
    IBAN = NormalizzaIBAN(pIBAN);
    if (IBAN.isEmpty()) return true;
    Paese = IBAN.left(2);
    ABI = IBAN.mid(5, 5);
    CAB = IBAN.mid(10, 5);
    ContoCorrente = IBAN.mid(15, 12);
    // Cin takes the computed letter, not the typed one, which is read again from IBAN for the
    // comparison below.
    Cin = CalcolaCin();
    BBAN = IBAN.mid(4);
    CheckDigitIBAN = CalcolaCheckIBAN(Paese, BBAN);

    // A Yes lets the following check run, so one Italian code can raise up to three questions.
    auto continuare = [NoMsg](const QString& testo) {
        if (NoMsg) return false;
        return Seams::prompt().message(testo, Buttons::YesNo, Icon::Information) == Answer::Yes;
    };
    if (Paese == QStringLiteral("IT")) {
        if (IBAN.size() != 27 && !continuare(QStringLiteral(
                                     "Attenzione, la lunghezza del codice IBAN non è corretta. Continuare?")))
            return false;
        if (IBAN.mid(4, 1) != Cin &&
            !continuare(QStringLiteral("Attenzione, codice IBAN non corretto (Cin errato). Continuare?")))
            return false;
    }
    if (IBAN.mid(2, 2) != CheckDigitIBAN)
        return continuare(
            QStringLiteral("Attenzione, codice IBAN non corretto (Check digit errato). Continuare?"));
    return true;
}
