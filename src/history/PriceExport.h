#pragma once
// Exports of the latest recorded prices: CSV (UTF-8 with a byte-order mark,
// RFC 4180 quoting, CR LF lines) or JSON (an array of objects), both with
// the fields offerId, name, region, currency, amount, yuan, rate and seen.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Decimal.h"
#include "history/PriceHistoryTypes.h"

namespace pricorne {

class PriceStore;

// The latest recorded price of one offer in one region.
struct ExportedPrice {
    std::string offerId;
    std::string name;  // program text (GBK)
    int region = 1;  // 1 to 18
    std::string amount;  // as the store wrote it
    double value = 0;  // the amount as a number
    std::optional<Decimal> yuan;  // at the rate recorded; none without a usable rate
    std::string rate;  // the rate's text (GBK), units of the currency per yuan
    std::int64_t seen = 0;  // when the amount was last seen

    bool operator==(const ExportedPrice&) const = default;
};

enum class ExportFormat { Csv, Json };

// JSON for a name ending in ".json" (any letter case), CSV otherwise.
ExportFormat ExportFormatForPath(const std::string& path);

// The newest entry of each region that has one, regions in table order.
std::vector<ExportedPrice> LatestPrices(const std::string& offerId, const std::vector<PriceEntry>& entries);

// The file's bytes. CSV: a header line, then one line per price; JSON: the
// amount, yuan and rate as numbers (null where there is none), the others
// as strings. Texts are written in UTF-8.
std::string WriteExportCsv(const std::vector<ExportedPrice>& prices);
std::string WriteExportJson(const std::vector<ExportedPrice>& prices);

// Writes the latest prices of `offerIds` (in that order; offers never seen
// give no line) from `store` to `path`, replacing the file whole. False
// with the reason when the store cannot be read or the file not written.
bool ExportLatestPrices(
    PriceStore& store, const std::vector<std::string>& offerIds, const std::string& path, std::string& error);

}  // namespace pricorne
