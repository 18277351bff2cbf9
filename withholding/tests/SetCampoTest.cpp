// The cells of the variable part and the fixed fields of a record.

#include "withholding/claCU.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// The alphabet in a cycle, so that a lost or shifted character shows: the 17th letter is Q.
QString x(int n) {
    QString s;
    for (int i = 0; i < n; ++i) s += QChar(u'A' + i % 26);
    return s;
}
}  // namespace

TEST(SetCampo, AlignsByType) {
    // A cell has 24 places, 8 for the code and 16 for the value. Amounts stand at the right, here
    // 9 blanks and 7 characters; texts and fiscal codes stand at the left.
    EXPECT_EQ(claCU::SetCampo(u"AU001004"_s, u"VP"_s, u"1234,50"_s),
              u"AU001004"_s + QString(9, u' ') + u"1234,50"_s);
    EXPECT_EQ(claCU::SetCampo(u"DA002004"_s, u"AN"_s, u"M"_s), u"DA002004M"_s + QString(15, u' '));
    EXPECT_EQ(claCU::SetCampo(u"DA002001"_s, u"CF"_s, u"01234567890"_s), u"DA00200101234567890     "_s);
    for (const QString& t : {u"NP"_s, u"DT"_s, u"VP"_s, u"VN"_s, u"N1"_s, u"N3"_s}) {
        EXPECT_EQ(claCU::SetCampo(u"AU001006"_s, t, u"7"_s), u"AU001006"_s + QString(15, u' ') + u"7"_s)
            << t.toStdString();
        // An empty value of a one-cell type: the code and 16 blanks.
        EXPECT_EQ(claCU::SetCampo(u"AU001006"_s, t, {}), u"AU001006"_s + QString(16, u' '));
    }
    EXPECT_EQ(claCU::SetCampo(u"DA002007"_s, u"PN"_s, {}), u"DA002007"_s + QString(16, u' '));
    // The value given for a CB is ignored: a 1 is written whatever is passed, even nothing.
    EXPECT_EQ(claCU::SetCampo(u"DA003002"_s, u"CB"_s, u"qualsiasi"_s),
              u"DA003002"_s + QString(15, u' ') + u"1"_s);
    EXPECT_EQ(claCU::SetCampo(u"DA003002"_s, u"CB"_s, {}), u"DA003002"_s + QString(15, u' ') + u"1"_s);
    // An empty text leaves no cell at all, unlike the types above.
    EXPECT_TRUE(claCU::SetCampo(u"DA001009"_s, u"AN"_s, {}).isEmpty());
}

TEST(SetCampo, LongTextsContinueWithPlus) {
    // The first cell holds 16 characters, each further one 15 after its plus sign: 31 is 16 + 15
    // and fits in two, 32 needs a third.
    const struct { int lunghezza, celle; } casi[] = {{16, 1}, {17, 2}, {31, 2}, {32, 3}, {46, 3}, {47, 4}};
    for (const auto& k : casi) {
        const QString v = x(k.lunghezza);
        const QString c = claCU::SetCampo(u"DA001002"_s, u"AN"_s, v);
        ASSERT_EQ(c.size(), 24 * k.celle) << k.lunghezza;
        QString unito = c.mid(8, 16);
        for (int i = 1; i < k.celle; ++i) {
            EXPECT_EQ(c.mid(24 * i, 8), u"DA001002"_s);
            EXPECT_EQ(c.at(24 * i + 8), u'+');
            unito += c.mid(24 * i + 9, 15);
        }
        // trimmed() takes off the blanks that fill the last cell; x() has none of its own to lose.
        EXPECT_EQ(unito.trimmed(), v) << k.lunghezza;  // nothing lost
    }
    EXPECT_EQ(claCU::SetCampo(u"DA001002"_s, u"AN"_s, x(17)).mid(24), u"DA001002+Q"_s + QString(14, u' '));
}

TEST(SetCampo, RefusesWhatACellCannotHold) {
    // A CF or an amount may not run on into a second cell: 17 characters are refused, while
    // 1234567890123,00 is exactly 16.
    EXPECT_THROW(claCU::SetCampo(u"DA002001"_s, u"CF"_s, u"RSSMRA70A01F205XY"_s), claCU::ErroreCampo);
    EXPECT_THROW(claCU::SetCampo(u"AU001004"_s, u"VP"_s, u"12345678901234,00"_s), claCU::ErroreCampo);
    EXPECT_NO_THROW(claCU::SetCampo(u"AU001004"_s, u"VP"_s, u"1234567890123,00"_s));
    // A try block and not EXPECT_THROW, because the text of the error is checked too.
    try {
        claCU::SetCampo(u"AU001004"_s, u"XX"_s, u"1"_s);
        ADD_FAILURE() << "an unknown type is written";
    } catch (const claCU::ErroreCampo& e) {
        EXPECT_EQ(e.testo(), u"SetCampo: tipo di campo non previsto! (XX)"_s);
    }
    // A character without a place in Windows-1252, never written as "?".
    EXPECT_THROW(claCU::SetCampo(u"DA002002"_s, u"AN"_s, u"DVOŘÁK"_s), claCU::ErroreCampo);
    EXPECT_NO_THROW(claCU::SetCampo(u"DA002002"_s, u"AN"_s, u"NICOLÒ €"_s));
}

TEST(SetCampo, ScriviCampoKeepsTheRecordLength) {
    QString r(30, u' ');
    // Positions count from 1, so 5 is index 4. Length 3 cuts the text to ABC; length 0 sets no
    // limit of its own.
    claCU::ScriviCampo(r, u"ABCDEF"_s, 5, 3);
    EXPECT_EQ(r.mid(4, 4), u"ABC "_s);
    // From position 27 of 30 four characters fit.
    claCU::ScriviCampo(r, u"123456"_s, 27, 0);  // cut at the end of the record
    EXPECT_EQ(r.size(), 30);
    EXPECT_EQ(r.right(4), u"1234"_s);
    claCU::ScriviCampo(r, u"Z"_s, 1, 0);
    EXPECT_EQ(r.left(1), u"Z"_s);
}

TEST(SetCampo, AmountsHaveTwoDecimalsAndAComma) {
    EXPECT_EQ(claCU::Importo(Amount::fromCents(123450)), u"1234,50"_s);
    EXPECT_EQ(claCU::Importo(Amount::fromCents(7)), u"0,07"_s);
    EXPECT_EQ(claCU::Importo(Amount()), u"0,00"_s);
    EXPECT_EQ(claCU::Importo(Amount::fromCents(123456789)), u"1234567,89"_s);  // no grouping
}
