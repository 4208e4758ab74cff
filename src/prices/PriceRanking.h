#pragma once
// The ranking of one game's regions, cheapest first, built from the texts of
// its 18 price cells as the price query wrote them.

#include <array>
#include <string>
#include <string_view>

#include "prices/PriceCache.h"
#include "prices/RegionTable.h"

namespace pricorne {

// The most regions a ranking shows.
constexpr int kRankingLength = 10;

// Per region, slot n-1 for region n: whether the store gave a price there.
using PricedRegions = std::array<bool, kRegionCount>;

// The regions `record` holds a price for; none without a record.
PricedRegions PricedRegionsOf(const PriceRecord* record);

// The ranking entry of one region: the short name, "|" and the value text of
// its price cell (the text between the first "(" and the next "(" or the
// end, without ")", or the whole cell when it holds no "("). Empty text for
// an empty cell or a yuan amount that could not be converted.
std::string RankingEntry(std::string_view cellText, const std::string& shortName);

// The decimal number after the first "|" of an entry (13.48 for
// "台湾|13.48"); 0 when the entry holds no "|" or no number follows it.
double RankingValue(std::string_view entry);

// The caption of the ranking label for a row's 18 price cells in region
// order: the (at most ten) entries of priced regions with the lowest values,
// equal values in region order, written as "台湾(13.48) < 香港(14.02) " with
// one trailing blank; "未查询/无价格/免费" when region 1's cell is empty or
// no region takes part. A region without a price (never named, or named
// without an amount) takes no part whatever its cell shows.
std::string RankingCaption(const std::array<std::string, kRegionCount>& cells, const PricedRegions& priced);

}  // namespace pricorne
