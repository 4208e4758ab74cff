#include "watch/WatchCheck.h"

#include "history/PriceStore.h"
#include "prices/PriceCache.h"
#include "prices/PriceQuery.h"
#include "support/TextHelpers.h"

#include <chrono>
#include <unordered_map>

namespace pricorne {

namespace {

std::int64_t SecondsNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

WatchCheck::WatchCheck(PriceStore& store, std::string storeApiHost, const RatesInForce& ratesInForce,
                       const std::array<float, kRegionCount>& rates)
    : store_(store), watchlist_(store), storeApiHost_(std::move(storeApiHost)), ratesInForce_(ratesInForce),
      rates_(rates)
{
}

bool WatchCheck::Run(const std::function<void(const CheckOutcome&)>& onOutcome, std::string& error)
{
    std::vector<WatchedGame> games;
    if (!watchlist_.List(games, error))
        return false;
    std::vector<WatchedGame> batch;
    for (const WatchedGame& game : games) {
        batch.push_back(game);
        if (batch.size() == kOffersPerQuery) {
            if (!CheckBatch(batch, onOutcome, error))
                return false;
            batch.clear();
        }
    }
    return batch.empty() || CheckBatch(batch, onOutcome, error);
}

bool WatchCheck::CheckBatch(const std::vector<WatchedGame>& games,
                            const std::function<void(const CheckOutcome&)>& onOutcome, std::string& error)
{
    // Ids go into the request only percent-encoded, so that none can add a
    // key to it or name another offer.
    std::string idList;
    std::unordered_map<std::string, std::string> names;
    for (const WatchedGame& game : games) {
        idList += (idList.empty() ? "" : ",") + PercentEncode(game.offerId);
        names.emplace(game.offerId, game.name);
    }
    PriceCache cache;
    const QueryAnswers answers = QueryRegionPrices(storeApiHost_, idList, cache);

    QueryRecord record;
    record.seen = SecondsNow();
    record.rates = ratesInForce_;
    for (const Region& region : RegionTable())
        for (const RatedPrice& price : answers[static_cast<std::size_t>(region.number - 1)])
            record.prices.push_back({price.offerId, names[price.offerId], region.number, price.amount});
    if (!store_.Record(record, error))
        return false;

    std::vector<GameCheck> checks;
    for (const WatchedGame& game : games) {
        const PriceRecord* prices = cache.Find(game.offerId);
        checks.push_back({game.offerId, prices ? CheapestRegion(prices->prices, rates_) : std::nullopt});
    }
    std::vector<CheckOutcome> outcomes;
    if (!watchlist_.RecordChecks(checks, record.seen, outcomes, error))
        return false;
    for (const CheckOutcome& outcome : outcomes)
        onOutcome(outcome);
    return true;
}

}  // namespace pricorne
