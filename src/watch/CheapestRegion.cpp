#include "watch/CheapestRegion.h"

#include "prices/PriceCellText.h"
#include "prices/PriceRanking.h"
#include "support/TextHelpers.h"

#include <cmath>

namespace pricorne {

std::optional<RegionYuan> CheapestRegion(const PriceRecord& record, const std::array<float, kRegionCount>& rates)
{
    std::optional<RegionYuan> cheapest;
    for (const Region& region : RegionTable()) {
        const std::size_t slot = static_cast<std::size_t>(region.number - 1);
        if (!record.IsPriced(slot) || !(std::isfinite(rates[slot]) && rates[slot] > 0))
            continue;
        const std::string yuanText = YuanText(record.prices[slot], rates[slot]);
        if (RankingEntry(yuanText, region.shortName).empty())
            continue;
        const double yuan = ReadDouble(yuanText);
        if (!cheapest || yuan < cheapest->yuan)
            cheapest = RegionYuan{region.number, yuan};
    }
    return cheapest;
}

}  // namespace pricorne
