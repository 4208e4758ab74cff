/*
 * Tests PriceCache through its public calls. They cover one record per offer kept in order of
 * first mention, later answers replacing earlier ones per region, failures as a state of their
 * own, amounts kept as both verbatim text and a parsed Decimal, exact id matching, and region
 * numbers outside the table being ignored.
 */
#include "core/PriceCache.h"

#include <gtest/gtest.h>

namespace pricorne {
namespace {

TEST(PriceCache, OneRecordPerOfferInOrderOfFirstMention)
{
    PriceCache cache;
    cache.SetPrice("B", 1, "10");
    cache.SetPrice("A", 3, "20");
    // Regions are numbered from 1 in the calls and from 0 in prices, so region 18 lands in
    // prices[17].
    cache.SetPrice("B", 18, "30");
    // A second answer for B's region 1 replaces the first; it neither adds a record nor moves B in
    // the order.
    cache.SetPrice("B", 1, "11");

    ASSERT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Records()[0].offerId, "B");
    EXPECT_EQ(cache.Records()[1].offerId, "A");

    const PriceRecord* b = cache.Find("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->prices[0].amountText, "11");  // overwritten by the later answer
    EXPECT_EQ(b->prices[17].amountText, "30");
    EXPECT_EQ(b->prices[2].state, RegionPrice::State::NotAsked);  // never named for region 3
    EXPECT_EQ(cache.Find("A")->prices[2].amountText, "20");
}

TEST(PriceCache, AFailureReplacesAnEarlierAmountUntilTheNextAnswer)
{
    PriceCache cache;
    cache.SetPrice("A", 4, "9.99");
    cache.SetFailed("A", 4, {RegionFailure::Kind::HttpStatus, 503});
    // A failure for an offer not seen before still creates its record.
    cache.SetFailed("B", 4, {RegionFailure::Kind::TimedOut, 0});
    const RegionPrice& failed = cache.Find("A")->prices[3];
    EXPECT_EQ(failed.state, RegionPrice::State::Failed);
    EXPECT_FALSE(failed.IsPriced());
    EXPECT_EQ(failed.failure, (RegionFailure{RegionFailure::Kind::HttpStatus, 503}));
    EXPECT_EQ(cache.Find("B")->prices[3].state, RegionPrice::State::Failed);
    // A later answer replaces the failure with a price.
    cache.SetPrice("A", 4, "8.99");
    EXPECT_EQ(cache.Find("A")->prices[3].amountText, "8.99");
    EXPECT_TRUE(cache.Find("A")->IsPriced(3));
}

TEST(PriceCache, AmountsAreHeldExactlyAsWritten)
{
    struct Case {
        const char* text;
        std::optional<Decimal> value;
    };
    // The text is stored verbatim, and the amount is read as ParseLeading reads it. A text too
    // long to hold still counts as priced, with no amount.
    const Case cases[] = {
        {"59.99", Decimal(5999, -2)}, {"1490", Decimal(1490, 0)}, {"4.995", Decimal(4995, -3)},
        {"12abc", Decimal(12, 0)}, {"", Decimal()}, {"abc", Decimal()},
        {"1234567890123456789", std::nullopt},  // more digits than are held exactly
    };
    for (const Case& c : cases) {
        PriceCache cache;
        cache.SetPrice("A", 1, c.text);
        const RegionPrice& price = cache.Find("A")->prices[0];
        EXPECT_EQ(price.amountText, c.text);
        EXPECT_EQ(price.amount, c.value) << c.text;
        EXPECT_TRUE(price.IsPriced()) << c.text;
    }
}

TEST(PriceCache, IdsMatchByteForByte)
{
    PriceCache cache;
    cache.SetPrice("Origin.OFR.1", 1, "5");
    EXPECT_EQ(cache.Find("origin.ofr.1"), nullptr);
    EXPECT_EQ(cache.Find("Origin.OFR.1 "), nullptr);
    EXPECT_NE(cache.Find("Origin.OFR.1"), nullptr);
}

TEST(PriceCache, RegionOutsideTableChangesNothing)
{
    PriceCache cache;
    // Regions 0 and 19 lie outside the accepted 1 to 18, so not even an empty record is created.
    cache.SetPrice("A", 0, "1");
    cache.SetPrice("A", 19, "1");
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_EQ(cache.Find("A"), nullptr);
}

}  // namespace
}  // namespace pricorne
