#pragma once
// Queries for the price store's tests, benchmarks and screenshots: rates of
// one source, and a game's history of daily price changes.

#include "history/PriceHistoryTypes.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pricorne::testkit {

// 18 rates of one source, each the text `text`.
inline RatesInForce UniformRates(
    const std::string& text, RateSource source = RateSource::Typed, const std::string& fileDate = {})
{
    RatesInForce rates;
    for (RateInForce& rate : rates)
        rate = {text, source, fileDate};
    return rates;
}

inline QueryRecord MakeQuery(
    std::int64_t seen, std::vector<QuotedPrice> prices, const RatesInForce& rates = UniformRates("1"))
{
    return QueryRecord{seen, rates, std::move(prices)};
}

// Day d of `days` daily queries of one offer ending at `lastSeen`: every
// region priced, each amount moving a little every day, with a sale now and
// then; rates fixed per region.
inline QueryRecord DailyQuery(
    const std::string& offerId, const std::string& name, int d, int days, std::int64_t lastSeen)
{
    static const double kUnitsPerYuan[kRegionCount] = {
        4.45, 1.08, 185, 0.19, 20.5, 12.8, 4.9, 0.14, 0.13, 0.11, 0.21, 0.56, 1.45, 1.5, 0.69, 11.6, 2.6, 0.19};
    QueryRecord query;
    query.seen = lastSeen - static_cast<std::int64_t>(days - 1 - d) * 86'400;
    for (int n = 1; n <= kRegionCount; ++n) {
        const double base = 200 + 40 * ((n * 7) % 5) + (d / 90) * 6;  // base prices creep up
        const bool sale = (d + n * 11) % 120 < 14;
        const double yuan = (sale ? base * 0.55 : base) + ((d * 13 + n * 5) % 9);
        const double amount = yuan * kUnitsPerYuan[n - 1];
        char text[32];
        std::snprintf(text, sizeof text, amount >= 100 ? "%.0f" : "%.2f", amount);
        char rate[32];
        std::snprintf(rate, sizeof rate, "%g", kUnitsPerYuan[n - 1]);
        query.rates[static_cast<std::size_t>(n - 1)] = {rate, RateSource::Fetched, ""};
        query.prices.push_back({offerId, name, n, text});
    }
    return query;
}

}  // namespace pricorne::testkit
