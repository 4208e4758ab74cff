#pragma once
// The gzip catalogue feeds, made once per region and language on first
// request and kept; concurrent first requests wait for the one being made.

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace pricorne::devstore {

class Catalogue;

class FeedCache {
public:
    explicit FeedCache(const Catalogue& catalogue) : catalogue_(catalogue) { }

    // The gzip bytes of the feed; empty when the region is unknown or
    // compression failed.
    std::shared_ptr<const std::string> Feed(const std::string& region, const std::string& language);

private:
    using Entry = std::shared_future<std::shared_ptr<const std::string>>;

    const Catalogue& catalogue_;
    std::mutex mutex_;
    std::map<std::string, Entry> feeds_;
};

}  // namespace pricorne::devstore
