/*
 * Keeps price records in a vector, with a map from offer id to vector index. SetPrice and
 * SetNoAmount both go through Store, which appends a record the first time an offer is seen and
 * then overwrites one region slot.
 */
#include "prices/PriceCache.h"

namespace pricorne {

const PriceRecord* PriceCache::Find(std::string_view offerId) const
{
    const auto found = indexById_.find(std::string(offerId));
    return found == indexById_.end() ? nullptr : &records_[found->second];
}

void PriceCache::SetPrice(const std::string& offerId, int region, const std::string& amount)
{
    Store(offerId, region, amount, false);
}

void PriceCache::SetNoAmount(const std::string& offerId, int region) { Store(offerId, region, "0", true); }

void PriceCache::Store(const std::string& offerId, int region, const std::string& amount, bool amountless)
{
    if (region < 1 || region > kRegionCount)
        return;
    // try_emplace inserts the would-be index records_.size() only for a new id; for a known id it
    // returns the existing index, and nothing is pushed.
    const auto [entry, added] = indexById_.try_emplace(offerId, records_.size());
    if (added)
        records_.push_back(PriceRecord{offerId, {}, {}});
    PriceRecord& record = records_[entry->second];
    const auto slot = static_cast<std::size_t>(region - 1);
    record.prices[slot] = amount;
    record.amountless[slot] = amountless;
}

}  // namespace pricorne
