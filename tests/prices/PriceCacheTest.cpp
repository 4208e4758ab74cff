/*
 * Checks that PriceCache keeps one PriceRecord per offer id, in the order ids were first set, each
 * holding one price string per region.
 */
#include "prices/PriceCache.h"

#include <gtest/gtest.h>

namespace pricorne {
namespace {

TEST(PriceCache, OneRecordPerOfferInOrderOfFirstMention)
{
    PriceCache cache;
    // Regions count from 1, so region 1 lands at prices[0] and region 18 at prices[17]; regions 0
    // and 19 fall outside the table and add no record.
    cache.SetPrice("B", 1, "10");
    cache.SetPrice("A", 3, "20");
    cache.SetPrice("B", 18, "30");
    cache.SetPrice("B", 1, "11");

    ASSERT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Records()[0].offerId, "B");
    EXPECT_EQ(cache.Records()[1].offerId, "A");

    const PriceRecord* b = cache.Find("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->prices[0], "11");   // overwritten by the later answer
    EXPECT_EQ(b->prices[17], "30");
    EXPECT_EQ(b->prices[2], "");     // never named for region 3
    EXPECT_EQ(cache.Find("A")->prices[2], "20");
}

TEST(PriceCache, IdsMatchByteForByte)
{
    PriceCache cache;
    // Lookups match case and trailing blanks exactly.
    cache.SetPrice("Origin.OFR.1", 1, "5");
    EXPECT_EQ(cache.Find("origin.ofr.1"), nullptr);
    EXPECT_EQ(cache.Find("Origin.OFR.1 "), nullptr);
    EXPECT_NE(cache.Find("Origin.OFR.1"), nullptr);
}

TEST(PriceCache, RegionOutsideTableChangesNothing)
{
    PriceCache cache;
    cache.SetPrice("A", 0, "1");
    cache.SetPrice("A", 19, "1");
    EXPECT_EQ(cache.Size(), 0u);
    EXPECT_EQ(cache.Find("A"), nullptr);
}

}  // namespace
}  // namespace pricorne
