/*
 * Converts each priced slot with the rate book, then orders the survivors by yuan.
 */
#include "core/Ranking.h"

#include <algorithm>

namespace pricorne {

std::vector<RankedRegion> RankRegions(const PriceRecord& record, const RateBook& rates)
{
    std::vector<RankedRegion> ranked;
    for (std::size_t slot = 0; slot < record.prices.size(); ++slot) {
        const RegionPrice& price = record.prices[slot];
        if (!price.IsPriced())
            continue;
        if (const std::optional<Decimal> yuan = rates.ToYuan(slot, price.amount))
            ranked.push_back({slot, *yuan});
    }
    // stable_sort keeps slot order among equal yuan amounts.
    std::stable_sort(
        ranked.begin(), ranked.end(), [](const RankedRegion& a, const RankedRegion& b) { return a.yuan < b.yuan; });
    return ranked;
}

}  // namespace pricorne
