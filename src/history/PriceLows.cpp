#include "history/PriceLows.h"

#include "prices/PriceCellText.h"
#include "support/TextHelpers.h"

namespace pricorne {

namespace {

void KeepLower(std::optional<LowPoint>& low, const PriceEntry& entry)
{
    if (!low || entry.value < low->value)
        low = LowPoint{entry.amount, entry.value, entry.firstSeen};
}

}  // namespace

std::optional<std::string> EntryYuanText(const PriceEntry& entry)
{
    std::string yuan = YuanText(entry.amount, ReadFloat32(entry.rate.text));
    if (yuan == UnknownYuanText())
        return std::nullopt;
    return yuan;
}

OfferLows FindLows(const std::vector<PriceEntry>& entries, std::int64_t now)
{
    OfferLows lows;
    double cheapestValue = 0;
    for (const PriceEntry& entry : entries) {
        if (entry.region < 1 || entry.region > kRegionCount)
            continue;
        const std::size_t slot = static_cast<std::size_t>(entry.region - 1);
        KeepLower(lows.ever[slot], entry);
        if (entry.lastSeen >= now - kRecentLowSeconds)
            KeepLower(lows.recent[slot], entry);
        if (const std::optional<std::string> yuan = EntryYuanText(entry)) {
            const double value = ReadDouble(*yuan);
            // A negative figure comes only from a negative rate: not a price.
            if (value >= 0 && (!lows.cheapest || value < cheapestValue)) {
                lows.cheapest = CheapestPoint{entry.region, *yuan, entry.firstSeen};
                cheapestValue = value;
            }
        }
    }
    return lows;
}

}  // namespace pricorne
