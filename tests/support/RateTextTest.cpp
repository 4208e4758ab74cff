/*
 * Checks ReadRate, which reads the leading number of a text as a float. It accepts the number only
 * if that float is finite and above zero, and a refused text leaves the output untouched. Rows
 * cover trailing words, float overflow and underflow, signs, NaN and infinity.
 */
#include "support/RateText.h"

#include <gtest/gtest.h>

#include <string>

namespace pricorne {
namespace {

TEST(RateText, OnlyFiniteNumbersAboveZeroAreRates)
{
    struct Case {
        std::string text;
        bool usable;
        float rate;
    };
    const Case cases[] = {
        {"0.1389", true, 0.1389f},
        {"170", true, 170.0f},
        {" 4.45 TWD", true, 4.45f},
        {"1e38", true, 1e38f},
        {"1e-30", true, 1e-30f},
        {"-0.1385", false, 0},
        {std::string(100000, '9'), false, 0},
        {"1e309", false, 0},
        {"3.5e38", false, 0},
        {"1e-50", false, 0},
        {"0", false, 0},
        {"-0", false, 0},
        {"0.000", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"-inf", false, 0},
        {"", false, 0},
        {"abc", false, 0},
    };
    for (const Case& c : cases) {
        // -1 is a sentinel that shows whether ReadRate wrote the output.
        float rate = -1;
        EXPECT_EQ(ReadRate(c.text, rate), c.usable) << c.text.substr(0, 20);
        EXPECT_EQ(rate, c.usable ? c.rate : -1) << c.text.substr(0, 20) << ": a refused text leaves the rate";
    }
}

}  // namespace
}  // namespace pricorne
