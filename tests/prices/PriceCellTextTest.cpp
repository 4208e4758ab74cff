#include "prices/PriceCellText.h"

#include "core/RateBook.h"
#include "support/TextEncoding.h"

#include <gtest/gtest.h>

namespace pricorne {
namespace {

struct CellCase {
    const char* price;
    const char* rate;  // as the rate box holds it
    const char* both;  // UTF-8
    const char* source;
    const char* yuan;
};

TEST(PriceCellText, EveryDisplayModeOfAnAmount)
{
    const CellCase cases[] = {
        {"59.99", "4.45", "59.99 (13.48)", "59.99", "13.48"},
        {"1490", "15.6", "1490 (95.51)", "1490", "95.51"},
        {"0.125", "1", "0.125 (0.13)", "0.125", "0.13"},
        // The exact half rounds up.
        {"4.995", "1", "4.995 (5)", "4.995", "5"},
        {"0", "4.45", "0 (0)", "0", "0"},
        {"100", "1", "100 (100)", "100", "100"},
        {"64800", "20.85", "64800 (3107.91)", "64800", "3107.91"},
        {"12abc", "4", "12abc (3)", "12abc", "3"},
        // No usable rate cannot convert a price; a free offer stays free.
        {"59.99", "0", "59.99 (无汇率)", "59.99", "无汇率"},
        {"59.99", "", "59.99 (无汇率)", "59.99", "无汇率"},
        {"59.99", "abc", "59.99 (无汇率)", "59.99", "无汇率"},
        {"59.99", "-4", "59.99 (无汇率)", "59.99", "无汇率"},
        {"0.00", "0", "0.00 (0)", "0.00", "0"},
        // A quotient too large to hold never shows as a number.
        {"59.99", "1e-50", "59.99 (无汇率)", "59.99", "无汇率"},
    };
    for (const CellCase& c : cases) {
        const RegionPrice price{RegionPrice::State::Amount, c.price, Decimal::ParseLeading(c.price)};
        const std::optional<Decimal> yuan = ToYuan(price.amount, ParseRate(c.rate));
        EXPECT_EQ(PriceCellText(PriceDisplayMode::SourceAndYuan, price, yuan), Utf8ToAnsi(c.both))
            << c.price << " at " << c.rate;
        EXPECT_EQ(PriceCellText(PriceDisplayMode::SourceOnly, price, yuan), c.source) << c.price << " at " << c.rate;
        EXPECT_EQ(PriceCellText(PriceDisplayMode::YuanOnly, price, yuan), Utf8ToAnsi(c.yuan))
            << c.price << " at " << c.rate;
    }
}

TEST(PriceCellText, NoPriceIsSaidInEveryModeAndAnUnaskedRegionIsEmpty)
{
    const RegionPrice noAmount{RegionPrice::State::NoAmount, {}, std::nullopt};
    const RegionPrice notAsked;
    for (PriceDisplayMode mode :
         {PriceDisplayMode::SourceAndYuan, PriceDisplayMode::SourceOnly, PriceDisplayMode::YuanOnly}) {
        EXPECT_EQ(PriceCellText(mode, noAmount, std::nullopt), Utf8ToAnsi("无价格"));
        EXPECT_EQ(PriceCellText(mode, notAsked, std::nullopt), "");
    }
}

}  // namespace
}  // namespace pricorne
