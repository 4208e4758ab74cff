#pragma once
// An exact decimal number for amounts of money and exchange rates: up to 18
// significant digits times a power of ten. No binary floating point is
// involved, so 4.995 stays 4.995, and a conversion rounds the true quotient.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pricorne {

class Decimal {
public:
    // The most significant digits a number holds.
    static constexpr int kMaxDigits = 18;

    // Zero.
    constexpr Decimal() = default;
    // `units` times ten to the power `exponent` (|units| below 10^18).
    Decimal(std::int64_t units, int exponent);

    // The leading decimal number of `text` (blanks skipped, optional sign,
    // digits with an optional fraction and exponent), 0 when the text starts
    // with no number. Nothing when the number needs more than kMaxDigits
    // significant digits, or when it is not below 10^38 or, other than
    // zero, is below 10^-38.
    static std::optional<Decimal> ParseLeading(std::string_view text);

    bool IsZero() const { return units_ == 0; }
    bool IsNegative() const { return units_ < 0; }

    // This number divided by `divisor`, rounded to `places` decimal places
    // with halves away from zero. Nothing for a divisor of zero, or when the
    // rounded quotient does not fit kMaxDigits digits.
    std::optional<Decimal> DividedBy(const Decimal& divisor, int places) const;

    // The nearest double, for figures kept as SQLite reals.
    double ToDouble() const;

    // The number in its shortest plain form: no exponent, no trailing zeros
    // after the point, no trailing point ("13.48", "95.5", "100", "0", "-2.5").
    std::string ToText() const;

    friend bool operator==(const Decimal& a, const Decimal& b) = default;
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    // Normalised: no trailing zero digit in `units_`, and exponent 0 for zero.
    std::int64_t units_ = 0;
    int exponent_ = 0;
};

}  // namespace pricorne
