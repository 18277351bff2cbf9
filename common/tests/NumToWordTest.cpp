/*
 * Checks amounts written out in Italian against a table: the whole part in words, a slash and two
 * digits of cents. Rounding to the cent comes first, so 0.995 reads "Uno/00", and a negative
 * amount starts with "Meno". A whole part beyond 2147483647 throws instead of giving a text.
 */
#include "common/values/NumToWord.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The text must be one that parseC accepts, as its result is dereferenced at once.
Amount a(const char* s) {
    return *Amount::parseC(QString::fromLatin1(s));
}

TEST(ImportoInLettere, Table) {
    struct Caso {
        const char* importo;
        const char* testo;
    } casi[] = {
        {"0", "Zero/00"},
        {"0.50", "Zero/50"},
        {"1", "Uno/00"},
        {"7", "Sette/00"},
        {"10", "Dieci/00"},
        {"11", "Undici/00"},
        {"17", "Diciassette/00"},
        {"21", "Ventuno/00"},
        {"23", "VentiTre/00"},
        {"28", "VentiOtto/00"},
        {"91", "Novantuno/00"},
        {"100", "Cento/00"},
        {"101", "CentoUno/00"},
        {"250", "DueCentoCinquanta/00"},
        {"1000", "Mille/00"},
        {"2000", "DueMila/00"},
        {"1234.56", "MilleDueCentoTrentaQuattro/56"},
        {"21000", "VentunoMila/00"},
        {"100000", "CentoMila/00"},
        {"999999", "NoveCentoNovantaNoveMilaNoveCentoNovantaNove/00"},
        {"1000000", "UnMilione/00"},
        {"2000000", "DueMilioni/00"},
        {"3000000", "TreMilioni/00"},
        {"1000500", "UnMilioneCinqueCento/00"},
        {"1000005", "UnMilioneCinque/00"},
        {"1001000", "UnMilioneMille/00"},
        {"2147483647",
         "DueMiliardiCentoQuarantaSetteMilioniQuattroCentoOttantaTreMilaSeiCentoQuarantaSette/00"},
        {"1000000000", "UnMiliardo/00"},
        {"12.05", "Dodici/05"},
        {"1.125", "Uno/12"},  // a half cent goes to the even cent
        {"1.135", "Uno/14"},
        {"0.995", "Uno/00"},  // rounds up into the whole unit
        {"-5.5", "MenoCinque/50"},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(NumToWord::ImportoInLettere(a(c.importo)), QString::fromLatin1(c.testo)) << c.importo;
}

TEST(ImportoInLettere, AboveLargestWholePartFails) {
    EXPECT_THROW(NumToWord::ImportoInLettere(a("2147483648")), std::overflow_error);
    // The limit applies after rounding: 2147483647.999 becomes 2147483648.00, one more than the
    // largest whole part, although the amount as given is still below it.
    EXPECT_THROW(NumToWord::ImportoInLettere(a("2147483647.999")), std::overflow_error);
}

}  // namespace
