/*
 * Tests FindLows, which takes one offer's price entries and the current time. Per region, it gives
 * the lowest price ever and the lowest seen in the last 90 days. It also gives the cheapest entry
 * across regions, converted to yuan with each entry's own rate. It also tests FormatUtcTime, which
 * prints seconds as an ISO time in UTC.
 */
#include "history/PriceLows.h"
#include "history/UtcTime.h"

#include <gtest/gtest.h>

namespace pricorne {
namespace {

constexpr std::int64_t kDay = 86'400;
// Now is day 1000, so the 90-day window starts at day 910; an entry last seen on day 910 counts,
// and one last seen on day 909 does not.
constexpr std::int64_t kNow = 1'000 * kDay;

PriceEntry Entry(
    int region, const std::string& amount, std::int64_t firstDay, std::int64_t lastDay, const std::string& rate = "1")
{
    // Builds an entry from day numbers. Value is the amount parsed as a number, and the rate is
    // typed, with no file date.
    return {region, amount, std::stod(amount), "n", firstDay * kDay, lastDay * kDay, {rate, RateSource::Typed, ""}};
}

TEST(PriceLows, LowestEverAndRecentPerRegion)
{
    struct Case {
        const char* what;
        std::vector<PriceEntry> entries;
        std::optional<LowPoint> ever;
        std::optional<LowPoint> recent;
    };
    // Each low keeps the amount text as recorded, its numeric value, and the entry's first-seen
    // time. Of equal values such as "10" and "10.00", the earliest entry wins.
    const std::vector<Case> cases{
        {"one entry is both lows", {Entry(1, "59.99", 990, 999)}, LowPoint{"59.99", 59.99, 990 * kDay},
            LowPoint{"59.99", 59.99, 990 * kDay}},
        {"an old sale is the low ever, not the recent one",
            {Entry(1, "59.99", 100, 200), Entry(1, "19.99", 201, 300), Entry(1, "69.99", 301, 999)},
            LowPoint{"19.99", 19.99, 201 * kDay}, LowPoint{"69.99", 69.99, 301 * kDay}},
        {"an entry last seen inside the 90 days counts for them", {Entry(1, "30", 100, 910), Entry(1, "50", 911, 999)},
            LowPoint{"30", 30, 100 * kDay}, LowPoint{"30", 30, 100 * kDay}},
        {"nothing seen in the 90 days: no recent low", {Entry(1, "30", 100, 909)}, LowPoint{"30", 30, 100 * kDay},
            std::nullopt},
        {"amounts compare as numbers, not texts", {Entry(1, "100", 950, 960), Entry(1, "99.5", 961, 999)},
            LowPoint{"99.5", 99.5, 961 * kDay}, LowPoint{"99.5", 99.5, 961 * kDay}},
        {"of equal lows the earliest",
            {Entry(1, "10", 950, 960), Entry(1, "20", 961, 970), Entry(1, "10.00", 971, 999)},
            LowPoint{"10", 10, 950 * kDay}, LowPoint{"10", 10, 950 * kDay}},
        {"other regions do not count", {Entry(2, "1", 950, 999)}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OfferLows lows = FindLows(c.entries, kNow);
        // Index 0 of ever and recent holds region 1, the only region these cases look at, so the
        // region-2 case leaves both empty.
        EXPECT_EQ(lows.ever[0], c.ever);
        EXPECT_EQ(lows.recent[0], c.recent);
    }
}

TEST(PriceLows, CheapestInYuanUsesEachEntrysOwnRate)
{
    struct Case {
        const char* what;
        std::vector<PriceEntry> entries;
        std::optional<CheapestPoint> cheapest;
    };
    // Yuan is the amount divided by the entry's rate: 300/30 = 10 beats 300/15 = 20 and 2/0.1 =
    // 20, and 59.99/4.45 = 13.4808 shows as 13.48. A rate of 0, a negative rate or an empty rate
    // gives no figure, and a free entry gives 0.
    const std::vector<Case> cases{
        {"converted with the rate recorded with the entry",
            {Entry(1, "300", 900, 950, "30"), Entry(1, "300", 951, 999, "15"), Entry(8, "2", 990, 999, "0.1")},
            CheapestPoint{1, "10", 900 * kDay}},
        {"rounded as the cells show it", {Entry(1, "59.99", 900, 999, "4.45")}, CheapestPoint{1, "13.48", 900 * kDay}},
        {"an entry without a usable rate is left out", {Entry(1, "1", 900, 999, "0"), Entry(2, "50", 900, 999, "5")},
            CheapestPoint{2, "10", 900 * kDay}},
        {"a negative rate gives no figure", {Entry(1, "10", 900, 999, "-1")}, std::nullopt},
        {"no rate at all: no cheapest", {Entry(1, "10", 900, 999, "")}, std::nullopt},
        {"a free entry is cheapest", {Entry(3, "0", 900, 999, "200"), Entry(1, "1", 900, 999, "4")},
            CheapestPoint{3, "0", 900 * kDay}},
        {"no entries", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindLows(c.entries, kNow).cheapest, c.cheapest);
    }
}

// Times are whole seconds since the epoch, printed with a trailing Z. The third value checks a
// leap day in a year divisible by 100.
TEST(UtcTime, IsoWithSecondsInUtc)
{
    EXPECT_EQ(FormatUtcTime(0), "1970-01-01T00:00:00Z");
    EXPECT_EQ(FormatUtcTime(1'797'143'587), "2026-12-13T06:33:07Z");
    EXPECT_EQ(FormatUtcTime(951'782'400), "2000-02-29T00:00:00Z");
}

}  // namespace
}  // namespace pricorne
