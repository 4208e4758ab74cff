#include "prices/PriceRanking.h"

#include "core/Ranking.h"
#include "support/TextEncoding.h"

#include <algorithm>
#include <vector>

namespace pricorne {

std::string RankingCaption(const PriceRecord* record, const RateBook& rates, PriceDisplayMode mode)
{
    std::vector<RankedRegion> ranked;
    if (record)
        ranked = RankRegions(*record, rates);
    if (ranked.empty())
        return GBK("未查询/无价格/免费");
    ranked.resize(std::min(ranked.size(), static_cast<std::size_t>(kRankingLength)));
    std::string text;
    for (const RankedRegion& region : ranked) {
        const std::string value =
            mode == PriceDisplayMode::SourceOnly ? record->prices[region.slot].amountText : region.yuan.ToText();
        text += (text.empty() ? "" : "< ") + RegionTable()[region.slot].shortName + "(" + value + ") ";
    }
    return text;
}

}  // namespace pricorne
