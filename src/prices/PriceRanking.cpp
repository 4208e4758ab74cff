#include "prices/PriceRanking.h"

#include "prices/PriceCellText.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace pricorne {

namespace {

// The part of a price cell that the ranking compares.
std::string CellValueText(std::string_view cellText)
{
    const int open = FindText(cellText, "(");
    if (open < 0)
        return std::string(cellText);
    std::string_view rest = cellText.substr(static_cast<std::size_t>(open));
    const int next = FindText(rest, "(");
    if (next > 0)
        rest = rest.substr(0, static_cast<std::size_t>(next - 1));
    return RemoveAll(rest, ')');
}

}  // namespace

PricedRegions PricedRegionsOf(const PriceRecord* record)
{
    PricedRegions priced{};
    if (record)
        for (std::size_t slot = 0; slot < priced.size(); ++slot)
            priced[slot] = record->IsPriced(slot);
    return priced;
}

std::string RankingEntry(std::string_view cellText, const std::string& shortName)
{
    if (cellText.empty())
        return {};
    const std::string value = CellValueText(cellText);
    // An amount the rate could not convert would otherwise read as 0 and
    // come out cheapest.
    if (value == UnknownYuanText())
        return {};
    return shortName + "|" + value;
}

double RankingValue(std::string_view entry)
{
    const int bar = FindText(entry, "|");
    return bar < 0 ? 0 : ReadDouble(entry.substr(static_cast<std::size_t>(bar)));
}

std::string RankingCaption(const std::array<std::string, kRegionCount>& cells, const PricedRegions& priced)
{
    const std::string& unpriced = GBK("未查询/无价格/免费");
    if (cells[0].empty())
        return unpriced;

    struct Ranked {
        double value;
        std::string entry;
    };
    std::vector<Ranked> ranked;
    for (const Region& region : RegionTable()) {
        const auto slot = static_cast<std::size_t>(region.number - 1);
        if (!priced[slot])
            continue;
        std::string entry = RankingEntry(cells[slot], region.shortName);
        if (!entry.empty())
            ranked.push_back({RankingValue(entry), std::move(entry)});
    }
    if (ranked.empty())
        return unpriced;
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.value < b.value; });
    if (ranked.size() > static_cast<std::size_t>(kRankingLength))
        ranked.resize(kRankingLength);

    std::string text;
    for (const Ranked& item : ranked)
        text += item.entry + ") < ";
    text = ReplaceAll(text, "|", "(");
    text.resize(text.size() - 2);  // the last "< ", leaving ")" and one blank
    return text;
}

}  // namespace pricorne
