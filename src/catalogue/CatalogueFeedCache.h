#pragma once
// The last good catalogue feed of each language and region, kept in the data
// folder with the validators of the answer that brought it (ETag and
// Last-Modified), so that the next download can ask whether it has changed
// and a failed download can fall back on it. Each feed is one file, written
// by atomic replacement, that holds its address, validators, the time it
// was stored, the gzip body's length and a checksum over all of it: a file
// cut short or edited by hand fails the check and is never used.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pricorne {

struct CachedFeed {
    std::string address;  // the feed's address
    std::string etag;  // the answer's ETag; empty when it had none
    std::string lastModified;  // the answer's Last-Modified; empty when none
    std::int64_t storedAt = 0;  // when it was stored, in seconds since 1970 (UTC)
    std::string body;  // the gzip feed as received
};

// When a cached feed was stored, in local time: "2026-12-13 08:05".
std::string CachedFeedDate(const CachedFeed& feed);

class CatalogueFeedCache {
public:
    // The cache's folder inside the data folder.
    static constexpr const char* kFolderName = "feed-cache";

    explicit CatalogueFeedCache(std::string dataFolder);

    // The file that keeps the feed of `address`, named after the address's
    // last part (such as "supercat-PCWIN_MAC-TW-zh_TW.json.gz.cache").
    std::string FileFor(std::string_view address) const;

    // The feed kept for `address`; nothing when there is none, when the file
    // is torn or altered, or when it holds another address's feed.
    std::optional<CachedFeed> Load(std::string_view address) const;

    // Keeps `feed` in place of the one kept for its address; false, with the
    // reason in `error`, when it cannot be written (the old file stays).
    bool Store(const CachedFeed& feed, std::string& error) const;

    // The file's bytes for `feed`, and the feed such bytes hold (nothing
    // unless every check passes).
    static std::string Serialize(const CachedFeed& feed);
    static std::optional<CachedFeed> Parse(std::string_view bytes);

private:
    std::string folder_;
};

}  // namespace pricorne
