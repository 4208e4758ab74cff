/*
 * Checks which texts ReadTargetYuan accepts as a target in yuan and how YuanFigureText writes a
 * figure back as text.
 */
#include "watch/TargetPrice.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pricorne {
namespace {

TEST(TargetPriceTest, ReadsWholeYuanAndUpToTwoPlaces)
{
    // Accepted: plain digits with leading zeros allowed, up to nine of them, and an optional point
    // followed by one or two digits. Signs, exponents, spaces, commas, a bare point and a tenth
    // digit are all refused.
    const std::pair<std::string, std::optional<double>> cases[] = {
        {"30", 30},
        {"29.5", 29.5},
        {"0.05", 0.05},
        {"0", 0},
        {"007", 7},
        {"123456789", 123456789},
        {"", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {"1.234", std::nullopt},
        {"1e3", std::nullopt},
        {"inf", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1,5", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1234567890", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        // Starts at -1, so a read that reports success but leaves the value unset fails the value
        // check.
        double yuan = -1;
        EXPECT_EQ(ReadTargetYuan(text, yuan), expected.has_value()) << text;
        if (expected) {
            EXPECT_DOUBLE_EQ(yuan, *expected) << text;
        }
    }
}

TEST(TargetPriceTest, FiguresAreWrittenAsTheCellsWriteThem)
{
    EXPECT_EQ(YuanFigureText(13.48), "13.48");
    EXPECT_EQ(YuanFigureText(95.5), "95.5");
    EXPECT_EQ(YuanFigureText(100), "100");
    // A third decimal place is rounded to two places, and trailing zeros and a bare point are
    // dropped, as in "95.5" and "100".
    EXPECT_EQ(YuanFigureText(12.345), "12.35");
    EXPECT_EQ(YuanFigureText(0), "0");
}

}  // namespace
}  // namespace pricorne
