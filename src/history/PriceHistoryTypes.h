#pragma once
// What the price store keeps: the prices one query saw with the rates in
// force, and the entries read back. Texts are program text (GBK); times are
// seconds since 1970-01-01 UTC.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/RegionTable.h"

namespace pricorne {

// Where a rate in force came from.
enum class RateSource {
    Fetched,  // the rate page, in this run
    Typed,  // typed into its box
    RateFile,  // the rate file, saved on `fileDate`
};

struct RateInForce {
    std::string text;  // the rate box's text
    RateSource source = RateSource::Typed;
    std::string fileDate;  // RateFile: the date the file holds ("2026/12/13"); else empty

    bool operator==(const RateInForce&) const = default;
};

// The 18 rates in region table order.
using RatesInForce = std::array<RateInForce, kRegionCount>;

// One price a rating answer gave.
struct QuotedPrice {
    std::string offerId;
    std::string name;  // the offer's display name then; empty when unknown
    int region = 1;  // 1 to 18
    std::string amount;  // as the store wrote it
};

// Everything one price query saw.
struct QueryRecord {
    std::int64_t seen = 0;
    RatesInForce rates;
    std::vector<QuotedPrice> prices;
};

// One entry of an offer's history: one amount in one region, seen from
// `firstSeen` to `lastSeen` without a change in between.
struct PriceEntry {
    int region = 1;  // 1 to 18
    std::string amount;  // as the store wrote it
    double value = 0;  // the amount as a number
    std::string name;  // the offer's name when the entry opened
    std::int64_t firstSeen = 0;
    std::int64_t lastSeen = 0;
    // The region's rate recorded with the query that opened the entry.
    RateInForce rate;

    bool operator==(const PriceEntry&) const = default;
};

}  // namespace pricorne
