/*
 * Table-driven tests for exact decimal handling. They cover ParseLeading's reading and range
 * limits, DividedBy's rounding to a given number of places, ordering and equality across different
 * spellings of a number, and how ParseRate, ToYuan and RateBook decide what counts as a rate and
 * what converts.
 */
#include "core/Decimal.h"
#include "core/RateBook.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pricorne {
namespace {

TEST(Decimal, ReadsTheLeadingNumberExactly)
{
    struct Case {
        std::string text;
        std::optional<std::string> value;  // as ToText writes it
    };
    // ParseLeading skips leading blanks and ignores what follows the number. Text with no digits
    // reads as zero. The limits run from 9.9e37 up to 1e38 (rejected) and from 1e-38 down to 9e-39
    // (rejected); 18 digits are accepted and 19 are not.
    const Case cases[] = {
        {"59.99", "59.99"},
        {"4.995", "4.995"},
        {"0.1389", "0.1389"},
        {" 4.45 TWD", "4.45"},
        {"+7", "7"},
        {"-2.50", "-2.5"},
        {"1490.000", "1490"},
        {"007", "7"},
        {".5", "0.5"},
        {"1e3", "1000"},
        {"2.5E-2", "0.025"},
        {"9.9e37", "99000000000000000000000000000000000000"},
        {"1e-38", "0.00000000000000000000000000000000000001"},
        {"1e38", std::nullopt},
        {"9e-39", std::nullopt},
        {"12abc", "12"},
        {"", "0"},
        {"abc", "0"},
        {"-0", "0"},
        {"0.000", "0"},
        {"123456789012345678", "123456789012345678"},
        {"1234567890123456789", std::nullopt},

        {"1e99999999999999999999", std::nullopt},
        {std::string(100000, '9'), std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<Decimal> value = Decimal::ParseLeading(c.text);
        // ASSERT stops the loop before a missing value is dereferenced. The substr keeps the
        // message short for the 100000-digit case.
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.text.substr(0, 24);
        if (value) {
            EXPECT_EQ(value->ToText(), *c.value) << c.text;
        }
    }
}

TEST(Decimal, QuotientsRoundTheTrueValueHalfAwayFromZero)
{
    struct Case {
        const char* dividend;
        const char* divisor;
        std::optional<std::string> quotient;  // to two places
    };
    // Worked examples: 59.99 / 4.45 = 13.4808…, which gives 13.48; 200 / 3 = 66.666…, which gives
    // 66.67; -0.125 gives -0.13, away from zero. ToText drops trailing zeros, so 10 / -4 = -2.50
    // prints as -2.5 and 4.995 rounds to 5.00, printed as 5.
    const Case cases[] = {
        {"59.99", "4.45", "13.48"},
        {"1490", "15.6", "95.51"},
        {"0.125", "1", "0.13"},
        // Exactly on the half: up, whatever binary floating point would make of it.
        {"4.995", "1", "5"},
        {"1.005", "1", "1.01"},
        {"0.004999", "1", "0"},
        {"-0.125", "1", "-0.13"},
        {"10", "-4", "-2.5"},
        {"64800", "20.85", "3107.91"},
        {"100", "3", "33.33"},
        {"200", "3", "66.67"},
        {"0", "4.45", "0"},
        {"59.99", "0", std::nullopt},
        {"59.99", "1e-30", std::nullopt},  // far more digits than are held
        {"59.99", "1e37", "0"},
        {"999999999999999999", "0.01", std::nullopt},
    };
    for (const Case& c : cases) {
        // Both operands are dereferenced without a check because every text in the table parses.
        const std::optional<Decimal> quotient =
            Decimal::ParseLeading(c.dividend)->DividedBy(*Decimal::ParseLeading(c.divisor), 2);
        ASSERT_EQ(quotient.has_value(), c.quotient.has_value()) << c.dividend << " / " << c.divisor;
        if (quotient) {
            EXPECT_EQ(quotient->ToText(), *c.quotient) << c.dividend << " / " << c.divisor;
        }
    }
}

TEST(Decimal, OrdersByValueWhateverTheDigits)
{
    // The list is strictly ascending and mixes exponents with digit counts. So a < b must hold
    // exactly when i < j, and equality only on the diagonal.
    const char* ascending[] = {
        "-1e20", "-13.48", "-0.5", "0", "1e-30", "0.99", "1", "1.000001", "13.02", "13.48", "1490", "1e20", "1.5e20"};
    for (std::size_t i = 0; i < std::size(ascending); ++i)
        for (std::size_t j = 0; j < std::size(ascending); ++j) {
            const Decimal a = *Decimal::ParseLeading(ascending[i]);
            const Decimal b = *Decimal::ParseLeading(ascending[j]);
            EXPECT_EQ(a < b, i < j) << ascending[i] << " < " << ascending[j];
            EXPECT_EQ(a == b, i == j) << ascending[i] << " == " << ascending[j];
        }
    // Trailing zeros do not affect equality.
    EXPECT_EQ(*Decimal::ParseLeading("2.50"), *Decimal::ParseLeading("2.5"));
}

TEST(RateBook, OnlyNumbersAboveZeroAreRates)
{
    // A rate must parse and be above zero. nan and inf have no leading digits, and 1e-50 and 1e309
    // fall outside the held range.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"0.1389", "0.1389"},
        {"170", "170"},
        {" 4.45 TWD", "4.45"},
        {"1e37", "10000000000000000000000000000000000000"},
        {"1e38", std::nullopt},
        {"3.5e38", std::nullopt},
        {"1e-30", "0.000000000000000000000000000001"},
        {"-0.1385", std::nullopt},
        {"0", std::nullopt},
        {"-0", std::nullopt},
        {"0.000", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1e-50", std::nullopt},
        {"1e309", std::nullopt},
        {std::string(100000, '9'), std::nullopt},
    };
    for (const auto& [text, rate] : cases) {
        const std::optional<Decimal> parsed = ParseRate(text);
        ASSERT_EQ(parsed.has_value(), rate.has_value()) << text.substr(0, 20);
        if (parsed) {
            EXPECT_EQ(parsed->ToText(), *rate) << text;
        }
    }
}

TEST(RateBook, ZeroIsFreeWhateverTheRateAndNothingConvertsWithoutOne)
{
    // A zero amount converts to zero even without a rate. Otherwise, a missing amount or a missing
    // rate gives no result; 59.99 / 4.45 gives 13.48.
    EXPECT_EQ(ToYuan(Decimal(), std::nullopt), Decimal());
    EXPECT_EQ(ToYuan(Decimal(5999, -2), std::nullopt), std::nullopt);
    EXPECT_EQ(ToYuan(std::nullopt, Decimal(445, -2)), std::nullopt);
    EXPECT_EQ(ToYuan(Decimal(5999, -2), Decimal(445, -2)), Decimal(1348, -2));

    RateBook rates;
    EXPECT_FALSE(rates.HasAnyRate());
    // SetRate and ToYuan take slot 17, counting from 0; slot 0 has no rate here.
    rates.SetRate(17, Decimal(1, 0));
    EXPECT_TRUE(rates.HasAnyRate());
    EXPECT_EQ(rates.ToYuan(17, Decimal(7, 0)), Decimal(7, 0));
    EXPECT_EQ(rates.ToYuan(0, Decimal(7, 0)), std::nullopt);
}

}  // namespace
}  // namespace pricorne
