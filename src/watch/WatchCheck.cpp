/*
 * Checks the price of every watched game. Run lists the watchlist, cuts it into batches of at most
 * kOffersPerQuery offers, queries each batch's region prices on its own thread, and hands each
 * answer to StoreBatch in batch order. StoreBatch records the answered prices with the rates in
 * force, then passes each game's cheapest region to the watchlist, whose outcomes go to onOutcome.
 * A batch in which no region answered reports its games through onUnanswered and records nothing.
 */
#include "watch/WatchCheck.h"

#include "core/PriceCache.h"
#include "history/PriceStore.h"
#include "history/UtcTime.h"
#include "prices/PriceQuery.h"
#include "support/HttpBatch.h"
#include "support/TextHelpers.h"

#include <algorithm>
#include <future>
#include <unordered_map>

namespace pricorne {

WatchCheck::WatchCheck(
    PriceStore& store, std::string storeApiHost, const RatesInForce& ratesInForce, const RateBook& rates)
    : store_(store),
      watchlist_(store),
      storeApiHost_(std::move(storeApiHost)),
      ratesInForce_(ratesInForce),
      rates_(rates)
{ }

bool WatchCheck::Run(const std::function<void(const CheckOutcome&)>& onOutcome,
    const std::function<void(const WatchedGame&)>& onUnanswered, std::string& error)
{
    std::vector<WatchedGame> games;
    if (!watchlist_.List(games, error))
        return false;
    std::vector<std::vector<WatchedGame>> batches;
    // Example: 250 games at 100 per query give batches of 100, 100 and 50. An empty watchlist
    // gives no batches, and Run returns true.
    for (std::size_t first = 0; first < games.size(); first += kOffersPerQuery)
        batches.emplace_back(games.begin() + static_cast<std::ptrdiff_t>(first),
            games.begin() + static_cast<std::ptrdiff_t>(std::min(first + kOffersPerQuery, games.size())));
    // The queries run together, one thread each, every one of them joined
    // before Run returns (a future of std::async waits for its thread); their
    // answers are stored one query at a time, in order.
    std::vector<std::future<BatchAnswers>> asked;
    for (const std::vector<WatchedGame>& batch : batches) {
        // Ids go into the request only percent-encoded, so that none can add
        // a key to it or name another offer.
        std::string idList;
        for (const WatchedGame& game : batch)
            idList += (idList.empty() ? "" : ",") + PercentEncode(game.offerId);
        // Host and id list are copied into the lambda, and each thread builds its own HttpBatch
        // and cache, so the threads share no state.
        asked.push_back(std::async(std::launch::async, [host = storeApiHost_, idList] {
            BatchAnswers answered;
            HttpBatch batch;
            answered.answers = QueryRegionPrices(batch, host, idList, answered.cache);
            return answered;
        }));
    }
    for (std::size_t i = 0; i < batches.size(); ++i)
        if (!StoreBatch(batches[i], asked[i].get(), onOutcome, onUnanswered, error))
            return false;
    return true;
}

bool WatchCheck::StoreBatch(const std::vector<WatchedGame>& games, const BatchAnswers& answered,
    const std::function<void(const CheckOutcome&)>& onOutcome,
    const std::function<void(const WatchedGame&)>& onUnanswered, std::string& error)
{
    const QueryAnswers& answers = answered.answers;
    if (!answers.AnyRegionAnswered()) {
        for (const WatchedGame& game : games)
            onUnanswered(game);
        // Returning true lets the remaining batches still be stored.
        return true;
    }
    std::unordered_map<std::string, std::string> names;
    for (const WatchedGame& game : games)
        names.emplace(game.offerId, game.name);
    const PriceCache& cache = answered.cache;

    QueryRecord record;
    record.seen = UtcSecondsNow();
    record.rates = ratesInForce_;
    for (const Region& region : RegionTable())
        for (const RatedPrice& price : answers.prices[static_cast<std::size_t>(region.number - 1)])
            record.prices.push_back({price.offerId, names[price.offerId], region.number, price.amount});
    // Prices are stored before the checks, so a failed store records no check at all.
    if (!store_.Record(record, error))
        return false;

    std::vector<GameCheck> checks;
    for (const WatchedGame& game : games) {
        const PriceRecord* prices = cache.Find(game.offerId);
        // A game missing from the answers' cache is checked with no cheapest figure.
        checks.push_back({game.offerId, prices ? CheapestRegion(*prices, rates_) : std::nullopt});
    }
    std::vector<CheckOutcome> outcomes;
    if (!watchlist_.RecordChecks(checks, record.seen, outcomes, error))
        return false;
    for (const CheckOutcome& outcome : outcomes)
        onOutcome(outcome);
    return true;
}

}  // namespace pricorne
