/*
 * Takes the head of RankRegions' ranking and turns its zero-based slot into a region number and
 * its amount into a double.
 */
#include "watch/CheapestRegion.h"

#include "core/Ranking.h"

namespace pricorne {

std::optional<RegionYuan> CheapestRegion(const PriceRecord& record, const RateBook& rates)
{
    const std::vector<RankedRegion> ranked = RankRegions(record, rates);
    if (ranked.empty())
        return std::nullopt;
    return RegionYuan{static_cast<int>(ranked.front().slot) + 1, ranked.front().yuan.ToDouble()};
}

}  // namespace pricorne
