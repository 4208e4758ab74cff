#include "watch/PriceDropRule.h"
#include "watch/CheapestRegion.h"

#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

namespace pricorne {
namespace {

TEST(PriceDropRuleTest, AHitIsReportedOncePerDrop)
{
    // One game with a target of 30, checked again and again.
    struct Check {
        std::optional<double> cheapest;
        bool hit;
        std::optional<double> reported;
    };
    const std::vector<Check> checks = {
        {35, false, std::nullopt},  // above the target
        {30, true, 30},  // at the target: a hit
        {30, false, 30},  // still there: quiet
        {25, true, 25},  // lower than reported: a new hit
        {28, false, 25},  // up again but under the target: quiet
        {26, false, 25},  // down, but not below the figure reported
        {std::nullopt, false, 25},  // no price this time: nothing changes
        {30.01, false, std::nullopt},  // above the target: the drop is over
        {29.99, true, 29.99},  // and back: a new hit
        {0.01, true, 0.01},
    };
    std::optional<double> reported;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const PriceDropDecision decision = DecidePriceDrop(checks[i].cheapest, 30, reported);
        EXPECT_EQ(decision.hit, checks[i].hit) << "check " << i;
        EXPECT_EQ(decision.reported, checks[i].reported) << "check " << i;
        reported = decision.reported;
    }
}

TEST(CheapestRegionTest, LeavesOutWhatTheRankingLeavesOutAndRoundsAsTheCellsDo)
{
    using Rates = RateBook;
    Rates allRates;
    for (std::size_t slot = 0; slot < kRegionCount; ++slot)
        allRates.SetRate(slot, Decimal(1, 0));
    struct Case {
        const char* name;
        PriceRecord record;
        Rates rates;
        std::optional<int> region;
        double yuan;
    };
    // Amounts by region number; an empty amount stands for an answer that
    // named the offer without one.
    auto with = [](std::initializer_list<std::pair<int, std::string>> set) {
        PriceCache cache;
        for (const auto& [region, amount] : set) {
            if (amount.empty())
                cache.SetNoAmount("id", region);
            else
                cache.SetPrice("id", region, amount);
        }
        return cache.Size() ? *cache.Find("id") : PriceRecord{};
    };
    Rates usdOnly;
    usdOnly.SetRate(7, ParseRate("0.14"));
    Rates brokenRates = allRates;
    const char* const broken[] = {"0", "nan", "-1"};
    for (std::size_t slot = 0; slot < std::size(broken); ++slot)
        brokenRates.SetRate(slot, ParseRate(broken[slot]));
    const Case cases[] = {
        {"nothing priced", PriceRecord{}, allRates, std::nullopt, 0},
        {"a zero the store wrote takes part", with({{1, "0"}, {2, "12"}}), allRates, 1, 0},
        {"an answer without an amount is left out", with({{1, ""}, {2, "12"}}), allRates, 2, 12},
        {"only answers without an amount", with({{1, ""}, {5, ""}}), allRates, std::nullopt, 0},
        {"cheapest by value, not by whole yuan", with({{1, "13.48"}, {2, "13.02"}}), allRates, 2, 13.02},
        {"equal amounts: table order", with({{3, "9.5"}, {2, "9.5"}}), allRates, 2, 9.5},
        {"converted and rounded half away", with({{1, "59.99"}, {8, "1.75"}}), usdOnly, 8, 12.5},
        {"regions without a usable rate are left out", with({{1, "1"}, {2, "2"}, {3, "3"}, {4, "40"}}), brokenRates, 4,
            40},
        {"no rate at all", with({{1, "1"}}), Rates{}, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const std::optional<RegionYuan> cheapest = CheapestRegion(c.record, c.rates);
        ASSERT_EQ(cheapest.has_value(), c.region.has_value()) << c.name;
        if (!cheapest)
            continue;
        EXPECT_EQ(cheapest->region, *c.region) << c.name;
        EXPECT_EQ(FormatG13(cheapest->yuan), FormatG13(c.yuan)) << c.name;
    }
}

}  // namespace
}  // namespace pricorne
