#include "history/HistoryView.h"

#include "history/LineThinning.h"
#include "history/PriceLows.h"
#include "history/UtcTime.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

namespace pricorne {

namespace {

// The most points of one region's line: a lowest and a highest point for
// every two pixel columns of a chart across a full-HD screen, and more than
// a year of daily changes drawn as they are.
constexpr std::size_t kMostLinePoints = 1000;

// Where a low stands on the region's line: the yuan figure of the entry it
// came from, at the time it was first seen.
std::optional<YuanPoint> LowOnLine(const std::optional<LowPoint>& low, const std::vector<const PriceEntry*>& entries)
{
    if (!low)
        return std::nullopt;
    for (const PriceEntry* entry : entries)
        if (entry->firstSeen == low->seen)
            if (const std::optional<Decimal> yuan = EntryYuan(*entry))
                return YuanPoint{low->seen, yuan->ToDouble()};
    return std::nullopt;
}

std::string LowText(const std::optional<LowPoint>& low) { return low ? low->amount : std::string(); }
std::string LowTime(const std::optional<LowPoint>& low) { return low ? FormatUtcTime(low->seen) : std::string(); }

}  // namespace

PriceHistoryView BuildHistoryView(const std::string& name, const std::vector<PriceEntry>& entries, std::int64_t now)
{
    PriceHistoryView view;
    view.title = GBK("价格历史 - ") + name;
    view.lowsHeader = {GBK("地区"), GBK("币种"), GBK("最新价"), GBK("历史最低价"), GBK("历史最低价时间"),
        GBK("90天最低价"), GBK("90天最低价时间")};
    const OfferLows lows = FindLows(entries, now);
    for (const Region& region : RegionTable()) {
        const std::size_t slot = static_cast<std::size_t>(region.number - 1);
        std::vector<const PriceEntry*> own;
        for (const PriceEntry& entry : entries)
            if (entry.region == region.number)
                own.push_back(&entry);
        RegionPriceHistory history;
        history.label = region.shortName;
        if (own.empty()) {
            history.latestText = GBK("无价格");
        } else if (const std::optional<Decimal> yuan = EntryYuan(*own.back())) {
            history.latestYuan = yuan->ToDouble();
            history.latestText = yuan->ToText();
        } else {
            history.latestText = GBK("无汇率");
        }
        for (std::size_t i = 0; i < own.size(); ++i) {
            const std::optional<Decimal> yuan = EntryYuan(*own[i]);
            if (!yuan)
                continue;
            const double value = yuan->ToDouble();
            history.steps.push_back({own[i]->firstSeen, value});
            const std::int64_t end = i + 1 < own.size() ? own[i + 1]->firstSeen : own[i]->lastSeen;
            if (end > own[i]->firstSeen)
                history.steps.push_back({end, value});
        }
        history.steps = ThinLine(history.steps, kMostLinePoints);
        history.lowEver = LowOnLine(lows.ever[slot], own);
        history.lowRecent = LowOnLine(lows.recent[slot], own);
        if (!own.empty())
            view.lows.push_back({region.shortName, region.currencyCode, own.back()->amount, LowText(lows.ever[slot]),
                LowTime(lows.ever[slot]), LowText(lows.recent[slot]), LowTime(lows.recent[slot])});
        view.regions.push_back(std::move(history));
    }
    view.cheapest = lows.cheapest ? GBK("历史最低人民币价格: ") + RegionByIndex(lows.cheapest->region).shortName + " " +
                                        lows.cheapest->yuan + " (" + FormatUtcTime(lows.cheapest->seen) + ")"
                                  : GBK("历史最低人民币价格: 无");
    return view;
}

}  // namespace pricorne
