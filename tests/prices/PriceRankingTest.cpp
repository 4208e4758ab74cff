#include "prices/PriceRanking.h"

#include "support/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace pricorne {
namespace {

using Cells = std::array<std::string, kRegionCount>;

TEST(PriceRanking, EntryOfOneCell)
{
    const std::pair<const char*, const char*> cases[] = {
        {"59.99 (13.48)", "台湾|13.48"},
        {"1490", "台湾|1490"},
        {"13.48", "台湾|13.48"},
        {"0 (0)", "台湾|0"},
        {"0", "台湾|0"},
        {"0.00", "台湾|0.00"},
        {"a (b (c)", "台湾|b "},
        {"a (b) c", "台湾|b c"},
        {"", ""},
        {"59.99 (无汇率)", ""},
        {"无汇率", ""},
    };
    for (const auto& [cell, entry] : cases)
        EXPECT_EQ(RankingEntry(Utf8ToAnsi(cell), GBK("台湾")), Utf8ToAnsi(entry)) << cell;
}

TEST(PriceRanking, ValueOfOneEntry)
{
    const std::pair<const char*, double> cases[] = {
        {"台湾|13.48", 13.48}, {"台湾|13.02", 13.02}, {"台湾|0.99", 0.99}, {"台湾|-5.7", -5.7},
        {"台湾| 42", 42},      {"台湾|", 0},          {"no bar 12", 0},     {"a|b|7", 0},
        {"a|1490 (x)", 1490},
    };
    for (const auto& [entry, value] : cases)
        EXPECT_DOUBLE_EQ(RankingValue(Utf8ToAnsi(entry)), value) << entry;
}

// Cells of regions 1..n given, the rest empty.
Cells CellsOf(std::initializer_list<const char*> texts)
{
    Cells cells;
    std::size_t i = 0;
    for (const char* text : texts)
        cells[i++] = Utf8ToAnsi(text);
    return cells;
}

// Every region with a non-empty cell priced, except the regions named.
PricedRegions PricedExcept(const Cells& cells, std::initializer_list<int> amountless = {})
{
    PricedRegions priced{};
    for (std::size_t slot = 0; slot < cells.size(); ++slot)
        priced[slot] = !cells[slot].empty();
    for (int n : amountless)
        priced[static_cast<std::size_t>(n - 1)] = false;
    return priced;
}

TEST(PriceRanking, Caption)
{
    struct Case {
        Cells cells;
        std::initializer_list<int> amountless;
        const char* caption;
    };
    const Case cases[] = {
        {CellsOf({"59.99 (13.48)", "99 (14.02)", "", "", "3000 (15.1)"}), {}, "台湾(13.48) < 香港(14.02) < 日本(15.1) "},
        // Whole decimal values are compared, not their integer parts.
        {CellsOf({"13.48", "13.02"}), {}, "香港(13.02) < 台湾(13.48) "},
        {CellsOf({"9 (40)", "", "", "", "", "", "", "", "", "40 (34.45)", "", "", "", "", "100 (34.27)"}), {},
         "巴西(34.27) < 英国(34.45) < 台湾(40) "},
        {CellsOf({"1 (384.54)", "", "", "", "", "", "", "", "1 (384.54)", "", "", "", "", "1 (384.46)"}), {},
         "挪威(384.46) < 台湾(384.54) < 欧元区(384.54) "},
        {CellsOf({"9.99", "10", "9.989"}), {}, "韩国(9.989) < 台湾(9.99) < 香港(10) "},
        // Equal values keep region order.
        {CellsOf({"5 (2.5)", "7 (2.5)", "1 (2.50)"}), {}, "台湾(2.5) < 香港(2.5) < 韩国(2.50) "},
        // An answer without an amount takes no part in any display mode ...
        {CellsOf({"59.99 (13.48)", "0 (0)", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "0 (0)"}), {2, 17},
         "台湾(13.48) "},
        {CellsOf({"59.99", "0"}), {2}, "台湾(59.99) "},
        {CellsOf({"13.48", "0"}), {2}, "台湾(13.48) "},
        // ... while a zero the store wrote (a free offer) does, in every mode.
        {CellsOf({"59.99 (13.48)", "0 (0)"}), {}, "香港(0) < 台湾(13.48) "},
        {CellsOf({"13.48", "0"}), {}, "香港(0) < 台湾(13.48) "},
        {CellsOf({"0.00 (0)", "0"}), {}, "台湾(0) < 香港(0) "},
        // A region never named takes no part, whatever its cell shows.
        {CellsOf({"59.99 (13.48)", " (0)", "0"}), {2, 3}, "台湾(13.48) "},
        {CellsOf({"1490", "59.99"}), {}, "香港(59.99) < 台湾(1490) "},
        // An unconverted amount is left out rather than taken for the cheapest.
        {CellsOf({"59.99 (无汇率)", "10 (2.5)"}), {}, "香港(2.5) "},
        {CellsOf({"59.99 (无汇率)"}), {}, "未查询/无价格/免费"},
        {CellsOf({"", "10 (2.5)", "20 (5)"}), {}, "未查询/无价格/免费"},
        {CellsOf({"0 (0)", "0 (0)", " (0)"}), {1, 2, 3}, "未查询/无价格/免费"},
        {Cells{}, {}, "未查询/无价格/免费"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RankingCaption(c.cells, PricedExcept(c.cells, c.amountless)), Utf8ToAnsi(c.caption)) << c.caption;
}

TEST(PriceRanking, PricedRegionsOfARecord)
{
    PriceCache cache;
    cache.SetPrice("A", 1, "59.99");
    cache.SetPrice("A", 2, "0");
    cache.SetNoAmount("A", 3);
    PricedRegions expected{};
    expected[0] = true;
    expected[1] = true;
    EXPECT_EQ(PricedRegionsOf(cache.Find("A")), expected);
    EXPECT_EQ(PricedRegionsOf(nullptr), PricedRegions{});
}

TEST(PriceRanking, OnlyTheTenCheapestAreShown)
{
    // Region n is priced 100 - n, so the dearest come first in table order.
    Cells cells;
    for (int n = 1; n <= kRegionCount; ++n)
        cells[static_cast<std::size_t>(n - 1)] = "9 (" + std::to_string(100 - n) + ")";
    std::string expected;
    for (int n = kRegionCount; n > kRegionCount - kRankingLength; --n)
        expected += RegionByIndex(n).shortName + "(" + std::to_string(100 - n) + ") < ";
    expected.resize(expected.size() - 2);
    PricedRegions priced;
    priced.fill(true);
    EXPECT_EQ(RankingCaption(cells, priced), expected);
    EXPECT_EQ(RankingCaption(cells, priced).find(RegionByIndex(1).shortName + "("), std::string::npos);
}

}  // namespace
}  // namespace pricorne
