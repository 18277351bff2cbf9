/*
 * Checks that a stored password hash accepts the same text whatever its case and outer spaces, and
 * refuses other texts.
 */
#include "common/security/Password.h"

#include <gtest/gtest.h>

TEST(Password, HashMatchesNormalisedTextOnly) {
    const QString h = Password::Hash(QStringLiteral("Segreto2024"));
    EXPECT_TRUE(Password::IsHash(h));
    EXPECT_NE(h, Password::Hash(QStringLiteral("Segreto2024")));  // fresh salt
    EXPECT_TRUE(Password::VerificaHash(QStringLiteral("  segreto2024 "), h));
    EXPECT_FALSE(Password::VerificaHash(QStringLiteral("segreto2025"), h));
    // Texts equal but for case are still refused, because the stored one is not a hash.
    EXPECT_FALSE(Password::VerificaHash(QStringLiteral("x"), QStringLiteral("X")));
    EXPECT_FALSE(Password::VerificaHash(QStringLiteral("x"), QStringLiteral("pbkdf2-sha256$1$AA==$AA==")));
}
