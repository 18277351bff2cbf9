#include "common/testing/ScriptedPrompt.h"
#include "common/values/Cp1252.h"
#include "common/values/FiltriInput.h"

#include <gtest/gtest.h>

namespace {

// Types the keys one after another at the end of the field, as a user would, and
// returns what the field holds afterwards. "\b" is backspace.
QString digita(const char* modo, int intere, int decimali, const QString& tasti, QString testo = {}) {
    for (QChar c : tasti) {
        int k = Cp1252::code(c);
        Globale::ControllaTasto(k, testo, QString::fromLatin1(modo), intere, decimali, int(testo.size()));
        if (k == 8)
            testo.chop(1);
        else if (k != 0)
            testo += Cp1252::decode(QByteArray(1, char(k)));
    }
    return testo;
}

// One key typed at a caret position: the code that comes out (0 = swallowed).
int tasto(const char* modo, int intere, int decimali, const QString& testo, int pos, QChar c, int sel = 0) {
    int k = Cp1252::code(c);
    Globale::ControllaTasto(k, testo, QString::fromLatin1(modo), intere, decimali, pos, sel);
    return k;
}

TEST(ControllaTasto, TypedSequences) {
    struct Caso {
        const char* modo;
        int intere, decimali;
        QString tasti, atteso;
    } casi[] = {
        {"NV", 12, 2, QStringLiteral("1234.5"), QStringLiteral("1234,5")},
        {"nv", 12, 2, QStringLiteral("1234,567"), QStringLiteral("1234,56")},  // third decimal swallowed
        {"NV", 12, 2, QStringLiteral(",5"), QStringLiteral("5")},              // comma first swallowed
        {"NV", 12, 2, QStringLiteral("1,,2"), QStringLiteral("1,2")},
        {"NV", 3, 2, QStringLiteral("1234"), QStringLiteral("123")},
        {"NV", 3, 2, QStringLiteral("123,45"), QStringLiteral("123,45")},
        {"NVNP", 3, 2, QStringLiteral("-123,4"), QStringLiteral("-123,4")},
        {"NNP", 3, 0, QStringLiteral("-123"), QStringLiteral("-123")},
        {"NNP", 3, 0, QStringLiteral("1234"), QStringLiteral("123")},
        {"NNP", 3, 0, QStringLiteral("1-2"), QStringLiteral("12")},
        {"NP", 4, 0, QStringLiteral("1a2-3.45"), QStringLiteral("1234")},
        {"D", 0, 0, QStringLiteral("1.2.2024"), QStringLiteral("1/2/2024")},
        {"D", 0, 0, QStringLiteral("01 02-2024x"), QStringLiteral("01/02/2024")},
        {"D", 0, 0, QStringLiteral("01/02/20245"), QStringLiteral("01/02/2024")},
        {">A", 10, 0, QStringLiteral("ab!c@1"), QStringLiteral("ABC@1")},
        {"A", 10, 0, QStringLiteral("aB#' z"), QStringLiteral("aB#' z")},
        {"A", 0, 0, QStringLiteral("abc"), QString()},
        {"A", 3, 0, QStringLiteral("abcd\b\bx"), QStringLiteral("ax")},
        {"C", 5, 0, QStringLiteral("è€!xyz"), QStringLiteral("è€!xy")},
        {"T", 0, 0, QStringLiteral("12.34.567x9"), QStringLiteral("12.34.56")},
        // Control keys (Enter, Escape, Ctrl+V) never reach a filtered field.
        {"C", 10, 0, QStringLiteral("a\r\x1b\x16"), QStringLiteral("a")},
        {"NV", 12, 2, QStringLiteral("1\r\x16"), QStringLiteral("1")},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(digita(c.modo, c.intere, c.decimali, c.tasti), c.atteso)
            << c.modo << " " << qPrintable(c.tasti);
}

TEST(ControllaTasto, CaretAndSelection) {
    // Only the place right after the last integer digit is guarded when there is no comma.
    EXPECT_EQ(tasto("NV", 3, 2, QStringLiteral("123"), 0, u'9'), '9');
    EXPECT_EQ(tasto("NV", 3, 2, QStringLiteral("123"), 3, u','), ',');
    // With a comma: a full integer part takes nothing before it, the decimals nothing after.
    EXPECT_EQ(tasto("NV", 3, 2, QStringLiteral("123,4"), 1, u'9'), 0);
    EXPECT_EQ(tasto("NV", 3, 2, QStringLiteral("12,45"), 1, u'9'), '9');
    EXPECT_EQ(tasto("NV", 3, 2, QStringLiteral("12,45"), 1, u'\b'), 8);
    // A comma where the whole number would be decimals-only at its end.
    EXPECT_EQ(tasto("NV", 3, 2, QStringLiteral("12345"), 5, u','), 0);
    // The sign only at the start.
    EXPECT_EQ(tasto("NNP", 3, 0, QStringLiteral("12"), 0, u'-'), '-');
    EXPECT_EQ(tasto("NNP", 3, 0, QStringLiteral("12"), 1, u'-'), 0);
    EXPECT_EQ(tasto("NVNP", 9, 2, QStringLiteral("12"), 0, u'-'), '-');
    EXPECT_EQ(tasto("NVNP", 9, 2, QStringLiteral("12"), 2, u'-'), 0);
    // A key typed over a selection replaces it: it is judged without the selected text.
    EXPECT_EQ(tasto("NV", 12, 2, QStringLiteral("1000,00"), 0, u'5', 7), '5');
    EXPECT_EQ(tasto("NV", 12, 2, QStringLiteral("1000,00"), 5, u'5', 2), '5');
    EXPECT_EQ(tasto("NV", 12, 2, QStringLiteral("1000,00"), 4, u',', 3), ',');
    EXPECT_EQ(tasto("NV", 3, 2, QStringLiteral("123"), 2, u'9', 1), '9');
    EXPECT_EQ(tasto("NP", 2, 0, QStringLiteral("12"), 0, u'3', 2), '3');
    EXPECT_EQ(tasto("A", 3, 0, QStringLiteral("abc"), 1, u'x', 1), 'x');
    // A partial selection still leaves a full part full.
    EXPECT_EQ(tasto("NV", 3, 2, QStringLiteral("123,45"), 0, u'9', 1), '9');
    EXPECT_EQ(tasto("NV", 3, 2, QStringLiteral("123,45"), 4, u'9', 1), '9');
    EXPECT_EQ(tasto("NV", 3, 2, QStringLiteral("123,45"), 1, u'9', 0), 0);
    // A full date takes a key only when its text is selected.
    EXPECT_EQ(tasto("D", 0, 0, QStringLiteral("01/02/2024"), 0, u'3'), 0);
    EXPECT_EQ(tasto("D", 0, 0, QStringLiteral("01/02/2024"), 0, u'3', 10), '3');
}

TEST(ControllaTasto, UnknownModeIsReportedAndKeyPasses) {
    UseScriptedPrompt prompt;
    int k = 'x';
    EXPECT_EQ(Globale::ControllaTasto(k, QStringLiteral("ab"), QStringLiteral("Z"), 5, 0, 2), QString());
    EXPECT_EQ(k, 'x');
    ASSERT_EQ(prompt->shown().size(), 1u);
    EXPECT_EQ(prompt->last(), QStringLiteral("Errore nel Passaggio Dei Parametri !"));
    EXPECT_EQ(prompt->shown()[0].icon, Icon::Critical);
}

TEST(ControllaTasto, SwallowedKeyBeeps) {
    int beeps = 0;
    Globale::ImpostaSegnaleAcustico([&] { ++beeps; });
    int k = '!';
    Globale::ControllaTasto(k, QString(), QStringLiteral("NP"), 5, 0, 0);
    k = '1';
    Globale::ControllaTasto(k, QString(), QStringLiteral("NP"), 5, 0, 0);
    Globale::ImpostaSegnaleAcustico({});
    EXPECT_EQ(beeps, 1);
}

TEST(FiltraCaratteri, Classes) {
    const QString parola = QStringLiteral("Perché, sì\tok_1.-");
    EXPECT_EQ(Condivisa::FiltraCaratteri(parola, QStringLiteral("AN")), QStringLiteral("Perchsok1"));
    EXPECT_EQ(Condivisa::FiltraCaratteri(parola, QStringLiteral("FN")), QStringLiteral("Perchsok_1.-"));
    EXPECT_EQ(Condivisa::FiltraCaratteri(parola, QStringLiteral("ASCII")), QStringLiteral("Perch, sok_1.-"));
    EXPECT_EQ(Condivisa::FiltraCaratteri(parola, QStringLiteral("ASCII2")),
              QStringLiteral("Perché, sìok_1.-"));
    EXPECT_EQ(Condivisa::FiltraCaratteri(QStringLiteral("Città €"), QStringLiteral("ASCII2")),
              QStringLiteral("Città "));
    EXPECT_EQ(Condivisa::FiltraCaratteri(parola, QStringLiteral("TS")), QStringLiteral("Perché,sì\tok_1.-"));
    EXPECT_EQ(Condivisa::FiltraCaratteri(parola, QString()), QStringLiteral("Perché, sìok_1.-"));
    EXPECT_EQ(Condivisa::FiltraCaratteri(parola, QStringLiteral("an")), QStringLiteral("Perché, sìok_1.-"));
}

TEST(SoloCifre, Cases) {
    EXPECT_TRUE(Condivisa::SoloCifre(QStringLiteral(" 0123 ")));
    EXPECT_FALSE(Condivisa::SoloCifre(QStringLiteral("12 3")));
    EXPECT_FALSE(Condivisa::SoloCifre(QString()));
    EXPECT_FALSE(Condivisa::SoloCifre(QStringLiteral("12a")));
    EXPECT_FALSE(Condivisa::SoloCifre(QStringLiteral("١٢")));  // other scripts' digits are not digits here
}

}  // namespace
