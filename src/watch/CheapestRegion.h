#pragma once
// The cheapest region of one game in yuan, as the game list's cells would
// show it: each region's amount converted with its rate and rounded to two
// places. A region takes no part where the ranking leaves it out (no amount,
// an amount of 0, no usable rate).

#include <array>
#include <optional>
#include <string>

#include "prices/RegionTable.h"

namespace pricorne {

struct RegionYuan {
    int region;   // 1 to 18
    double yuan;  // rounded to two places
};

// `prices` holds the amounts in region order (as a price record does),
// `rates` the rates in region order, 0 for a region without a known rate.
// Nothing when no region takes part; of equal amounts the first region in
// table order.
std::optional<RegionYuan> CheapestRegion(const std::array<std::string, kRegionCount>& prices,
                                         const std::array<float, kRegionCount>& rates);

}  // namespace pricorne
