#pragma once
// The 18 store regions the stand-in store serves, with what it needs to
// price offers in each currency and to answer the exchange-rate page.

#include <span>
#include <string>
#include <string_view>

namespace pricorne::devstore {

struct StoreRegion {
    const char* code;  // two capital letters, as in the feed address and the rating query
    const char* currency;  // ISO 4217 code of the region's prices
    double unitsPerUsd;  // rough price level of the currency
    double priceStep;  // prices are rounded up to a multiple of this ...
    double priceEnding;  // ... and lowered by this (59.99, 1490, 64800)
    int decimals;  // digits after the point in price texts
    const char* rateCell;  // the rate page's cell: units of the currency per 1 yuan
};

// All regions in the store's fixed order (TW, HK, KR, ... CA).
std::span<const StoreRegion> StoreRegions();

// The region with this code, or nullptr.
const StoreRegion* FindRegionByCode(std::string_view code);

// The region whose currency has this code, or nullptr.
const StoreRegion* FindRegionByCurrency(std::string_view currency);

// A price in US dollars turned into the region's currency with its usual
// rounding; factor scales the level (regional pricing). Free stays 0.
std::string FormatRegionalPrice(const StoreRegion& region, double usd, double factor);

}  // namespace pricorne::devstore
