#pragma once
// Queries for the price store tests: rates typed in, prices of one region.

#include "history/PriceHistoryTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pricorne::testkit {

// 18 rates of one source, each the text `text`.
inline RatesInForce UniformRates(const std::string& text, RateSource source = RateSource::Typed,
                                 const std::string& fileDate = {})
{
    RatesInForce rates;
    for (RateInForce& rate : rates)
        rate = {text, source, fileDate};
    return rates;
}

inline QueryRecord MakeQuery(std::int64_t seen, std::vector<QuotedPrice> prices,
                             const RatesInForce& rates = UniformRates("1"))
{
    return QueryRecord{seen, rates, std::move(prices)};
}

}  // namespace pricorne::testkit
