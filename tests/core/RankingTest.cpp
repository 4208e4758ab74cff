#include "core/Ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pricorne {
namespace {

// Region n's rate, as units of its currency per 1 yuan.
RateBook Rates(std::initializer_list<std::pair<int, const char*>> rates)
{
    RateBook book;
    for (const auto& [region, text] : rates)
        book.SetRate(static_cast<std::size_t>(region - 1), ParseRate(text));
    return book;
}

// The ranking as "region:yuan" items.
std::vector<std::string> Ranked(const PriceRecord& record, const RateBook& rates)
{
    std::vector<std::string> items;
    for (const RankedRegion& region : RankRegions(record, rates))
        items.push_back(std::to_string(region.slot + 1) + ":" + region.yuan.ToText());
    return items;
}

TEST(Ranking, ComparesYuanValuesNotTheAmountsAsWritten)
{
    PriceCache cache;
    cache.SetPrice("A", 1, "1490");  // TWD: 1490 / 4.45 = 334.83
    cache.SetPrice("A", 2, "99");  // HKD: 99 / 1.08 = 91.67
    cache.SetPrice("A", 3, "64800");  // KRW: 64800 / 190 = 341.05
    cache.SetPrice("A", 4, "13.5");  // SGD: 13.5 / 0.19 = 71.05
    const RateBook rates = Rates({{1, "4.45"}, {2, "1.08"}, {3, "190"}, {4, "0.19"}});
    EXPECT_EQ(
        Ranked(*cache.Find("A"), rates), (std::vector<std::string>{"4:71.05", "2:91.67", "1:334.83", "3:341.05"}));
}

TEST(Ranking, OnlyPricedAndConvertibleRegionsTakePart)
{
    PriceCache cache;
    cache.SetPrice("A", 1, "10");
    cache.SetNoAmount("A", 2);  // named without an amount: not offered there
    cache.SetPrice("A", 3, "0");  // a free offer takes part, whatever its rate
    cache.SetPrice("A", 4, "5");  // no rate converts it
    cache.SetPrice("A", 5, "1e30");  // an amount beyond what converts
    cache.SetPrice("A", 6, "20");
    const RateBook rates = Rates({{1, "2"}, {2, "1"}, {5, "1e-10"}, {6, "4"}});
    EXPECT_EQ(Ranked(*cache.Find("A"), rates), (std::vector<std::string>{"3:0", "1:5", "6:5"}));
}

TEST(Ranking, EqualFiguresKeepRegionOrder)
{
    PriceCache cache;
    for (int region : {9, 2, 14})
        cache.SetPrice("A", region, "2.5");
    EXPECT_EQ(Ranked(*cache.Find("A"), Rates({{2, "1"}, {9, "1"}, {14, "1"}})),
        (std::vector<std::string>{"2:2.5", "9:2.5", "14:2.5"}));
}

}  // namespace
}  // namespace pricorne
