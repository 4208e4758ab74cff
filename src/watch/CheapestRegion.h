#pragma once
// The cheapest region of one game in yuan: the first of its ranking (see
// RankRegions).

#include <optional>

#include "core/PriceCache.h"
#include "core/RateBook.h"

namespace pricorne {

struct RegionYuan {
    int region;  // 1 to 18
    double yuan;  // rounded to two places
};

// Nothing when no region takes part; of equal amounts the first region in
// table order.
std::optional<RegionYuan> CheapestRegion(const PriceRecord& record, const RateBook& rates);

}  // namespace pricorne
