#pragma once
// Every price the store has given since the program started: one record per
// offer id, with one price text per region. Records are kept in the order in
// which their offers were first named and are never removed; a later answer
// overwrites only the region slots it names.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "prices/RegionTable.h"

namespace pricorne {

// The prices of one offer, one slot per region.
struct PriceRecord {
    std::string offerId;
    // Slot n-1 for region n: the amount as received, "0" for an answer that
    // named the offer without an amount, empty until an answer names it.
    std::array<std::string, kRegionCount> prices;
    // Slot n-1: true when the last answer for region n named the offer
    // without an amount (its price then reads "0"); such a region has no
    // price, unlike an amount of zero that the store wrote.
    std::array<bool, kRegionCount> amountless{};

    // Whether the store gave the offer a price in region slot+1: an answer
    // named it there with an amount (zero included).
    bool IsPriced(std::size_t slot) const { return !prices[slot].empty() && !amountless[slot]; }
};

// The run-long store of price records, found by offer id.
class PriceCache {
public:
    // The record of `offerId` (byte for byte), or nullptr.
    const PriceRecord* Find(std::string_view offerId) const;

    // Sets the price of region n (1 to 18) for `offerId`, appending a record
    // with empty prices when the offer has none yet. A region number outside
    // 1..18 changes nothing.
    void SetPrice(const std::string& offerId, int region, const std::string& amount);
    // Records that the answer for region n named `offerId` without an
    // amount: its price becomes "0" and the slot is marked amountless.
    void SetNoAmount(const std::string& offerId, int region);

    std::size_t Size() const { return records_.size(); }
    // The records in the order their offers were first named.
    const std::vector<PriceRecord>& Records() const { return records_; }

private:
    void Store(const std::string& offerId, int region, const std::string& amount, bool amountless);

    std::vector<PriceRecord> records_;
    std::unordered_map<std::string, std::size_t> indexById_;
};

}  // namespace pricorne
