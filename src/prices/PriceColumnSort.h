#pragma once
// The game list sorted by one region's price, from the prices the store has
// given (the price cache), not from what the cells show.

#include "core/RateBook.h"

namespace pricorne {

class GameList;
class PriceCache;
struct Region;

// Cheapest first in yuan (dearest first when `descending`), converted with
// the region's rate in `rates`; rows whose offer has no price in that region (never queried, not
// named, named without an amount, or an amount the rate cannot convert) come
// last either way. Rows with equal prices keep their order; the list scrolls
// to its first row.
void SortByRegionPrice(
    GameList& list, const PriceCache& prices, const Region& region, const RateBook& rates, bool descending);

}  // namespace pricorne
