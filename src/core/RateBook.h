#pragma once
// The 18 exchange rates a conversion into yuan uses, slot n-1 for region n:
// units of the region's currency per 1 yuan. A region without a usable rate
// holds none, and its amounts cannot be converted.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "core/Decimal.h"
#include "core/RegionTable.h"

namespace pricorne {

// The rate a text holds: its leading number when that is greater than zero
// and held exactly; nothing otherwise ("", "abc", "0", "-4", 19 digits).
std::optional<Decimal> ParseRate(std::string_view text);

// An amount in yuan at `rate`, rounded to two places with halves away from
// zero. An amount of zero is 0 yuan whatever the rate; nothing without an
// amount, without a rate, or for a quotient too large to hold.
std::optional<Decimal> ToYuan(const std::optional<Decimal>& amount, const std::optional<Decimal>& rate);

class RateBook {
public:
    const std::optional<Decimal>& Rate(std::size_t slot) const { return rates_[slot]; }
    void SetRate(std::size_t slot, std::optional<Decimal> rate) { rates_[slot] = rate; }
    bool HasAnyRate() const;

    // An amount of region slot+1 in yuan, as ToYuan converts it.
    std::optional<Decimal> ToYuan(std::size_t slot, const std::optional<Decimal>& amount) const
    {
        return pricorne::ToYuan(amount, rates_[slot]);
    }

private:
    std::array<std::optional<Decimal>, kRegionCount> rates_;
};

}  // namespace pricorne
