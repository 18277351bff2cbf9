/*
 * Checks how an IBAN is built from its bank codes and account number, and how a typed one is
 * verified. The verification is tried in two modes: silent, where the result alone tells the
 * outcome, and asking, where each failed check becomes a question and a Yes lets the code through.
 * Every case uses its own object, so no result depends on an earlier one.
 */
#include "common/values/claChekcBanca.h"

#include "common/testing/ScriptedPrompt.h"

#include <gtest/gtest.h>

TEST(claChekcBanca, ComputesCinAndIban) {
    claChekcBanca b;
    b.ABI = QStringLiteral("12345");
    b.CAB = QStringLiteral("67890");
    b.ContoCorrente = QStringLiteral("1234");
    EXPECT_EQ(b.CalcolaCin(), QStringLiteral("R"));
    // CalcolaCin also changes its input: the account is padded with zeros to twelve digits and
    // stays so in the object.
    EXPECT_EQ(b.ContoCorrente, QStringLiteral("000000001234"));
    EXPECT_EQ(b.CalcolaIBAN(QStringLiteral("IT"), b.CalcolaBBAN()),
              QStringLiteral("IT23R1234567890000000001234"));
    EXPECT_EQ(claChekcBanca::NormalizzaIBAN(QStringLiteral("it23 r123-4567.890")),
              QStringLiteral("IT23R1234567890"));
    // The numbers are texts, and the result holds the quotient first, then the remainder: 1000 =
    // 97 * 10 + 30.
    const auto d = claChekcBanca::DivisioneIntera(QStringLiteral("1000"), QStringLiteral("97"));
    EXPECT_EQ(d[0], QStringLiteral("10"));
    EXPECT_EQ(d[1], QStringLiteral("30"));
}

TEST(claChekcBanca, SilentCheck) {
    struct Caso {
        const char* iban;
        bool valido;
    } casi[] = {
        {"IT60X0542811101000000123456", true},  {"IT60 X054 2811 1010 0000 0123 456", true},
        {"IT23R1234567890000000001234", true},  {"", true},
        {"IT64Y0542811101000000123456", false},  // check digits right, CIN wrong
        {"IT61X0542811101000000123456", false},  // check digits wrong
        {"IT60X054281110100000012345", false},   // 26 characters
        {"DE89370400440532013000", true},        // foreign: check digits only
        {"DE88370400440532013000", false},
    };
    for (const auto& c : casi) {
        claChekcBanca b;
        // The second argument selects the silent mode. An empty code counts as valid.
        EXPECT_EQ(b.CheckIBAN(QString::fromLatin1(c.iban), true), c.valido) << c.iban;
    }
}

TEST(claChekcBanca, QuestionsLetTheUserAccept) {
    UseScriptedPrompt p;
    claChekcBanca b;
    // Wrong CIN: the CIN question comes first; Yes goes on to the check digits, which pass.
    p->answer(Answer::Yes);
    EXPECT_TRUE(b.CheckIBAN(QStringLiteral("IT64Y0542811101000000123456")));
    // One question only: the digits 64 agree with the wrong CIN Y, so the second check has nothing
    // to ask.
    ASSERT_EQ(p->shown().size(), 1u);
    EXPECT_EQ(p->last(), QStringLiteral("Attenzione, codice IBAN non corretto (Cin errato). Continuare?"));
    p->clear();
    p->answer(Answer::No);
    // Here the CIN is right and the check digits should be 23, so the only question is about the
    // digits. No makes the result false.
    EXPECT_FALSE(b.CheckIBAN(QStringLiteral("IT24R1234567890000000001234")));
    EXPECT_EQ(p->last(),
              QStringLiteral("Attenzione, codice IBAN non corretto (Check digit errato). Continuare?"));
}
