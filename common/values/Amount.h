#pragma once
// Amount: money, rates and quantities as an exact fixed-point number of
// ten-thousandths in 64 bits, the way the stored Currency columns hold them.
// There is deliberately no constructor from double: a real number becomes an
// amount only through Amount::fromReal, which names its rounding.

#include <QMetaType>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

// How a value is rounded when precision is lost. Each Part names the one it uses.
enum class Rounding {
    // Halves up for positive values; negative values are cut toward zero
    // (the stored cents rounding: -12.345 -> -12.34, -0.005 -> 0).
    CentesimiStorici,
    HalfAwayFromZero,  // 2.345 -> 2.35, -2.345 -> -2.35
    HalfEven,          // 2.345 -> 2.34, 2.355 -> 2.36
    TowardZero,        // cut the fraction
    Floor,             // toward minus infinity
};

class Amount {
  public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Amount() = default;
    static constexpr Amount fromRaw(std::int64_t tenThousandths) { return Amount(tenThousandths); }
    static Amount fromUnits(std::int64_t units);
    static Amount fromCents(std::int64_t cents);
    // A real number (from a computation on doubles or a sheet cell) at four decimals.
    static Amount fromReal(double value, Rounding mode = Rounding::HalfEven);

    // parseC reads the machine form with a dot and no grouping ("1234.5678", "-0.5");
    // parseIt reads the Italian form ("1.234,56", "-0,5"). Decimals beyond the fourth
    // are rounded half away from zero. Blank or malformed text gives nullopt.
    static std::optional<Amount> parseC(QStringView text);
    static std::optional<Amount> parseIt(QStringView text);

    constexpr std::int64_t raw() const { return v_; }
    constexpr bool isZero() const { return v_ == 0; }
    constexpr int sign() const { return v_ > 0 ? 1 : (v_ < 0 ? -1 : 0); }
    // Whole units and the fraction in ten-thousandths, both carrying the sign.
    std::int64_t units() const { return v_ / Scale; }

    Amount operator-() const;
    Amount operator+(Amount o) const;
    Amount operator-(Amount o) const;
    Amount& operator+=(Amount o) { return *this = *this + o; }
    Amount& operator-=(Amount o) { return *this = *this - o; }
    Amount operator*(std::int64_t n) const;
    constexpr auto operator<=>(const Amount&) const = default;

    // Product of two fixed-point values (amount x rate, quantity x price), rounded
    // back to four decimals with the given mode. 128-bit intermediate, overflow checked.
    Amount times(Amount o, Rounding mode) const;
    // amount x numerator / denominator in one step (percentages: times(rate, 100)).
    Amount mulDiv(Amount numerator, Amount denominator, Rounding mode) const;
    Amount mulDiv(std::int64_t numerator, std::int64_t denominator, Rounding mode) const;
    Amount dividedBy(std::int64_t n, Rounding mode) const;
    // Quotient of two amounts as an amount (ratio at four decimals).
    Amount dividedBy(Amount o, Rounding mode) const;

    // Rounded to the given number of decimals (0..4).
    Amount rounded(int decimals, Rounding mode) const;
    Amount abs() const { return v_ < 0 ? -*this : *this; }

    // Italian display: "1.234,56" (grouping dots, comma decimals), rounded half away
    // from zero to the decimals shown, as the display formats do.
    QString format(int decimals = 2, bool grouping = true) const;
    // Plain machine form with a dot: "1234.56", "-0.50" (exports, files, XML).
    QString toPlain(int decimals = 2) const;
    // All four decimals, trailing zeros dropped: "12.5", "-3", "0.0001".
    QString toString() const;

    // Only for drawing charts or feeding an API that takes reals; never for money.
    double toDouble() const { return static_cast<double>(v_) / Scale; }

    // Held in a QVariant (bound values, grid cells); the data layer binds its integer.
    operator QVariant() const;

  private:
    constexpr explicit Amount(std::int64_t v) : v_(v) {}
    std::int64_t v_ = 0;
};

// Raised when an amount leaves the 64-bit range; the shell reports it like any
// other infrastructure failure.
class AmountOverflow : public std::overflow_error {
  public:
    using std::overflow_error::overflow_error;
};

Q_DECLARE_METATYPE(Amount)

inline Amount::operator QVariant() const {
    return QVariant::fromValue(*this);
}
