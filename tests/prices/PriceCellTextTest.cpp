#include "prices/PriceCellText.h"

#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

namespace pricorne {
namespace {

struct CellCase {
    const char* price;
    const char* rate;  // as the rate box holds it
    const char* both;  // UTF-8; the unknown amount is written "无汇率"
    const char* source;
    const char* yuan;
};

TEST(PriceCellText, EveryDisplayMode)
{
    const CellCase cases[] = {
        {"59.99", "4.45", "59.99 (13.48)", "59.99", "13.48"},
        {"1490", "15.6", "1490 (95.51)", "1490", "95.51"},
        {"0.125", "1", "0.125 (0.13)", "0.125", "0.13"},
        // The 32-bit value of 4.995 lies just below the half.
        {"4.995", "1", "4.995 (4.99)", "4.995", "4.99"},
        {"", "4.45", " (0)", "", "0"},
        {"0", "4.45", "0 (0)", "0", "0"},
        {"100", "1", "100 (100)", "100", "100"},
        {"64800", "20.85", "64800 (3107.91)", "64800", "3107.91"},
        {"12abc", "4", "12abc (3)", "12abc", "3"},
        // A negative rate keeps the sign of the quotient.
        {"10", "-4", "10 (-2.5)", "10", "-2.5"},
        // A rate that reads as 0 cannot convert a price; a free offer stays free.
        {"59.99", "0", "59.99 (无汇率)", "59.99", "无汇率"},
        {"59.99", "", "59.99 (无汇率)", "59.99", "无汇率"},
        {"59.99", "abc", "59.99 (无汇率)", "59.99", "无汇率"},
        {"", "0", " (0)", "", "0"},
        {"0.00", "0", "0.00 (0)", "0.00", "0"},
        // A rate too small for 32 bits reads as 0 too; the quotient never shows as "inf".
        {"59.99", "1e-50", "59.99 (无汇率)", "59.99", "无汇率"},
    };
    for (const CellCase& c : cases) {
        const float rate = ReadFloat32(c.rate);
        EXPECT_EQ(PriceCellText(PriceDisplayMode::SourceAndYuan, c.price, rate), Utf8ToAnsi(c.both))
            << c.price << " at " << c.rate;
        EXPECT_EQ(PriceCellText(PriceDisplayMode::SourceOnly, c.price, rate), c.source) << c.price << " at " << c.rate;
        EXPECT_EQ(PriceCellText(PriceDisplayMode::YuanOnly, c.price, rate), Utf8ToAnsi(c.yuan))
            << c.price << " at " << c.rate;
    }
}

}  // namespace
}  // namespace pricorne
