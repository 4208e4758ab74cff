/*
 * Checks the region table: eighteen rows in a fixed order, reached 1-based through RegionByIndex
 * with each row's price column at 5 plus its number, and the lookup from chooser name to region
 * code, which answers TW for every name it does not hold, empty ones included.
 */
#include "core/RegionTable.h"

#include "support/TextEncoding.h"

#include <gtest/gtest.h>

namespace pricorne {
namespace {

TEST(RegionTable, RowsInTableOrder)
{
    const auto& table = RegionTable();
    ASSERT_EQ(table.size(), 18u);
    EXPECT_EQ(table[0].regionCode, "TW");
    EXPECT_EQ(table[17].regionCode, "CA");
    // RegionByIndex counts from 1 while table[] counts from 0, so RegionByIndex(1) is table[0];
    // for n = 12 the column is 5 + 12 = 17, as the Polish row below repeats.
    for (int n = 1; n <= kRegionCount; ++n) {
        EXPECT_EQ(RegionByIndex(n).number, n);
        EXPECT_EQ(RegionByIndex(n).priceColumn, 5 + n);
    }
    const Region& poland = RegionByIndex(12);
    EXPECT_EQ(poland.regionCode, "PL");
    EXPECT_EQ(poland.currencyCode, "PLN");
    EXPECT_EQ(poland.priceColumn, 17);
    EXPECT_EQ(poland.rateBox, GBK("兹罗提_edit"));
    EXPECT_EQ(RegionByIndex(9).regionCode, "EU");
    EXPECT_EQ(RegionByIndex(9).currencyCode, "EUR");
    EXPECT_EQ(RegionByIndex(8).shortName, GBK("美元区"));
    EXPECT_EQ(RegionByIndex(18).rateBox, GBK("加元_edit"));
}

TEST(RegionTable, CodeByChooserName)
{
    const std::pair<const char*, const char*> cases[] = {
        {"台湾", "TW"},
        {"美国", "US"},
        {"欧洲", "EU"},
        {"澳大利亚", "AU"},
        {"加拿大", "CA"},
        {"南非", "ZA"},
        {"美元区", "TW"},
        {"欧元区", "TW"},
        {"澳洲", "TW"},
        {"", "TW"},
        {"Japan", "TW"},
    };
    // Each name is passed through Utf8ToAnsi before the lookup, and the name goes into the failure
    // message so a failing case can be told apart.
    for (const auto& [name, code] : cases)
        EXPECT_EQ(RegionCodeByName(Utf8ToAnsi(name)), code) << name;
}

}  // namespace
}  // namespace pricorne
