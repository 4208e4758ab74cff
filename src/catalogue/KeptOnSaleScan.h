#pragma once
// The last complete on-sale scan, kept in the data folder so that a later
// start can flag the discounted offers at once instead of waiting for a new
// scan. One small file, written by atomic replacement, holds the search it
// came from, when it was scanned, the store's count, the paths and a
// checksum over all of it; a file cut short or edited by hand fails the
// check, and one older than a day (or dated in the future) is not used.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pricorne {

struct OnSaleScanResult {
    std::string search;  // the address of the search's first page
    std::int64_t scannedAt = 0;  // when the scan ended, in seconds since 1970 (UTC)
    std::string total;  // the store's count of discounted products
    std::string paths;  // every path found, each followed by CR LF
};

class KeptOnSaleScan {
public:
    // The file's name in the data folder.
    static constexpr const char* kFileName = "on-sale-scan.kept";
    // A kept scan older than this is not used.
    static constexpr std::int64_t kMaxAgeSeconds = 24 * 60 * 60;
    // The largest file read: the scan stops collecting near 8 MiB of paths,
    // and its last page may add up to 4 MiB more.
    static constexpr std::size_t kMaxFileBytes = std::size_t{13} << 20;

    explicit KeptOnSaleScan(const std::string& dataFolder);

    const std::string& FilePath() const { return file_; }

    // The kept scan of `search` when it is whole, unaltered and at most a day
    // old at `now` (seconds since 1970); nothing otherwise.
    std::optional<OnSaleScanResult> Load(std::string_view search, std::int64_t now) const;

    // Keeps `scan` in place of the one kept; false, with the reason in
    // `error`, when it cannot be written (the old file then stays).
    bool Store(const OnSaleScanResult& scan, std::string& error) const;

    // The file's bytes for `scan`, and the scan such bytes hold (nothing
    // unless they are exactly what Serialize writes).
    static std::string Serialize(const OnSaleScanResult& scan);
    static std::optional<OnSaleScanResult> Parse(std::string_view bytes);

private:
    std::string file_;
};

}  // namespace pricorne
