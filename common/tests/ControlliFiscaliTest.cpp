/*
 * Runs two tables of sample codes through the VAT number and tax code checks, one row per accepted
 * or refused form, and prints the sample when the answer differs.
 */
#include "common/values/ControlliFiscali.h"

#include <gtest/gtest.h>

namespace {

// The country is matched in either case. For Italy, in 01234567897 the digits in odd places add up
// to 20 and the others, doubled and less 9 when above 9, to 23: 43 needs a final 7 to reach 50.
TEST(ControllaPartitaIva, ByCountry) {
    struct Caso {
        const char* numero;
        const char* paese;
        bool valido;
    } casi[] = {
        {"01234567897", "it", true},
        {"01234567898", "IT", false},
        {"0123456789A", "IT", false},
        {"1234567897", "IT", false},
        {"", "PL", true},
        {"U12345678", "at", true},
        {"u12345678", "AT", true},
        {"X12345678", "AT", false},
        {"123456789", "DE", true},
        {"12345678", "DE", false},
        {"12345678", "DK", true},
        {"12345678", "el", true},
        {"12345678901", "FR", true},
        {"12345", "GB", true},
        {"123456789012", "GB", true},
        {"1234567", "GB", false},
        {"123456789012", "SE", true},
        {"12345", "SM", true},
        {"123456789", "NL", false},
        {"123456789", "", false},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(Globale::ControllaPartitaIva(QString::fromLatin1(c.numero), QString::fromLatin1(c.paese)),
                  c.valido)
            << c.numero << " " << c.paese;
}

// In the namesake forms letters stand for digits, here L for 0, M 1, N 2, R 5, S 6 and U 8. The
// check letter is computed over the characters as written, so it changes from S to L or H.
TEST(ControllaCodiceFiscale, Cases) {
    struct Caso {
        const char* codice;
        bool valido;
    } casi[] = {
        {"", true},
        {"RSSMRA85T10A562S", true},
        {"VRDLGU70M41F205M", true},
        {"RSSMRA85T10A562T", false},   // wrong check letter
        {"rssmra85t10a562s", false},   // lower case
        {"RSSMRA85T10A562S ", false},  // followed by a blank
        {"RSSMRA85T10A562", false},    // 15 characters
        {"RSSMRAURTMLARSNL", true},    // namesake: letters for every digit
        {"RSSMRA85T10A56NH", true},    // namesake: one letter
        {"RSSMRA85T10A5-2S", false},
        {"01234567897", true},  // 11 digits: a VAT number
        {"01234567898", false},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(Globale::ControllaCodiceFiscale(QString::fromLatin1(c.codice)), c.valido) << c.codice;
}

}  // namespace
