/*
 * Holds the fixed table of 18 regions and answers lookups by region code or currency code with a
 * pointer into it, valid for the whole run. It also turns a dollar price into a regional price
 * text: the price is scaled, rounded up to the region's step, and the ending is subtracted.
 */
#include "StoreRegions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace pricorne::devstore {

namespace {

// Rate cells carry four decimals for most currencies, as the rate page does;
// two of them carry the currency code after the number, as the page
// sometimes writes it.
constexpr std::array<StoreRegion, 18> kRegions{{
    {"TW", "TWD", 31.5, 10, 10, 0, "4.4567"},
    {"HK", "HKD", 7.8, 10, 2, 2, "1.0823"},
    {"KR", "KRW", 1310, 1000, 200, 0, "185.3"},
    {"SG", "SGD", 1.35, 1, 0.1, 2, "0.1867"},
    {"JP", "JPY", 148, 100, 20, 0, "20.8513 JPY"},
    {"RU", "RUB", 92, 100, 1, 0, "12.7025"},
    {"TH", "THB", 35.5, 10, 1, 0, "4.8912"},
    {"US", "USD", 1, 1, 0.01, 2, "0.1385"},
    {"EU", "EUR", 0.92, 1, 0.01, 2, "0.1278"},
    {"GB", "GBP", 0.79, 1, 0.01, 2, "0.1095 GBP"},
    {"AU", "AUD", 1.52, 1, 0.05, 2, "0.2113"},
    {"PL", "PLN", 4.0, 10, 0.01, 2, "0.5567"},
    {"SE", "SEK", 10.6, 10, 1, 2, "1.4523"},
    {"NO", "NOK", 10.7, 10, 1, 2, "1.4782"},
    {"BR", "BRL", 4.95, 10, 0.1, 2, "0.6891"},
    {"IN", "INR", 83, 100, 1, 0, "11.52"},
    {"ZA", "ZAR", 18.6, 10, 1, 2, "2.5943"},
    {"CA", "CAD", 1.36, 1, 0.01, 2, "0.1898"},
}};

}  // namespace

std::span<const StoreRegion> StoreRegions() { return kRegions; }

const StoreRegion* FindRegionByCode(std::string_view code)
{
    for (const StoreRegion& region : kRegions) {
        if (code == region.code)
            return &region;
    }
    return nullptr;
}

const StoreRegion* FindRegionByCurrency(std::string_view currency)
{
    for (const StoreRegion& region : kRegions) {
        if (currency == region.currency)
            return &region;
    }
    return nullptr;
}

std::string FormatRegionalPrice(const StoreRegion& region, double usd, double factor)
{
    // Zero or negative dollar prices leave cents at 0, which prints as "0" or "0.00".
    long long cents = 0;
    if (usd > 0) {
        const double level = usd * region.unitsPerUsd * factor;
        // Cheap items are rounded on a finer step, as stores do (11.99, not 19.99).
        const double smallestUnit = region.decimals == 0 ? 1.0 : 0.01;
        double step = region.priceStep;
        double ending = region.priceEnding;
        // The step shrinks tenfold while the level is under five steps, never below the smallest
        // unit. For KR at 1.99 USD the level is 2606.9, so step 1000 and ending 200 become 100 and
        // 20, giving 2700 - 20 = 2680 instead of 2800.
        while (step > smallestUnit && level < step * 5) {
            step /= 10;
            ending = std::max(ending / 10, smallestUnit);
        }
        // At 59.99 USD in KR the level is 78586.9, which is rounded up to 79000 and lowered to
        // 78800.
        double rounded = std::ceil(level / step) * step - ending;
        // When the ending eats the whole first step, as for TW at a level of 0.5 (step 1, ending
        // 1), the price falls back to step - ending if that is positive, else to one step: "1".
        if (rounded <= 0)
            rounded = step - ending > 0 ? step - ending : step;
        cents = std::llround(rounded * 100);
    }
    char text[48];
    if (region.decimals == 0) {
        std::snprintf(text, sizeof text, "%lld", cents / 100);
    } else {
        std::snprintf(text, sizeof text, "%lld.%02lld", cents / 100, cents % 100);
    }
    return text;
}

}  // namespace pricorne::devstore
