#pragma once
// The one ranking of an offer's regions by their price in yuan, cheapest
// first, that the ranking panel, the column sorts, the watch and the history
// all use. A region takes part only where the store gave a price (an amount
// of zero included) and its rate converts it.

#include <cstddef>
#include <vector>

#include "core/Decimal.h"
#include "core/PriceCache.h"
#include "core/RateBook.h"

namespace pricorne {

struct RankedRegion {
    std::size_t slot;  // region slot+1
    Decimal yuan;  // rounded to two places
};

// The regions of `record` that take part, cheapest first; equal amounts in
// region order.
std::vector<RankedRegion> RankRegions(const PriceRecord& record, const RateBook& rates);

}  // namespace pricorne
