// The checks of the posting windows on the stored journal headers.

#include "body/claEnte.h"
#include "common/testing/ScriptedPrompt.h"
#include "einvoice/claFPA.h"
#include "journal/claPN.h"
#include "journal/tests/GiornaleProva.h"

using namespace Qt::StringLiterals;

namespace {

// Runs the checks of claPN and claPNTesta against both database kinds. The helpers share one date
// rule, day num % 28 + 1 of February, so a header written by documento() can be matched with the
// line voce() builds for it.
class ControlliPN : public prova::GiornaleProva {
  protected:
    // Entry `num` of `anno` with the party's document.
    void documento(int num, int anno, int cliFor, const QVariant& numDoc, const QDate& dataDoc = {},
                   const QString& id = {}) {
        // The modulus keeps the day between 1 and 28, valid in February of any year: entry 3 falls
        // on the 4th, entry 28 on the 1st.
        testata(num, QDate(anno, 2, num % 28 + 1), anno, dataDoc);
        // testata() has to run first, since this only updates an existing header. Year and number
        // are both needed in the condition because tests reuse a number across years. An empty id
        // is stored as NULL.
        c().exec(
            u"UPDATE PrimaNotaTesta SET CliFor = ?, NumDoc = ?, IDFatturaPA = ? WHERE Anno = ? AND NumReg = ?"_s,
            {cliFor, numDoc, id.isEmpty() ? QVariant() : QVariant(id), anno, num});
    }
    // Must keep the same date formula as documento(). For entry 3 of 2024 it gives "Num.Reg. 3 del
    // 04/02/2024" and a line break.
    static QString voce(int num, int anno) {
        return u"Num.Reg. "_s + QString::number(num) + u" del "_s +
               QDate(anno, 2, num % 28 + 1).toString(u"dd/MM/yyyy"_s) + u"\r\n"_s;
    }
};

TEST_P(ControlliPN, InvoiceRegisterNumbersCheckedAndRenumbered) {
    struct Caso {
        std::vector<std::optional<int>> numeri;  // in the order of the entries' dates
        QString atteso;                          // {0} stands for the entry without a number
    };
    // A gap is reported by the first missing number: after 1 and 5 the message names 2 and says
    // nothing of 3 and 4.
    const Caso casi[] = {
        {{1, 2, 4}, u"Numero inesistente 3\r\n"_s},
        {{1, 2, 2, 3}, u"Numero doppio 2\r\n"_s},
        {{1, 5}, u"Numero inesistente 2\r\n"_s},
        {{1, 2, 3}, QString()},
        // The entry without a number comes first, the counter past it.
        {{1, 2, std::nullopt}, u"Numero non inserito sulla registrazione n. {0}\r\nNumero doppio 1\r\n"_s},
    };
    claPN pn;
    for (const Caso& caso : casi) {
        c().exec(u"DELETE FROM PrimaNotaTesta"_s);
        int num = 10, senza = 0;
        for (const auto& n : caso.numeri) {
            // Entries are 11, 12, 13 and so on, and the number doubles as the day of January, so
            // date order equals the order of numeri.
            ++num;
            testata(num, QDate(2024, 1, num));
            c().exec(u"UPDATE PrimaNotaTesta SET FlRegFat = 1, NumRegFat = ? WHERE NumReg = ?"_s,
                     {n ? QVariant(*n) : QVariant(), num});
            // Remembers which entry has no number, to fill {0} in the expected text; in the last
            // case that is 13.
            if (!n) senza = num;
        }
        // An entry outside the register does not count.
        testata(99, QDate(2024, 1, 1));
        QString atteso = caso.atteso;
        atteso.replace(u"{0}"_s, QString::number(senza));
        EXPECT_EQ(pn.ControllaNumRegFat(false), atteso);
    }
    // Renumbering: the entry without a number takes the first.
    EXPECT_EQ(pn.ControllaNumRegFat(true), QString());
    // The table still holds the last case: 11 with number 1, 12 with 2, 13 with none. Entry 13
    // takes 1, which pushes 12 from 2 to 3.
    EXPECT_EQ(conta(u"SELECT NumRegFat FROM PrimaNotaTesta WHERE NumReg = 13"_s), 1);
    EXPECT_EQ(conta(u"SELECT NumRegFat FROM PrimaNotaTesta WHERE NumReg = 12"_s), 3);
    EXPECT_EQ(pn.ControllaNumRegFat(false), QString());
}

TEST_P(ControlliPN, HighestDocumentNumberIsANumber) {
    EXPECT_EQ(claPNTesta::MaxNumDoc(7, 0), 0);
    // Digits before the slash count, so "12/2024" yields 12, while "A12" below, starting with a
    // letter, yields 0.
    documento(1, 2024, 7, u"12/2024"_s);
    EXPECT_EQ(claPNTesta::MaxNumDoc(7, 2024), 12);
    c().exec(u"DELETE FROM PrimaNotaTesta"_s);
    documento(1, 2024, 7, u"A12"_s);
    EXPECT_EQ(claPNTesta::MaxNumDoc(7, 2024), 0);
    // Compared as text "9" would beat "10"; the expected 10 shows a numeric maximum.
    documento(2, 2024, 7, u"9"_s);
    documento(3, 2024, 7, u"10"_s);
    documento(4, 2023, 7, u"40"_s);
    documento(5, 2024, 8, u"50"_s);
    EXPECT_EQ(claPNTesta::MaxNumDoc(7, 2024), 10);
    // Year 0 takes in all years, so the 40 of 2023 wins. The 50 belongs to party 8 and stays out
    // of both results.
    EXPECT_EQ(claPNTesta::MaxNumDoc(7, 0), 40);
}

TEST_P(ControlliPN, SameDocumentOfOtherEntries) {
    UseScriptedPrompt prompt;
    const QDate d(2024, 1, 20);
    // The apostrophe in the number checks that it reaches the query intact. Entries 4 and 5 differ
    // from the searched document in one point each, the date and the party, and must not be
    // listed.
    documento(3, 2023, 7, u"F'1"_s, d);
    documento(3, 2024, 7, u"F'1"_s, d);
    documento(4, 2024, 7, u"F'1"_s, QDate(2024, 1, 21));
    documento(5, 2024, 8, u"F'1"_s, d);
    claPN pn;
    // With 0 as own number no entry is left out, and the matches come with the older year first.
    EXPECT_EQ(pn.ControllaDocumento(7, u"F'1"_s, d, 0), voce(3, 2023) + voce(3, 2024));
    // Re-saved with its own number: not itself, but the entry of 2023 still.
    EXPECT_EQ(pn.ControllaDocumento(7, u"F'1"_s, d, 3), voce(3, 2023));
}

TEST_P(ControlliPN, ReceivedInvoiceInAnotherLetterCaseIsToldApart) {
    UseScriptedPrompt prompt;
    // The stored identifier differs from the incoming one in letter case, and the document number
    // is 55 against 77. The check lists no entry but still raises FlIDFatturaEsistente.
    documento(3, 2024, 7, u"55"_s, {}, u"IT01_ABC"_s);
    claFPA fpa;
    fpa.IDFatturaPA = u"it01_abc"_s;
    fpa.FatturaPA_Passiva.NumFat = u"77"_s;
    claPN pn;
    EXPECT_EQ(pn.ControllaIDFatturaPA(fpa), QString());
    EXPECT_TRUE(fpa.FlIDFatturaEsistente);

    // Posted earlier under the suffixed identifier: listed, its data copied.
    documento(4, 2024, 7, u"77"_s, {}, u"it01_abc_"_s);
    c().exec(u"UPDATE PrimaNotaTesta SET NumProtFat = 'P9' WHERE NumReg = 4"_s);
    // A fresh object, so that nothing the first call set on fpa can satisfy the expectations
    // below.
    claFPA altra;
    altra.IDFatturaPA = u"it01_abc"_s;
    altra.FatturaPA_Passiva.NumFat = u"77"_s;
    EXPECT_EQ(pn.ControllaIDFatturaPA(altra), voce(4, 2024));
    // The entry number is copied with the prefix PN, the protocol number as stored.
    EXPECT_EQ(altra.FatturaPA_Passiva.NumReg, u"PN4"_s);
    EXPECT_EQ(altra.FatturaPA_Passiva.NumProt, u"P9"_s);

    // An invoice of a file of several: entries of another document are not its own.
    claFPA lotto;
    lotto.IDFatturaPA = u"IT01_ABC"_s;
    // With Lotto set, the document number decides as well: the identifier equals that of entry 3,
    // but 56 is not 55, so the flag stays down.
    lotto.FatturaPA_Passiva.Lotto = 2;
    lotto.FatturaPA_Passiva.NumFat = u"56"_s;
    EXPECT_EQ(pn.ControllaIDFatturaPA(lotto), QString());
    EXPECT_FALSE(lotto.FlIDFatturaEsistente);
}

TEST_P(ControlliPN, VatSettlementPrintedForThePeriodOfTheDate) {
    UseScriptedPrompt prompt;
    claPN pn;
    const auto periodo = [&](int p, const QString& tipo, bool stampato) {
        c().exec(u"INSERT INTO TotaleIVA (Anno, Periodo, Tipo, CodSep, FlStampa) VALUES (2024, ?, ?, 0, ?)"_s,
                 {p, tipo, stampato ? 1 : 0});
    };
    // The two rows disagree on purpose: the second quarter is printed, the month of May is not.
    // The answer for 10 May therefore depends on GestIVA.
    periodo(2, u"T"_s, true);
    periodo(5, u"M"_s, false);
    Globale::Ente().GestIVA = QString();
    EXPECT_FALSE(pn.ControllaIvaStampata(0, QDate(2024, 5, 10)));
    Globale::Ente().GestIVA = u"M"_s;
    EXPECT_FALSE(pn.ControllaIvaStampata(0, QDate(2024, 5, 10)));
    // No message may have appeared so far, so the one read below comes from the quarterly check.
    EXPECT_TRUE(prompt->shown().empty());
    // May is in the second quarter, printed.
    Globale::Ente().GestIVA = u"T"_s;
    EXPECT_TRUE(pn.ControllaIvaStampata(0, QDate(2024, 5, 10)));
    EXPECT_EQ(
        prompt->last(),
        u"Attenzione, la liquidazione IVA è già stata stampata in definitivo per il periodo indicato!"_s);
    // August lies in the third quarter, which has no row in TotaleIVA; a missing row counts as not
    // printed.
    EXPECT_FALSE(pn.ControllaIvaStampata(0, QDate(2024, 8, 10)));
    // The setting is reached through Globale and not through pn, so it is cleared again. A failed
    // EXPECT does not leave the test, so this line still runs.
    Globale::Ente().GestIVA = QString();
}

TEST_P(ControlliPN, PaymentInstructionNumbersFollowTheYear) {
    testata(1, QDate(2024, 1, 2));
    testata(2, QDate(2024, 1, 3));
    testata(1, QDate(2023, 1, 3), 2023);
    // The 8 of 2023 must not influence 2024, whose numbering starts at 1.
    c().exec(u"UPDATE PrimaNotaTesta SET NumOrdPag = 8 WHERE Anno = 2023"_s);
    claPN pn;
    EXPECT_EQ(pn.AggiornaNumOrdPag(2024, 2), 1);
    // Numbers follow the order of the calls, not of the entries: entry 2 was first and got 1, so
    // entry 1 gets 2.
    EXPECT_EQ(pn.AggiornaNumOrdPag(2024, 1), 2);
    EXPECT_EQ(conta(u"SELECT NumOrdPag FROM PrimaNotaTesta WHERE Anno = 2024 AND NumReg = 1"_s), 2);
}

// Without this the TEST_P bodies above would have no parameter to run with.
INSTANTIATE_TEST_SUITE_P(Kinds, ControlliPN, SORVANE_BOTH_KINDS, KindName());

}  // namespace
