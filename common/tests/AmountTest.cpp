/*
 * Fixes how amounts are read, written and calculated, and which way each rounding function sends a
 * half. An Amount is a 64-bit count of ten-thousandths, so 1.234,56 has the raw value 12345600 and
 * sums are exact. The cases are texts turned into amounts, which keeps binary fractions out of the
 * expected values.
 */
#include "common/values/Amount.h"
#include "common/values/Arrotondamenti.h"

#include <gtest/gtest.h>

namespace {

// Only for texts that parse: the result is dereferenced unchecked.
Amount A(const char* s) {
    return *Amount::parseC(QString::fromLatin1(s));
}

struct RoundCase {
    const char* in;
    const char* out;
};

// The values follow from adding half a cent and cutting towards zero: -12.346 becomes -12.341,
// then -12.34.
TEST(Arrotondamenti, CentesimiStoriciCutsNegativeHalves) {
    const RoundCase cases[] = {{"-12.345", "-12.34"}, {"0.005", "0.01"},   {"-0.005", "0"},
                               {"10", "10"},          {"12.345", "12.35"}, {"12.344", "12.34"},
                               {"-12.346", "-12.34"}, {"0.0049", "0"}};
    for (const auto& c : cases) EXPECT_EQ(Globale::ArrotondaCentesimi(A(c.in)), A(c.out)) << c.in;
}

TEST(Arrotondamenti, OtherModesOnBothSigns) {
    const RoundCase away[] = {
        {"2.345", "2.35"}, {"-2.345", "-2.35"}, {"2.344", "2.34"}, {"-2.3449", "-2.34"}};
    for (const auto& c : away) EXPECT_EQ(Arrotondamenti::MezzoLontanoDaZero(A(c.in)), A(c.out)) << c.in;
    // A share rounded once from the exact quotient: 0.00495 stays below the half
    // cent, where a first rounding to four decimals would give 0.0050 and then 0.01.
    EXPECT_EQ(Arrotondamenti::MezzoLontanoDaZero(A("0.0099"), 1, 2), A("0"));
    EXPECT_EQ(Arrotondamenti::MezzoLontanoDaZero(A("0.01"), 1, 2), A("0.01"));
    // 1000 * 183 / 364 is 502.747..., rounded once to 502.75.
    EXPECT_EQ(Arrotondamenti::MezzoLontanoDaZero(A("-1000"), 183, 364), A("-502.75"));
    const RoundCase even[] = {
        {"2.345", "2.34"}, {"2.355", "2.36"}, {"-2.345", "-2.34"}, {"-2.355", "-2.36"}, {"2.3451", "2.35"}};
    for (const auto& c : even) EXPECT_EQ(Arrotondamenti::MezzoPari(A(c.in)), A(c.out)) << c.in;
    // The same rule on whole euros: -2.7 + 0.5 is -2.2, cut to -2.
    const RoundCase euro[] = {{"1234.5", "1235"}, {"-1234.5", "-1234"}, {"-2.7", "-2"}, {"2.49", "2"}};
    for (const auto& c : euro) EXPECT_EQ(Globale::ArrotondaEuro(A(c.in)), A(c.out)) << c.in;
    // 0.125 is exact in binary, so this is a true half, and it goes to the even cent.
    EXPECT_EQ(Arrotondamenti::DaReale(0.125, 2), A("0.12"));
    EXPECT_EQ(Arrotondamenti::DaReale(-1234.5678), A("-1234.5678"));
}

TEST(Amount, ParseAndFormat) {
    EXPECT_EQ(Amount::parseIt(QStringLiteral("1.234,56"))->raw(), 12345600);
    EXPECT_EQ(Amount::parseIt(QStringLiteral("-0,5"))->raw(), -5000);
    EXPECT_EQ(Amount::parseC(QStringLiteral("0.00005"))->raw(), 1);  // fifth decimal rounds
    EXPECT_FALSE(Amount::parseC(QStringLiteral("12a")));
    EXPECT_FALSE(Amount::parseC(QStringLiteral("")));
    // Times 10000 this passes the 64-bit range.
    EXPECT_FALSE(Amount::parseC(QStringLiteral("99999999999999999")));
    EXPECT_EQ(A("1234567.891").format(), QStringLiteral("1.234.567,89"));
    // Formatting sends the half away from zero, where ArrotondaCentesimi gives 0.
    EXPECT_EQ(A("-0.005").format(), QStringLiteral("-0,01"));
    EXPECT_EQ(A("0").format(), QStringLiteral("0,00"));
    EXPECT_EQ(A("1234.5").toPlain(), QStringLiteral("1234.50"));
    EXPECT_EQ(A("-3").toString(), QStringLiteral("-3"));
    // The lowest value has no positive counterpart in 64 bits, so it cannot simply be negated for
    // printing.
    EXPECT_EQ(Amount::fromRaw(std::numeric_limits<std::int64_t>::min()).format(4, false),
              QStringLiteral("-922337203685477,5808"));
}

TEST(Amount, ArithmeticIsExactAndChecked) {
    EXPECT_EQ(A("0.1") + A("0.2"), A("0.3"));
    EXPECT_EQ(A("100").times(A("22"), Rounding::HalfAwayFromZero).mulDiv(1, 100, Rounding::HalfAwayFromZero),
              A("22"));
    EXPECT_EQ(A("10").dividedBy(3, Rounding::HalfEven), A("3.3333"));
    EXPECT_EQ(A("1").dividedBy(A("3"), Rounding::HalfAwayFromZero), A("0.3333"));
    EXPECT_EQ(A("-10").dividedBy(4, Rounding::Floor), A("-2.5"));
    const Amount big = Amount::fromRaw(std::numeric_limits<std::int64_t>::max());
    // The smallest step beyond the maximum must throw, not wrap round.
    EXPECT_THROW(big + A("0.0001"), AmountOverflow);
    EXPECT_THROW(big * 2, AmountOverflow);
    EXPECT_THROW(A("1").dividedBy(0, Rounding::HalfEven), std::domain_error);
}

}  // namespace
