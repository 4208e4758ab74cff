/*
 * Decimal arithmetic on a signed 64-bit count of units and a power-of-ten exponent, using an
 * unsigned 128-bit integer wherever a scaled value needs more than 18 digits. Parsing collects the
 * significant digits as text before converting them. Division scales one side by a power of ten,
 * so that one integer division and a remainder test give the rounded quotient. Comparison aligns
 * the digits rather than scaling by the exponents. Every result passes through the constructor,
 * whose normalisation is what lets the defaulted == compare values.
 */
#include "core/Decimal.h"

#include "support/TextHelpers.h"

#include <algorithm>
#include <cstdlib>

namespace pricorne {

namespace {

using Wide = unsigned __int128;

// A number read lies below 10^kMaxOrder and, other than zero, not below
// 10^-kMaxOrder.
constexpr long kMaxOrder = 38;
// Digits a Wide holds for sure.
constexpr int kWideDigits = 38;

// 10^n by repeated multiplication; every caller keeps n at most 38, within the range of Wide.
Wide PowerOfTen(int n)
{
    Wide value = 1;
    for (int i = 0; i < n; ++i)
        value *= 10;
    return value;
}

// Decimal digits of `value`, 1 for zero.
int DigitCount(std::uint64_t value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

std::uint64_t Magnitude(std::int64_t units)
{
    // |units| without negating INT64_MIN directly: the +1 inside keeps the negation in range, e.g.
    // -5 gives 4 + 1 = 5.
    return units < 0 ? static_cast<std::uint64_t>(-(units + 1)) + 1 : static_cast<std::uint64_t>(units);
}

}  // namespace

Decimal::Decimal(std::int64_t units, int exponent) : units_(units), exponent_(exponent)
{
    // Zero keeps exponent 0 and a nonzero value sheds its trailing zeros, e.g. (1500, -2) becomes
    // (15, 0), so equal values have equal fields.
    if (units_ == 0) {
        exponent_ = 0;
        return;
    }
    while (units_ % 10 == 0) {
        units_ /= 10;
        ++exponent_;
    }
}

std::optional<Decimal> Decimal::ParseLeading(std::string_view text)
{
    std::string_view number = LeadingNumber(text, true);
    if (number.empty())
        return Decimal();
    const bool negative = number.front() == '-';
    if (negative)
        number.remove_prefix(1);

    std::string digits;
    long exponent = 0;
    bool afterPoint = false;
    std::size_t i = 0;
    // Leading zeros are dropped, while every digit after the point still lowers the exponent:
    // "0.05" gives digits "5" and exponent -2.
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        if (number[i] == '.') {
            afterPoint = true;
            continue;
        }
        if (!(digits.empty() && number[i] == '0'))
            digits += number[i];
        if (afterPoint)
            --exponent;
    }
    // Every digit was zero, e.g. "0.000": zero.
    if (digits.empty())
        return Decimal();
    if (i < number.size()) {
        // The exponent's own digits, bounded long before they could overflow.
        std::string_view power = number.substr(i + 1);
        const bool down = !power.empty() && power.front() == '-';
        if (!power.empty() && (power.front() == '-' || power.front() == '+'))
            power.remove_prefix(1);
        long value = 0;
        for (char c : power)
            value = std::min(value * 10 + (c - '0'), 100000L);
        exponent += down ? -value : value;
    }
    // Trailing zeros move into the exponent: "1200" becomes "12" with exponent 2. `digits` is not
    // empty here, so back() is valid.
    while (digits.back() == '0') {
        digits.pop_back();
        ++exponent;
    }
    const long order = static_cast<long>(digits.size()) + exponent;  // the number is below 10^order
    // Checked before strtoll, so at most 18 digits are converted, and they fit an int64_t.
    if (static_cast<int>(digits.size()) > kMaxDigits || order > kMaxOrder || order <= -kMaxOrder)
        return std::nullopt;
    const std::int64_t units = std::strtoll(digits.c_str(), nullptr, 10);
    return Decimal(negative ? -units : units, static_cast<int>(exponent));
}

std::optional<Decimal> Decimal::DividedBy(const Decimal& divisor, int places) const
{
    if (divisor.IsZero())
        return std::nullopt;
    if (IsZero())
        return Decimal();
    const std::uint64_t a = Magnitude(units_);
    const std::uint64_t b = Magnitude(divisor.units_);
    // |quotient| times 10^places is a * 10^k / b.
    const long k = static_cast<long>(exponent_) - divisor.exponent_ + places;
    Wide numerator = a;
    Wide denominator = b;
    if (k >= 0) {
        // A numerator past 38 digits over a divisor of at most 18 leaves more
        // than 18 digits.
        if (DigitCount(a) + k > kWideDigits)
            return std::nullopt;
        numerator *= PowerOfTen(static_cast<int>(k));
    } else {
        // A denominator past 38 digits over a numerator of at most 18 rounds to 0.
        if (DigitCount(b) - k > kWideDigits)
            return Decimal(0, 0);
        denominator *= PowerOfTen(static_cast<int>(-k));
    }
    Wide quotient = numerator / denominator;
    // Halves away from zero, on the magnitudes: 1 / 8 to 2 places is 100 / 8 = 12 remainder 4, and
    // 2 * 4 >= 8 makes 13, so 0.13.
    if (2 * (numerator % denominator) >= denominator)
        ++quotient;
    if (quotient >= PowerOfTen(kMaxDigits))
        return std::nullopt;
    const auto units = static_cast<std::int64_t>(quotient);
    // The division ran on magnitudes, so the sign comes back from the two operands' signs.
    return Decimal(IsNegative() != divisor.IsNegative() ? -units : units, -places);
}

double Decimal::ToDouble() const { return std::strtod(ToText().c_str(), nullptr); }

std::string Decimal::ToText() const
{
    if (IsZero())
        return "0";
    std::string digits = std::to_string(Magnitude(units_));
    if (exponent_ >= 0) {
        digits.append(static_cast<std::size_t>(exponent_), '0');
    } else {
        // Where the point falls in the digit string: units 1348 with exponent -2 gives 2 and
        // "13.48"; units 5 with exponent -3 gives -2 and "0.005".
        const long point = static_cast<long>(digits.size()) + exponent_;
        if (point <= 0)
            digits = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
        else
            digits.insert(static_cast<std::size_t>(point), ".");
    }
    return IsNegative() ? "-" + digits : digits;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    const int signA = a.units_ < 0 ? -1 : (a.units_ > 0 ? 1 : 0);
    const int signB = b.units_ < 0 ? -1 : (b.units_ > 0 ? 1 : 0);
    // Different signs, or both zero, are decided by sign alone.
    if (signA != signB || signA == 0)
        return signA <=> signB;
    // Same sign, neither zero: the order of magnitude first, then the digits
    // aligned to the same length.
    const std::uint64_t magA = Magnitude(a.units_);
    const std::uint64_t magB = Magnitude(b.units_);
    const int digitsA = DigitCount(magA);
    const int digitsB = DigitCount(magB);
    // Digit count plus exponent is the order of magnitude: 95.5 (955, -1) gives 2 and 100 (1, 2)
    // gives 3.
    std::strong_ordering magnitude = (digitsA + a.exponent_) <=> (digitsB + b.exponent_);
    if (magnitude == 0) {
        // With equal orders, padding both to 18 digits compares them digit by digit: 1.5 and 1.25
        // become 15×10^16 and 125×10^15.
        const Wide alignedA = Wide{magA} * PowerOfTen(Decimal::kMaxDigits - digitsA);
        const Wide alignedB = Wide{magB} * PowerOfTen(Decimal::kMaxDigits - digitsB);
        magnitude = alignedA < alignedB   ? std::strong_ordering::less
                    : alignedA > alignedB ? std::strong_ordering::greater
                                          : std::strong_ordering::equal;
    }
    // For negatives, the larger magnitude is the smaller number, so the order is reversed.
    return signA > 0 ? magnitude : 0 <=> magnitude;
}

}  // namespace pricorne
