/*
 * Keeps one level for all offers plus per-offer levels in a map under one mutex; PercentFor
 * returns an offer's own level when one is set, else the shared one.
 */
#include "PriceLevels.h"

namespace pricorne::devstore {

void PriceLevels::SetAll(int percent)
{
    const std::lock_guard lock(mutex_);
    all_ = percent;
    // Dropping the per-offer entries makes every id fall back to the new shared level.
    offers_.clear();
}

void PriceLevels::SetOffer(std::string_view offerId, int percent)
{
    const std::lock_guard lock(mutex_);
    offers_.insert_or_assign(std::string(offerId), percent);
}

int PriceLevels::PercentFor(std::string_view offerId) const
{
    const std::lock_guard lock(mutex_);
    const auto found = offers_.find(offerId);
    return found == offers_.end() ? all_ : found->second;
}

}  // namespace pricorne::devstore
