/*
 * Sorts the game list by one region's price in yuan. Each row's cached price is converted once
 * into a vector indexed by row, and the rows are then sorted stably with a comparator that reads
 * only that vector.
 */
#include "prices/PriceColumnSort.h"

#include "core/PriceCache.h"
#include "core/RegionTable.h"
#include "platform/GameList.h"
#include "platform/GameListColumns.h"

#include <optional>
#include <string>
#include <vector>

namespace pricorne {

void SortByRegionPrice(
    GameList& list, const PriceCache& prices, const Region& region, const RateBook& rates, bool descending)
{
    const auto slot = static_cast<std::size_t>(region.number - 1);
    const std::vector<std::string> ids = list.ColumnTexts(kOfferIdColumn);
    std::vector<std::optional<Decimal>> yuan;
    yuan.reserve(ids.size());
    for (const std::string& id : ids) {
        const PriceRecord* record = prices.Find(id);
        yuan.push_back(
            record && record->IsPriced(slot) ? rates.ToYuan(slot, record->prices[slot].amount) : std::nullopt);
    }
    SortRowsStably(list, static_cast<int>(yuan.size()), [&](int a, int b) {
        const std::optional<Decimal>& first = yuan[static_cast<std::size_t>(a)];
        const std::optional<Decimal>& second = yuan[static_cast<std::size_t>(b)];
        // A row without a yuan figure sorts after every row that has one. Two such rows compare
        // equal, so the stable sort keeps their order.
        if (!first || !second)
            return first.has_value() && !second.has_value();
        return descending ? *second < *first : *first < *second;
    });
    list.MakeRowVisible(0);
}

}  // namespace pricorne
