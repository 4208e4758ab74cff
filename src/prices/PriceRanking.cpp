#include "prices/PriceRanking.h"

#include "core/Ranking.h"
#include "support/TextEncoding.h"

#include <algorithm>
#include <vector>

namespace pricorne {

namespace {

// "无价格: 香港, 日本" for the regions of `record` in `state`, each followed by
// what `detail` says of it; empty when there are none.
template <typename Detail>
std::string RegionsIn(
    const PriceRecord& record, RegionPrice::State state, const std::string& heading, const Detail& detail)
{
    std::string text;
    for (std::size_t slot = 0; slot < record.prices.size(); ++slot)
        if (record.prices[slot].state == state)
            text += (text.empty() ? heading : ", ") + RegionTable()[slot].shortName + detail(record.prices[slot]);
    return text;
}

}  // namespace

std::string RankingCaption(const PriceRecord* record, const RateBook& rates, PriceDisplayMode mode)
{
    if (!record)
        return GBK("未查询/无价格/免费");
    std::vector<RankedRegion> ranked = RankRegions(*record, rates);
    ranked.resize(std::min(ranked.size(), static_cast<std::size_t>(kRankingLength)));
    std::string text;
    for (const RankedRegion& region : ranked) {
        const std::string value =
            mode == PriceDisplayMode::SourceOnly ? record->prices[region.slot].amountText : region.yuan.ToText();
        text += (text.empty() ? "" : "< ") + RegionTable()[region.slot].shortName + "(" + value + ") ";
    }
    // After the ranking, the regions that take no part and why.
    const std::string notes[] = {
        RegionsIn(*record, RegionPrice::State::NoAmount, GBK("无价格: "), [](const RegionPrice&) { return ""; }),
        RegionsIn(*record, RegionPrice::State::Failed, GBK("未能查询: "),
            [](const RegionPrice& price) { return " (" + FailureText(price.failure) + ")"; }),
    };
    for (const std::string& note : notes)
        if (!note.empty())
            text += (text.empty() || text.back() == ' ' ? "" : " ") + note;
    return text.empty() ? GBK("未查询/无价格/免费") : text;
}

}  // namespace pricorne
