#pragma once
// Bank coordinates: normalises an IBAN, splits an Italian one into country,
// check digits, CIN, ABI, CAB and account, computes the Italian CIN letter and
// the IBAN check digits (MOD 97-10 by long division on digit texts, which are
// longer than any integer type), and checks a typed IBAN, asking the user
// whether to go on when it is not right.

#include <QString>
#include <array>

class claChekcBanca {
  public:
    QString ABI;
    QString CAB;
    QString ContoCorrente;
    QString Cin;
    QString IBAN;
    QString BBAN;
    QString CheckDigitIBAN;
    QString Paese = QStringLiteral("IT");
    qint16 Divisore = 97;

    // The account without blanks, left-padded with "0" to 12 characters (a longer
    // value keeps its last 12).
    QString NormalizzaContoCorrente(const QString& pContoCorrente) const;
    bool VerificaCin(const QString& cinCode);
    // The CIN of ABI, CAB and ContoCorrente (stored back padded); empty when a
    // character is outside digits, letters, "-", "." and blank.
    QString CalcolaCin();
    // True when the IBAN is valid, or when the user accepted it; with NoMsg every
    // failure gives false without a question.
    bool CheckIBAN(const QString& pIBAN, bool NoMsg = false);
    QString CalcolaBBAN();
    QString CalcolaCheckIBAN(const QString& pPaese, const QString& pBBAN);
    QString CalcolaIBAN(const QString& pPaese, const QString& pBBAN);
    // Upper case, letters A-Z and digits only.
    static QString NormalizzaIBAN(const QString& pCodice);
    // Quotient (without leading zeros, "0" when nothing is left) and remainder of
    // two digit texts.
    static std::array<QString, 2> DivisioneIntera(const QString& pDividendo, const QString& pDivisore);
};
