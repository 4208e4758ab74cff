/*
 * Checks how a price cell is worded. ToYuan converts a parsed amount using a rate from ParseRate,
 * and PriceCellText shows the source amount, the yuan amount or both, depending on
 * PriceDisplayMode. FailureText gives short words for each failure kind. Expected text is written
 * in UTF-8 and converted with Utf8ToAnsi.
 */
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
    // Yuan is the price divided by the rate, rounded to two decimals with trailing zeros dropped:
    // 59.99 / 4.45 = 13.4809 gives 13.48, and 4.995 / 1 rounds to 5.00, shown as 5. ParseLeading
    // reads 12 from 12abc, giving 12 / 4 = 3 while the source text stays as given.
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
        // The last braced field is the failure, left empty for an amount.
        const RegionPrice price{RegionPrice::State::Amount, c.price, Decimal::ParseLeading(c.price), {}};
        // yuan is empty when the rate is zero, blank, unreadable or negative, or when the quotient
        // is too large. A zero price still converts to 0 even at rate 0.
        const std::optional<Decimal> yuan = ToYuan(price.amount, ParseRate(c.rate));
        EXPECT_EQ(PriceCellText(PriceDisplayMode::SourceAndYuan, price, yuan), Utf8ToAnsi(c.both))
            << c.price << " at " << c.rate;
        EXPECT_EQ(PriceCellText(PriceDisplayMode::SourceOnly, price, yuan), c.source) << c.price << " at " << c.rate;
        EXPECT_EQ(PriceCellText(PriceDisplayMode::YuanOnly, price, yuan), Utf8ToAnsi(c.yuan))
            << c.price << " at " << c.rate;
    }
}

TEST(PriceCellText, NoPriceAndFailuresAreSaidInEveryModeAndAnUnaskedRegionIsEmpty)
{
    const RegionPrice noAmount{RegionPrice::State::NoAmount, {}, std::nullopt, {}};
    const RegionPrice failed{RegionPrice::State::Failed, {}, std::nullopt, {RegionFailure::Kind::TimedOut, 0}};
    // A default RegionPrice stands for a region never asked, which shows as empty text.
    const RegionPrice notAsked;
    for (PriceDisplayMode mode :
        {PriceDisplayMode::SourceAndYuan, PriceDisplayMode::SourceOnly, PriceDisplayMode::YuanOnly}) {
        EXPECT_EQ(PriceCellText(mode, noAmount, std::nullopt), Utf8ToAnsi("无价格"));
        EXPECT_EQ(PriceCellText(mode, failed, std::nullopt), Utf8ToAnsi("查询失败"));
        EXPECT_EQ(PriceCellText(mode, notAsked, std::nullopt), "");
    }
}

TEST(PriceCellText, FailuresInAFewWords)
{
    using Kind = RegionFailure::Kind;
    // Only HttpStatus carries its number into the text.
    const std::pair<RegionFailure, const char*> cases[] = {
        {{Kind::Unreachable, 0}, "无法连接"},
        {{Kind::TimedOut, 0}, "超时"},
        {{Kind::ConnectionLost, 0}, "连接中断"},
        {{Kind::Untrusted, 0}, "安全连接失败"},
        {{Kind::HttpStatus, 503}, "HTTP 503"},
        {{Kind::TooLarge, 0}, "应答过大"},
        {{Kind::Unreadable, 0}, "应答无法读取"},
        {{Kind::Other, 0}, "请求失败"},
    };
    for (const auto& [failure, text] : cases)
        EXPECT_EQ(AnsiToUtf8(FailureText(failure)), text);
}

}  // namespace
}  // namespace pricorne
