#pragma once
// Every price the store has given since the program started: one record per
// offer id, with what the last answer of each region said of it. Records are
// kept in the order in which their offers were first named and are never
// removed; a later answer overwrites only the region slots it names.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/Decimal.h"
#include "core/RegionTable.h"

namespace pricorne {

// Why a region's answer to a query could not be used.
struct RegionFailure {
    enum class Kind {
        Unreachable,  // no connection could be made
        TimedOut,  // no whole answer in time
        ConnectionLost,  // the connection broke or closed during the exchange
        Untrusted,  // the secure connection failed
        HttpStatus,  // the store answered with an error status
        TooLarge,  // the answer was larger than any rating answer
        Unreadable,  // the answer was no rating answer
        Other,
    };
    Kind kind = Kind::Other;
    int status = 0;  // the HTTP status, for HttpStatus

    friend bool operator==(const RegionFailure& a, const RegionFailure& b) = default;
};

// What the last answer of one region said of an offer.
struct RegionPrice {
    enum class State {
        NotAsked,  // no answer of the region has named the offer yet
        Amount,  // named with an amount (zero for a free offer)
        NoAmount,  // named without an amount: not offered there
        Failed,  // the region's answer to the last query that asked for it failed
    };
    State state = State::NotAsked;
    // The amount exactly as the store wrote it, in the region's currency.
    std::string amountText;
    // Its value (the leading number of the text, 0 when it has none);
    // nothing when the number cannot be held exactly.
    std::optional<Decimal> amount;
    // Why, for Failed.
    RegionFailure failure;

    // Whether the store gave the offer a price here (zero included).
    bool IsPriced() const { return state == State::Amount; }

    friend bool operator==(const RegionPrice& a, const RegionPrice& b) = default;
};

// The prices of one offer, slot n-1 for region n.
struct PriceRecord {
    std::string offerId;
    std::array<RegionPrice, kRegionCount> prices;

    bool IsPriced(std::size_t slot) const { return prices[slot].IsPriced(); }
};

// The run-long store of price records, found by offer id.
class PriceCache {
public:
    // The record of `offerId` (byte for byte), or nullptr.
    const PriceRecord* Find(std::string_view offerId) const;

    // Sets the amount of region n (1 to 18) for `offerId`, as the store wrote
    // it, appending a record when the offer has none yet. A region number
    // outside 1..18 changes nothing.
    void SetPrice(const std::string& offerId, int region, const std::string& amount);
    // Records that the answer for region n named `offerId` without an amount.
    void SetNoAmount(const std::string& offerId, int region);
    // Records that region n's answer to a query that asked for `offerId`
    // failed: an earlier amount there is no longer current.
    void SetFailed(const std::string& offerId, int region, const RegionFailure& failure);

    std::size_t Size() const { return records_.size(); }
    // The records in the order their offers were first named.
    const std::vector<PriceRecord>& Records() const { return records_; }

private:
    RegionPrice* Slot(const std::string& offerId, int region);

    std::vector<PriceRecord> records_;
    std::unordered_map<std::string, std::size_t> indexById_;
};

}  // namespace pricorne
