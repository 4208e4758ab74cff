#pragma once
// The check of every watched game without a window: the store is asked for
// the watched offers' prices in all regions, at most 300 offers per query and
// the queries together, every answer is recorded in the price store, and each game's cheapest yuan
// figure is compared with its target (a hit once per drop).

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "core/PriceCache.h"
#include "core/RateBook.h"
#include "core/RegionTable.h"
#include "history/PriceHistoryTypes.h"
#include "prices/PriceQuery.h"
#include "watch/Watchlist.h"

namespace pricorne {

class PriceStore;

class WatchCheck {
public:
    // The most offers one query names.
    static constexpr std::size_t kOffersPerQuery = 300;

    // `rates` convert the answers (a region without one takes no part);
    // `ratesInForce` is what the price store records with the answers.
    WatchCheck(PriceStore& store, std::string storeApiHost, const RatesInForce& ratesInForce, const RateBook& rates);

    // Checks every watched game; `onOutcome` hears each game once its
    // query's results are stored, in the order of the watchlist. A query that
    // no region answered stores nothing: each of its games keeps its last
    // check, and `onUnanswered` hears it instead. False with the reason when
    // the price store could not be read or written.
    bool Run(const std::function<void(const CheckOutcome&)>& onOutcome,
        const std::function<void(const WatchedGame&)>& onUnanswered, std::string& error);

private:
    // What one query of at most 300 offers was answered.
    struct BatchAnswers {
        PriceCache cache;
        QueryAnswers answers;
    };

    // Records one query's answers in the price store, then decides and
    // stores each of its games' checks.
    bool StoreBatch(const std::vector<WatchedGame>& games, const BatchAnswers& answered,
        const std::function<void(const CheckOutcome&)>& onOutcome,
        const std::function<void(const WatchedGame&)>& onUnanswered, std::string& error);

    PriceStore& store_;
    Watchlist watchlist_;
    std::string storeApiHost_;
    RatesInForce ratesInForce_;
    RateBook rates_;
};

}  // namespace pricorne
