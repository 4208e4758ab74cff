#pragma once
// The lows of one offer's history: per region the lowest amount ever seen in
// its own currency and the lowest of the last 90 days, and the lowest yuan
// figure across all regions, each entry converted with the rate recorded
// with it. Amounts compare by their number; of equal lows the earliest wins.

#include "core/Decimal.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/PriceHistoryTypes.h"

namespace pricorne {

// The span of the recent low.
constexpr std::int64_t kRecentLowSeconds = 90 * 24 * 60 * 60;

// A lowest amount and when the store was first seen asking it.
struct LowPoint {
    std::string amount;  // as the store wrote it
    double value = 0;
    std::int64_t seen = 0;

    bool operator==(const LowPoint&) const = default;
};

struct CheapestPoint {
    int region = 1;
    std::string yuan;  // as the price cells show it
    std::int64_t seen = 0;

    bool operator==(const CheapestPoint&) const = default;
};

struct OfferLows {
    // Slot n-1 for region n; empty for a region without entries (in the
    // recent span, for `recent`).
    std::array<std::optional<LowPoint>, kRegionCount> ever;
    std::array<std::optional<LowPoint>, kRegionCount> recent;
    // Empty when no entry's rate converts its amount.
    std::optional<CheapestPoint> cheapest;
};

// The entry's amount in yuan at the rate recorded with it (two places), or
// nothing when that rate cannot convert it.
std::optional<Decimal> EntryYuan(const PriceEntry& entry);

// The lows of `entries` (one offer's, regions in table order, oldest first);
// the recent span ends at `now` and takes every entry last seen in it.
OfferLows FindLows(const std::vector<PriceEntry>& entries, std::int64_t now);

}  // namespace pricorne
