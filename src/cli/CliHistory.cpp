/*
 * Reads the data folder's price store read-only and prints, for each requested offer, every stored
 * quote plus the all-time and 90-day lows per region, then the cheapest low overall, all through
 * the writer's buffered Append. A folder with no store file counts as empty history and returns 0.
 * A store that exists but cannot be opened or queried stops the command with status 1 after one
 * line on the error stream.
 */
#include "cli/CliHistory.h"

#include "cli/CliRecordWriter.h"
#include "history/PriceLows.h"
#include "history/PriceStore.h"
#include "history/UtcTime.h"

#include <filesystem>
#include <system_error>

namespace pricorne {

namespace {

// Writes nothing when the region has no low, so a region where the offer was never seen adds no
// low or low90 record.
void PrintLow(CliRecordWriter& out, const char* name, const std::string& offerId, const Region& region,
    const std::optional<LowPoint>& low)
{
    if (low)
        out.Append(name, {offerId, region.regionCode, region.currencyCode, low->amount, FormatUtcTime(low->seen)});
}

}  // namespace

int PrintPriceHistory(const std::vector<std::string>& offerIds, const std::string& folder, std::int64_t now,
    CliRecordWriter& out, std::FILE* errors)
{
    std::error_code ignored;
    // The error_code overload of exists does not throw, and on a filesystem error it returns
    // false, so that case also reads as having no store.
    if (!std::filesystem::exists(PriceStore::FilePath(folder), ignored))
        return 0;
    PriceStore store;
    std::string error;
    if (!store.Open(folder, PriceStore::Access::ReadOnly, error)) {
        std::fprintf(errors, "pricorne-cli: no price history: %s\n", error.c_str());
        return 1;
    }
    std::vector<PriceEntry> entries;
    for (const std::string& offerId : offerIds) {
        if (!store.History(offerId, entries, error)) {
            std::fprintf(errors, "pricorne-cli: %s\n", error.c_str());
            return 1;
        }
        // The 90-day lows count back from `now`, so output for the same store changes as `now`
        // moves.
        const OfferLows lows = FindLows(entries, now);
        for (const Region& region : RegionTable()) {
            for (const PriceEntry& entry : entries)
                if (entry.region == region.number)
                    out.Append("quote", {offerId, region.regionCode, region.currencyCode, entry.amount,
                                            FormatUtcTime(entry.firstSeen), FormatUtcTime(entry.lastSeen)});
            // Region numbers start at 1 and the lows arrays start at 0, so region 1 uses slot 0.
            const std::size_t slot = static_cast<std::size_t>(region.number - 1);
            PrintLow(out, "low", offerId, region, lows.ever[slot]);
            PrintLow(out, "low90", offerId, region, lows.recent[slot]);
        }
        // The cheapest record gives a yuan figure and the region code only, with no currency
        // field.
        if (lows.cheapest)
            out.Append("cheapest", {offerId, RegionByIndex(lows.cheapest->region).regionCode, lows.cheapest->yuan,
                                       FormatUtcTime(lows.cheapest->seen)});
    }
    return 0;
}

}  // namespace pricorne
