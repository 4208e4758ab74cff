#include "prices/PriceRanking.h"

#include "support/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace pricorne {
namespace {

// Region n's amount and rate, or an answer without an amount for a null amount.
struct Quote {
    int region;
    const char* amount;
    const char* rate;
};

struct Game {
    PriceCache cache;
    RateBook rates;

    explicit Game(std::initializer_list<Quote> quotes)
    {
        for (const Quote& quote : quotes) {
            if (quote.amount)
                cache.SetPrice("A", quote.region, quote.amount);
            else
                cache.SetNoAmount("A", quote.region);
            rates.SetRate(static_cast<std::size_t>(quote.region - 1), ParseRate(quote.rate));
        }
    }

    std::string Caption(PriceDisplayMode mode) const
    {
        return AnsiToUtf8(RankingCaption(cache.Find("A"), rates, mode));
    }
};

TEST(PriceRanking, CaptionInEveryDisplayMode)
{
    struct Case {
        std::initializer_list<Quote> quotes;
        const char* both;  // also the yuan-only caption
        const char* source;  // the amounts as written, in the same order
    };
    const Case cases[] = {
        {{{1, "59.99", "4.45"}, {2, "99", "7.06"}, {5, "3000", "198.68"}}, "台湾(13.48) < 香港(14.02) < 日本(15.1) ",
            "台湾(59.99) < 香港(99) < 日本(3000) "},
        // Yuan figures decide the order in every mode, never the amounts as written.
        {{{1, "59.99", "4.45"}, {9, "5.99", "0.13"}, {4, "7.90", "0.19"}, {15, "29.9", "1.44"}},
            "台湾(13.48) < 巴西(20.76) < 新加坡(41.58) < 欧元区(46.08) ",
            "台湾(59.99) < 巴西(29.9) < 新加坡(7.90) < 欧元区(5.99) "},
        // Equal figures keep region order.
        {{{1, "5", "2"}, {2, "7", "2.8"}, {3, "1", "0.4"}}, "台湾(2.5) < 香港(2.5) < 韩国(2.5) ",
            "台湾(5) < 香港(7) < 韩国(1) "},
        // An answer without an amount takes no part and is named after the ranking,
        // while a zero the store wrote takes part.
        {{{1, "59.99", "4.45"}, {2, nullptr, "1"}, {14, "0", "1"}, {5, nullptr, "1"}},
            "挪威(0) < 台湾(13.48) 无价格: 香港, 日本", "挪威(0) < 台湾(59.99) 无价格: 香港, 日本"},
        // An amount no rate converts is left out rather than taken for the cheapest.
        {{{1, "59.99", ""}, {2, "10", "4"}}, "香港(2.5) ", "香港(10) "},
        {{{1, "59.99", "abc"}}, "未查询/无价格/免费", "未查询/无价格/免费"},
        {{{1, nullptr, "1"}, {2, nullptr, "1"}}, "无价格: 台湾, 香港", "无价格: 台湾, 香港"},
    };
    for (const Case& c : cases) {
        const Game game(c.quotes);
        EXPECT_EQ(game.Caption(PriceDisplayMode::SourceAndYuan), c.both);
        EXPECT_EQ(game.Caption(PriceDisplayMode::YuanOnly), c.both);
        EXPECT_EQ(game.Caption(PriceDisplayMode::SourceOnly), c.source);
    }
}

TEST(PriceRanking, FailedRegionsAreNamedAfterTheRanking)
{
    Game game({{1, "59.99", "4.45"}, {2, "99", "7.06"}, {5, "3000", "198.68"}});
    game.cache.SetFailed("A", 2, {RegionFailure::Kind::ConnectionLost, 0});
    game.cache.SetFailed("A", 8, {RegionFailure::Kind::HttpStatus, 503});
    game.cache.SetNoAmount("A", 3);
    EXPECT_EQ(game.Caption(PriceDisplayMode::SourceAndYuan),
        "台湾(13.48) < 日本(15.1) 无价格: 韩国 未能查询: 香港 (连接中断), 美元区 (HTTP 503)");
    // With every region failed, the caption says so rather than that nothing is priced.
    Game failed({});
    failed.cache.SetFailed("A", 1, {RegionFailure::Kind::TimedOut, 0});
    EXPECT_EQ(failed.Caption(PriceDisplayMode::YuanOnly), "未能查询: 台湾 (超时)");
}

TEST(PriceRanking, NoRecordIsUnpriced)
{
    EXPECT_EQ(AnsiToUtf8(RankingCaption(nullptr, RateBook(), PriceDisplayMode::SourceAndYuan)), "未查询/无价格/免费");
}

TEST(PriceRanking, OnlyTheTenCheapestAreShown)
{
    // Region n costs 100 - n yuan, so the dearest come first in table order.
    PriceCache cache;
    RateBook rates;
    for (int n = 1; n <= kRegionCount; ++n) {
        cache.SetPrice("A", n, std::to_string(100 - n));
        rates.SetRate(static_cast<std::size_t>(n - 1), Decimal(1, 0));
    }
    std::string expected;
    for (int n = kRegionCount; n > kRegionCount - kRankingLength; --n)
        expected += RegionByIndex(n).shortName + "(" + std::to_string(100 - n) + ") < ";
    expected.resize(expected.size() - 2);
    const std::string caption = RankingCaption(cache.Find("A"), rates, PriceDisplayMode::YuanOnly);
    EXPECT_EQ(caption, expected);
    EXPECT_EQ(caption.find(RegionByIndex(1).shortName + "("), std::string::npos);
}

}  // namespace
}  // namespace pricorne
