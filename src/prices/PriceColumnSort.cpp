#include "prices/PriceColumnSort.h"

#include "platform/GameList.h"
#include "platform/GameListColumns.h"
#include "prices/PriceCache.h"
#include "prices/PriceCellText.h"
#include "prices/RegionTable.h"

#include <optional>
#include <string>
#include <vector>

namespace pricorne {

void SortByRegionPrice(GameList& list, const PriceCache& prices, const Region& region, float rate, bool descending)
{
    const auto slot = static_cast<std::size_t>(region.number - 1);
    const std::vector<std::string> ids = list.ColumnTexts(kOfferIdColumn);
    std::vector<std::optional<double>> yuan;
    yuan.reserve(ids.size());
    for (const std::string& id : ids) {
        const PriceRecord* record = prices.Find(id);
        yuan.push_back(record && record->IsPriced(slot) ? YuanValue(record->prices[slot], rate) : std::nullopt);
    }
    SortRowsStably(list, static_cast<int>(yuan.size()), [&](int a, int b) {
        const std::optional<double>& first = yuan[static_cast<std::size_t>(a)];
        const std::optional<double>& second = yuan[static_cast<std::size_t>(b)];
        if (!first || !second)
            return first.has_value() && !second.has_value();
        return descending ? *second < *first : *first < *second;
    });
    list.MakeRowVisible(0);
}

}  // namespace pricorne
