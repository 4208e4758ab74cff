#pragma once
// The price query of the selected games: it asks the store's rating service
// for all selected offers once per region, the 18 requests sent together
// from a worker thread over connections kept open from one query to the
// next, keeps every answer in the price cache, and writes the
// 18 price cells of each selected row in the display mode checked in the
// window.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/PriceCache.h"
#include "core/RateBook.h"
#include "core/RegionTable.h"
#include "platform/Platform.h"
#include "platform/WorkerThread.h"
#include "prices/PriceCellText.h"
#include "prices/RatingAnswer.h"
#include "support/HttpBatch.h"

namespace pricorne {

// What one query's answers gave, slot n-1 for region n.
struct QueryAnswers {
    // The prices each region's answer wrote; an entry without an amount is
    // not among them.
    std::array<std::vector<RatedPrice>, kRegionCount> prices;
    // The regions whose request failed or whose answer was no rating answer.
    std::array<std::optional<RegionFailure>, kRegionCount> failures;

    // Whether the query named any offer at all.
    bool askedAnyOffer = false;

    // Whether any region answered at all, whatever its answer held.
    bool AnyRegionAnswered() const;
};

// Why a region's answer was no rating answer: the request's failure, or an
// answer that could not be read; nothing for a readable answer, whatever
// its status.
std::optional<RegionFailure> RatingFailureOf(const HttpRequest& request, bool readable);

// The address of the rating request for one region and a comma-separated
// offer id list, on the store API host (host or host:port); nothing is
// percent-encoded.
std::string RatingRequestUrl(const std::string& storeApiHost, const Region& region, const std::string& offerIds);

// Asks the store's rating service for the prices of `offerIds` (comma-
// separated, at most PriceQuery::kMaxSelectedRows of them) in every region,
// keeps every answer in `cache` and gives the prices each region's answer
// wrote and the regions that failed (see PriceCache::SetFailed for what the
// caller may note of them). The 18 requests go out together over `batch`,
// whose connections stay open for its next run. `askingRegion`, when given,
// hears of each region before it is asked. The window's query and the watch
// both ask through it.
QueryAnswers QueryRegionPrices(HttpBatch& batch, const std::string& storeApiHost, const std::string& offerIds,
    PriceCache& cache, const std::function<void(const Region&)>& askingRegion = {});

// Starts and runs price queries for one window, one at a time.
class PriceQuery {
public:
    // The most rows one query takes.
    static constexpr int kMaxSelectedRows = 300;

    // `cache` lives as long as the run; both references must outlive every
    // query started.
    PriceQuery(const Platform& platform, PriceCache& cache, std::string storeApiHost);

    // Runs on the worker at the very end of each query started from now on,
    // once the list is enabled again; for drivers that wait for a query to
    // finish.
    void SetFinishedHandler(std::function<void()> handler);

    // Runs on the worker of each query started from now on, once all its
    // answers are in and before the cells are written.
    void SetAnswersHandler(std::function<void(const QueryAnswers&)> handler);

    // The handler of the list's "查询选中游戏的价格": refuses with a message
    // while a rate box is empty or more than 300 rows are selected; otherwise
    // disables the list and starts the worker. On the GUI thread.
    void StartPriceQuery();

    // The worker's body: 18 rating requests sent together, their answers
    // read into the cache in region order once all have come (a region that
    // failed marked failed for every offer asked), the cells of the selected
    // rows, the ranking panel, the list enabled and focused again. While the answers arrive the ranking label names the
    // first region still awaited ("正在查询 TW 区域的价格").
    void PriceQueryWorker();

    // The regions that failed in the last query that ended; read it once the
    // finished handler has run.
    const std::array<std::optional<RegionFailure>, kRegionCount>& LastFailures() const { return lastFailures_; }

    // Writes the 18 price cells of each row (found again by its offer id when
    // written) from the price cache, converted with the rates the boxes hold
    // now, in the display mode checked now. Rows without a record, and every
    // row when no mode is checked, keep their cells.
    void WritePriceCells(const std::vector<int>& rows);

private:
    void ShowAwaitedRegion(const Region& region);
    void WriteRowCells(int row, PriceDisplayMode mode, const RateBook& rates);

    Platform platform_;
    PriceCache& cache_;
    std::string storeApiHost_;
    std::function<void()> finished_;
    std::function<void(const QueryAnswers&)> answered_;
    std::array<std::optional<RegionFailure>, kRegionCount> lastFailures_;
    // The connections to the store's API host, used by one query at a time
    // and kept for the next, which then makes no new handshakes.
    HttpBatch batch_;
    // Last, so that it goes first: the query's thread uses the members above, the batch among them.
    WorkerThread worker_;
};

}  // namespace pricorne
