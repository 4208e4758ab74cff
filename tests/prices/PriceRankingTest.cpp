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
        {"0.00", "台湾|0.00"},
        {"a (b (c)", "台湾|b "},
        {"a (b) c", "台湾|b c"},
        {"0", ""},
        {" (0)", ""},
        {"", ""},
        {"59.99 (无汇率)", ""},
        {"无汇率", ""},
    };
    for (const auto& [cell, entry] : cases)
        EXPECT_EQ(RankingEntry(Utf8ToAnsi(cell), GBK("台湾")), Utf8ToAnsi(entry)) << cell;
}

TEST(PriceRanking, ValueOfOneEntry)
{
    const std::pair<const char*, std::int32_t> cases[] = {
        {"台湾|13.48", 13}, {"台湾|13.02", 13}, {"台湾|0.99", 0},     {"台湾|-5.7", -5},
        {"台湾| 42", 42},   {"台湾|", 0},       {"no bar 12", 0},      {"a|b|7", 0},
        {"a|99999999999", 2147483647},
    };
    for (const auto& [entry, value] : cases)
        EXPECT_EQ(RankingValue(Utf8ToAnsi(entry)), value) << entry;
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

TEST(PriceRanking, Caption)
{
    const std::pair<Cells, const char*> cases[] = {
        {CellsOf({"59.99 (13.48)", "99 (14.02)", "", "", "3000 (15.1)"}), "台湾(13.48) < 香港(14.02) < 日本(15.1) "},
        // Whole numbers are compared; equal values keep region order.
        {CellsOf({"13.48", "13.02"}), "台湾(13.48) < 香港(13.02) "},
        {CellsOf({"59.99 (13.48)", "0 (0)", "0", " (0)"}), "香港(0) < 台湾(13.48) "},
        {CellsOf({"1490", "59.99"}), "香港(59.99) < 台湾(1490) "},
        // An unconverted amount is left out rather than taken for the cheapest.
        {CellsOf({"59.99 (无汇率)", "10 (2.5)"}), "香港(2.5) "},
        {CellsOf({"59.99 (无汇率)"}), "未查询/无价格/免费"},
        {CellsOf({"", "10 (2.5)", "20 (5)"}), "未查询/无价格/免费"},
        {CellsOf({"0", "0", " (0)"}), "未查询/无价格/免费"},
        {Cells{}, "未查询/无价格/免费"},
    };
    for (const auto& [cells, caption] : cases)
        EXPECT_EQ(RankingCaption(cells), Utf8ToAnsi(caption)) << caption;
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
    EXPECT_EQ(RankingCaption(cells), expected);
    EXPECT_EQ(RankingCaption(cells).find(RegionByIndex(1).shortName + "("), std::string::npos);
}

}  // namespace
}  // namespace pricorne
