#include "prices/PriceRanking.h"

#include "core/Ranking.h"
#include "support/TextEncoding.h"

#include <algorithm>
#include <vector>

namespace pricorne {

std::string RankingCaption(const PriceRecord* record, const RateBook& rates, PriceDisplayMode mode)
{
    std::vector<RankedRegion> ranked;
    std::string failed;
    if (record) {
        ranked = RankRegions(*record, rates);
        for (std::size_t slot = 0; slot < record->prices.size(); ++slot)
            if (const RegionPrice& price = record->prices[slot]; price.state == RegionPrice::State::Failed)
                failed += (failed.empty() ? GBK("未能查询: ") : ", ") + RegionTable()[slot].shortName + " (" +
                          FailureText(price.failure) + ")";
    }
    if (ranked.empty())
        return failed.empty() ? GBK("未查询/无价格/免费") : failed;
    ranked.resize(std::min(ranked.size(), static_cast<std::size_t>(kRankingLength)));
    std::string text;
    for (const RankedRegion& region : ranked) {
        const std::string value =
            mode == PriceDisplayMode::SourceOnly ? record->prices[region.slot].amountText : region.yuan.ToText();
        text += (text.empty() ? "" : "< ") + RegionTable()[region.slot].shortName + "(" + value + ") ";
    }
    return text + failed;
}

}  // namespace pricorne
