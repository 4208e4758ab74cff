/*
 * Records live in a vector and are found through a map from offer id to vector index. All three
 * setters go through Slot, which creates the record on first use and then replaces one region's
 * RegionPrice whole.
 */
#include "core/PriceCache.h"

namespace pricorne {

const PriceRecord* PriceCache::Find(std::string_view offerId) const
{
    const auto found = indexById_.find(std::string(offerId));
    // The pointer points into records_, so a later call that appends a record may invalidate it.
    return found == indexById_.end() ? nullptr : &records_[found->second];
}

void PriceCache::SetPrice(const std::string& offerId, int region, const std::string& amount)
{
    if (RegionPrice* slot = Slot(offerId, region))
        *slot = RegionPrice{RegionPrice::State::Amount, amount, Decimal::ParseLeading(amount), {}};
}

void PriceCache::SetNoAmount(const std::string& offerId, int region)
{
    if (RegionPrice* slot = Slot(offerId, region))
        *slot = RegionPrice{RegionPrice::State::NoAmount, {}, std::nullopt, {}};
}

void PriceCache::SetFailed(const std::string& offerId, int region, const RegionFailure& failure)
{
    if (RegionPrice* slot = Slot(offerId, region))
        *slot = RegionPrice{RegionPrice::State::Failed, {}, std::nullopt, failure};
}

RegionPrice* PriceCache::Slot(const std::string& offerId, int region)
{
    if (region < 1 || region > kRegionCount)
        return nullptr;
    // The index is records_.size() taken before push_back, so it names the record about to be
    // appended.
    const auto [entry, added] = indexById_.try_emplace(offerId, records_.size());
    if (added)
        records_.push_back(PriceRecord{offerId, {}});
    return &records_[entry->second].prices[static_cast<std::size_t>(region - 1)];
}

}  // namespace pricorne
