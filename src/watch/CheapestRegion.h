#pragma once
// The cheapest region of one game in yuan, as the game list's cells would
// show it: each region's amount converted with its rate and rounded to two
// places. A region takes no part where the ranking leaves it out (no price,
// an answer without an amount, no usable rate); an amount of zero that the
// store wrote does.

#include <array>
#include <optional>
#include <string>

#include "prices/PriceCache.h"
#include "prices/RegionTable.h"

namespace pricorne {

struct RegionYuan {
    int region;   // 1 to 18
    double yuan;  // rounded to two places
};

// `rates` holds the rates in region order, 0 for a region without a known
// rate. Nothing when no region takes part; of equal amounts the first region
// in table order.
std::optional<RegionYuan> CheapestRegion(const PriceRecord& record, const std::array<float, kRegionCount>& rates);

}  // namespace pricorne
