/*
 * Parses rates into Decimal values greater than zero, so the divisor of a conversion is never
 * zero.
 */
#include "core/RateBook.h"

#include <algorithm>

namespace pricorne {

std::optional<Decimal> ParseRate(std::string_view text)
{
    const std::optional<Decimal> rate = Decimal::ParseLeading(text);
    if (!rate || rate->IsZero() || rate->IsNegative())
        return std::nullopt;
    return rate;
}

bool RateBook::HasAnyRate() const
{
    return std::any_of(
        rates_.begin(), rates_.end(), [](const std::optional<Decimal>& rate) { return rate.has_value(); });
}

std::optional<Decimal> ToYuan(const std::optional<Decimal>& amount, const std::optional<Decimal>& rate)
{
    if (!amount)
        return std::nullopt;
    // Zero is tested before the rate, so a free offer converts even in a region with no rate.
    if (amount->IsZero())
        return Decimal();
    if (!rate)
        return std::nullopt;
    return amount->DividedBy(*rate, 2);
}

}  // namespace pricorne
