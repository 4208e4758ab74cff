/*
 * Computes an offer's lows in one pass over its entries. For each region slot it keeps the lowest
 * amount ever and the lowest within the recent span. Across regions it keeps the lowest
 * non-negative yuan figure, each at its entry's recorded rate.
 */
#include "history/PriceLows.h"

#include "core/RateBook.h"

namespace pricorne {

namespace {

void KeepLower(std::optional<LowPoint>& low, const PriceEntry& entry)
{
    // The comparison is strict, and entries come oldest first, so of equal values the earliest
    // stays.
    if (!low || entry.value < low->value)
        low = LowPoint{entry.amount, entry.value, entry.firstSeen};
}

}  // namespace

std::optional<Decimal> EntryYuan(const PriceEntry& entry)
{
    return ToYuan(Decimal::ParseLeading(entry.amount), ParseRate(entry.rate.text));
}

OfferLows FindLows(const std::vector<PriceEntry>& entries, std::int64_t now)
{
    OfferLows lows;
    std::optional<Decimal> cheapest;
    for (const PriceEntry& entry : entries) {
        // Entries with a region outside 1 to 18 are skipped; region n uses slot n-1.
        if (entry.region < 1 || entry.region > kRegionCount)
            continue;
        const std::size_t slot = static_cast<std::size_t>(entry.region - 1);
        KeepLower(lows.ever[slot], entry);
        // An entry counts as recent when it was last seen within 90 days of `now`, even if it
        // opened earlier. For example, an entry opened 100 days ago and last seen 10 days ago is
        // recent.
        if (entry.lastSeen >= now - kRecentLowSeconds)
            KeepLower(lows.recent[slot], entry);
        // A negative figure is no price.
        if (const std::optional<Decimal> yuan = EntryYuan(entry); yuan && !yuan->IsNegative())
            if (!cheapest || *yuan < *cheapest) {
                // The strict < above keeps the earliest of equal yuan figures.
                cheapest = yuan;
                lows.cheapest = CheapestPoint{entry.region, yuan->ToText(), entry.firstSeen};
            }
    }
    return lows;
}

}  // namespace pricorne
