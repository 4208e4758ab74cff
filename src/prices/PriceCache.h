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

    std::size_t Size() const { return records_.size(); }
    // The records in the order their offers were first named.
    const std::vector<PriceRecord>& Records() const { return records_; }

private:
    std::vector<PriceRecord> records_;
    std::unordered_map<std::string, std::size_t> indexById_;
};

}  // namespace pricorne
