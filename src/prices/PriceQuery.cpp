/*
 * Runs the price query of the selected games. StartPriceQuery checks the rate boxes and the
 * selection size on the GUI thread. The worker then reads the selection in one GUI visit, sends
 * the 18 per-region rating requests together through QueryRegionPrices and marks failed regions in
 * the shared cache. It passes the answers to the answers handler and writes the cells in a second
 * GUI visit. The answers are read into the cache in region order only after the whole batch has
 * returned.
 */
#include "prices/PriceQuery.h"

#include "core/PriceCache.h"
#include "platform/ControlNames.h"
#include "platform/GameListColumns.h"
#include "prices/AwaitedRegions.h"
#include "prices/DisplayModeButtons.h"
#include "prices/PriceCellText.h"
#include "prices/RateBoxes.h"
#include "prices/RatingAnswer.h"
#include "prices/SelectedGamePanel.h"
#include "support/FailureLog.h"
#include "support/HttpRequest.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"
#include "support/XmlDocument.h"

#include <algorithm>
#include <utility>

namespace pricorne {

std::string RatingRequestUrl(const std::string& storeApiHost, const Region& region, const std::string& offerIds)
{
    return "https://" + storeApiHost + "/supercarp/rating/offers/anonymous?country=" + region.regionCode +
           "&ifSubscriber=false&locale=zh_TW&pid=&currency=" + region.currencyCode + "&offerIds=" + offerIds;
}

QueryAnswers QueryRegionPrices(HttpBatch& batch, const std::string& storeApiHost, const std::string& offerIds,
    PriceCache& cache, const std::function<void(const Region&)>& askingRegion)
{
    // The 18 rating requests go out together; the callback names the first
    // region still awaited while the answers arrive.
    std::array<HttpRequest, kRegionCount> requests;
    // The batch takes pointers into `requests`, which stays alive in this stack frame until every
    // answer has been read below.
    std::array<HttpRequest*, kRegionCount> sent{};
    for (const Region& region : RegionTable()) {
        HttpRequest& request = requests[static_cast<std::size_t>(region.number - 1)];
        request.SetServiceName("offer rating");
        request.Open("GET", RatingRequestUrl(storeApiHost, region, offerIds));
        request.SetRequestHeader("Host", storeApiHost);
        request.SetRequestHeader("User-Agent", "Mozilla/5.0 EA Download Manager Origin/10.0.1.16631");
        request.SetRequestHeader("X-Origin-Platform", "PCWIN");
        request.SetMaxBodySize(kRatingAnswerMaxBytes);
        request.SetDeadline(HttpRequest::kSmallAnswerDeadlineMs);
        // Each request sits in the slot of its region number minus one, the same index that
        // AwaitedRegions and the answers use.
        sent[static_cast<std::size_t>(region.number - 1)] = &request;
    }
    AwaitedRegions awaited;
    // Before anything is sent every region is still awaited, so First() names the table's first
    // region here and is not null.
    if (askingRegion)
        askingRegion(*awaited.First());
    batch.SendAll(sent, [&](std::size_t index) {
        // The callback fires only when the first awaited region has changed and some region is
        // still awaited; an answer from a later region leaves the label as it is.
        if (awaited.Answered(index) && awaited.First() && askingRegion)
            askingRegion(*awaited.First());
    });
    // Read in region order, as if asked one after another: the cache gains
    // its records in the same order and the last region's amount wins.
    QueryAnswers answers;
    // An empty id list still sends all 18 requests; askedAnyOffer records that no offer was named.
    answers.askedAnyOffer = !offerIds.empty();
    // One document is reused for all 18 answers, with each ReadRatingAnswer call loading its body
    // into it.
    XmlDocument answer;
    for (const Region& region : RegionTable()) {
        const std::size_t slot = static_cast<std::size_t>(region.number - 1);
        const bool readable =
            ReadRatingAnswer(requests[slot].ResponseBody(), region.number, answer, cache, &answers.prices[slot])
                .has_value();
        // A region counts as failed when its body was not a readable rating answer, even if the
        // HTTP exchange itself succeeded.
        answers.failures[slot] = RatingFailureOf(requests[slot], readable);
    }
    return answers;
}

bool QueryAnswers::AnyRegionAnswered() const
{
    return std::any_of(
        failures.begin(), failures.end(), [](const std::optional<RegionFailure>& failure) { return !failure; });
}

std::optional<RegionFailure> RatingFailureOf(const HttpRequest& request, bool readable)
{
    using Kind = RegionFailure::Kind;
    if (readable)
        return std::nullopt;
    const std::optional<FailureKind> failed = request.LastFailureKind();
    // There was no transport failure, but the body could not be read as a rating answer.
    if (!failed)
        return RegionFailure{Kind::Unreadable, 0};
    switch (*failed) {
    case FailureKind::NameLookup:
    case FailureKind::ConnectionRefused:
        return RegionFailure{Kind::Unreachable, 0};
    case FailureKind::Tls:
        return RegionFailure{Kind::Untrusted, 0};
    case FailureKind::TimedOut:
        return RegionFailure{Kind::TimedOut, 0};
    case FailureKind::HttpStatus:
        return RegionFailure{Kind::HttpStatus, request.Status()};
    case FailureKind::BodyTooLarge:
    case FailureKind::HeadersTooLarge:
        return RegionFailure{Kind::TooLarge, 0};
    case FailureKind::ConnectionLost:
        return RegionFailure{Kind::ConnectionLost, 0};
    case FailureKind::BadGzip:
        return RegionFailure{Kind::Unreadable, 0};
    case FailureKind::Aborted:
    case FailureKind::Other:
        break;
    }
    return RegionFailure{Kind::Other, 0};
}

PriceQuery::PriceQuery(const Platform& platform, PriceCache& cache, std::string storeApiHost)
    : platform_(platform),
      cache_(cache),
      storeApiHost_(std::move(storeApiHost))
{ }

void PriceQuery::SetFinishedHandler(std::function<void()> handler) { finished_ = std::move(handler); }

void PriceQuery::SetAnswersHandler(std::function<void(const QueryAnswers&)> handler) { answered_ = std::move(handler); }

void PriceQuery::StartPriceQuery()
{
    // CheckRateBoxes shows its own message, so a refusal needs nothing more here.
    if (!CheckRateBoxes(platform_.mainWindow, platform_.dialogs))
        return;
    const std::size_t selected = platform_.list.SelectedRows().size();
    if (selected > static_cast<std::size_t>(kMaxSelectedRows)) {
        platform_.dialogs.ShowMessage(
            GBK("提示"), GBK("一次性选中游戏数量请不要大于300! (当前选中 ") + std::to_string(selected) + GBK(" 个)"));
        return;
    }
    platform_.list.SetEnabled(false);
    worker_.Start([this] { PriceQueryWorker(); });
}

void PriceQuery::PriceQueryWorker()
{
    // A copy, so that the handler may be replaced while this query ends.
    const std::function<void()> finished = finished_;
    const std::function<void(const QueryAnswers&)> answered = answered_;

    // The selected rows and their offer ids, read in one visit to the GUI
    // thread: one consistent picture of the list, and cheap for 300 rows.
    std::vector<int> rows;
    std::vector<std::string> asked;
    std::string offerIds;
    platform_.gui.Invoke([&] {
        rows = platform_.list.SelectedRows();
        for (int row : rows) {
            asked.push_back(platform_.list.Cell(row, kOfferIdColumn));
            // Commas go only between ids: the first id adds none, so rows with ids a and b give
            // "a,b".
            offerIds += (asked.size() == 1 ? "" : ",") + asked.back();
        }
    });

    const QueryAnswers answers = QueryRegionPrices(
        batch_, storeApiHost_, offerIds, cache_, [this](const Region& region) { ShowAwaitedRegion(region); });
    // What a failed region showed before is no longer current for the offers asked.
    for (const Region& region : RegionTable())
        if (const std::optional<RegionFailure>& failure = answers.failures[static_cast<std::size_t>(region.number - 1)])
            for (const std::string& id : asked)
                cache_.SetFailed(id, region.number, *failure);
    lastFailures_ = answers.failures;
    if (answered)
        answered(answers);

    // The cells are written from the cache after the answers handler has run, using the mode and
    // rates as they stand at this moment rather than at the start of the query.
    WritePriceCells(rows);
    ShowSelectedGame(platform_.mainWindow, platform_.list, cache_);
    platform_.list.SetEnabled(true);
    platform_.list.SetFocus();
    if (finished)
        finished();
}

void PriceQuery::ShowAwaitedRegion(const Region& region)
{
    platform_.mainWindow.SetText(mainwindow::kPriceLabel, GBK("正在查询 ") + region.regionCode + GBK(" 区域的价格"));
}

void PriceQuery::WritePriceCells(const std::vector<int>& rows)
{
    // The mode, the rates and all rows are read and written in one visit to
    // the GUI thread: a sort cannot come between finding a row's offer and
    // writing its cells, and 300 rows cost one hand-over instead of thousands.
    platform_.gui.Invoke([&] {
        const std::optional<PriceDisplayMode> mode = CheckedDisplayMode(platform_.mainWindow);
        if (!mode)
            return;
        const RateBook rates = ReadRateBoxes(platform_.mainWindow);
        for (int row : rows)
            WriteRowCells(row, *mode, rates);
    });
}

void PriceQuery::WriteRowCells(int row, PriceDisplayMode mode, const RateBook& rates)
{
    // The row's offer id is read again here, inside the GUI visit, instead of reusing the worker's
    // earlier read.
    const PriceRecord* record = cache_.Find(platform_.list.Cell(row, kOfferIdColumn));
    if (!record)
        return;
    for (const Region& region : RegionTable()) {
        const std::size_t slot = static_cast<std::size_t>(region.number - 1);
        const RegionPrice& price = record->prices[slot];
        // All 18 region columns are rewritten, so a region that never named the offer gets an
        // empty cell.
        platform_.list.SetCell(row, region.priceColumn, PriceCellText(mode, price, rates.ToYuan(slot, price.amount)));
    }
}

}  // namespace pricorne
