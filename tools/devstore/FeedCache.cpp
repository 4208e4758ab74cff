/*
 * Builds each gzip feed once per "region/language" key. The first caller stores a shared future
 * under the lock, then generates and compresses outside it, while later callers block on that
 * future.
 */
#include "FeedCache.h"

#include "CatalogueGenerator.h"
#include "support/GzipCodec.h"

namespace pricorne::devstore {

std::shared_ptr<const std::string> FeedCache::Feed(const std::string& region, const std::string& language)
{
    std::promise<std::shared_ptr<const std::string>> promise;
    Entry entry;
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        const auto [position, inserted] = feeds_.try_emplace(region + "/" + language);
        if (!inserted) {
            entry = position->second;
        } else {
            position->second = promise.get_future().share();
        }
    }
    // Set only when another caller created the entry first.
    if (entry.valid())
        return entry.get();

    std::string gzip = GzipCodec().CompressBytes(CatalogueFeedJson(catalogue_, region, language));
    auto feed = std::make_shared<const std::string>(std::move(gzip));
    promise.set_value(feed);
    return feed;
}

}  // namespace pricorne::devstore
