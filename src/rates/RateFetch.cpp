/*
 * Fetches every region's exchange rate on a worker thread. All requests go out together, and the
 * label names the first currency still awaited. Once every answer is in, they are read in region
 * order: each good rate goes into its box and into the outcome, and each failure keeps its box's
 * text and is logged. Finish then enables the button again, saves what was fetched and shows the
 * notice. The button stays disabled from the click until Finish, so only one worker runs at a
 * time.
 */
#include "rates/RateFetch.h"

#include "core/RateBook.h"
#include "core/RegionTable.h"
#include "platform/ControlNames.h"
#include "prices/AwaitedRegions.h"
#include "support/HttpBatch.h"
#include "support/HttpRequest.h"
#include "support/RegexMatcher.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pricorne {

namespace {
// The rate row's fixed start; it is also stripped from the captured text in case the match pulled
// it in.
constexpr const char* kRowStart = "<tr><td><p>1<p></td><td><p>";
constexpr int kHttpOk = 200;

// The currency codes as the notice lists them.
std::string CodeList(const std::vector<std::string>& codes)
{
    std::string list;
    for (const std::string& code : codes)
        list += (list.empty() ? "" : ", ") + code;
    return list;
}
}  // namespace

std::string RatePageUrl(const std::string& ratesHost, const std::string& currencyCode)
{
    return "http://" + ratesHost + "/hl.asp?from=CNY&to=" + currencyCode + "&q=1";
}

// The lazy group stops at the first "</p></td><td><p>" after the row start, so it holds only the
// first cell after "1".
std::string RateRowPattern() { return std::string(kRowStart) + "(.*?)</p></td><td><p>"; }

bool ReadRatePage(std::string_view pageText, const std::string& currencyCode, std::string& rate, std::string& error)
{
    RegexMatcher matcher;
    matcher.Create(RateRowPattern());
    matcher.Execute(pageText);
    // An empty group means the page had no rate row, or the row's cell was empty.
    std::string number = matcher.MatchText(1);
    if (number.empty()) {
        error = "no rate row on the page";
        return false;
    }
    // Strips markup and the currency code with blanks; for example, "4.4021 TWD" becomes "4.4021"
    // for TWD.
    for (std::string_view piece : {std::string_view(kRowStart), std::string_view("</p></td><td>"),
             std::string_view(currencyCode), std::string_view(" ")})
        number = ReplaceAll(number, piece, "");
    // Rounded first, so that what is checked is what the box will hold.
    const std::string rounded = RoundDecimalText(number, kFetchedRatePlaces);
    if (!ParseRate(rounded)) {
        // The reason quotes at most 40 characters of the text, cut before any "<p>"; when there is
        // no "<p>", find gives npos and the minimum is 40.
        constexpr std::size_t kShownLength = 40;
        error = "\"" + number.substr(0, std::min(number.find("<p>"), kShownLength)) +
                "\" is not a finite number greater than zero";
        return false;
    }
    rate = rounded;
    return true;
}

bool ReadRateAnswer(int status, const std::string& transportError, std::string_view pageText,
    const std::string& currencyCode, std::string& rate, std::string& error)
{
    if (status == kHttpOk)
        return ReadRatePage(pageText, currencyCode, rate, error);
    // Status 0 means the request got no answer, so the transport's reason is given; any other
    // status is quoted as it is.
    error = status == 0 ? "no answer (" + transportError + ")" : "HTTP status " + std::to_string(status);
    return false;
}

std::string RateFetchNotice(const std::vector<std::string>& failedCodes, bool saved, const std::string& saveError)
{
    // The order of the checks matters. When every region failed, nothing was fetched, so no save
    // was tried and saved is still true; that case must come before the save check.
    const std::string failures = failedCodes.empty() ? "" : GBK("未能更新(保留原汇率): ") + CodeList(failedCodes);
    if (failedCodes.size() == RegionTable().size())
        return GBK("汇率查询失败,") + failures;
    if (!saved)
        return GBK("汇率保存失败: ") + saveError + (failures.empty() ? "" : " " + failures);
    if (failures.empty())
        return GBK("汇率查询完成,已保存方便下次使用! (长时间不更新可能微小有误差)");
    return GBK("汇率查询完成,已保存方便下次使用! ") + failures;
}

RateFetch::RateFetch(const Platform& platform, std::string ratesHost, RateSaver saveRates)
    : platform_(platform),
      ratesHost_(std::move(ratesHost)),
      saveRates_(std::move(saveRates))
{ }

void RateFetch::SetFinishedHandler(std::function<void()> handler) { finished_ = std::move(handler); }

void RateFetch::SetFailureLog(FailureLog log) { log_ = std::move(log); }

void RateFetch::OnUpdateRatesClicked()
{
    // Disabled before the worker starts so that a second click cannot start a second fetch; Finish
    // enables it again.
    platform_.mainWindow.SetEnabled(mainwindow::kUpdateRatesButton, false);
    worker_.Start([this] { RateFetchWorker(); });
}

void RateFetch::RateFetchWorker()
{
    // A copy, so that the handler may be replaced while this fetch ends.
    const std::function<void()> finished = finished_;
    // The 18 pages are asked together; the label names the first currency
    // still awaited. The answers are read in region order once all have come.
    std::array<HttpRequest, kRegionCount> requests;
    // Region numbers start at 1, so region n uses slot n - 1 in both arrays.
    std::array<HttpRequest*, kRegionCount> sent{};
    for (const Region& region : RegionTable()) {
        const std::size_t index = static_cast<std::size_t>(region.number - 1);
        OpenRatePage(requests[index], region.currencyCode);
        sent[index] = &requests[index];
    }
    AwaitedRegions awaited;
    // Nothing has been answered yet, so First names the first region.
    ShowAwaitedCurrency(*awaited.First());
    HttpBatch().SendAll(sent, [&](std::size_t index) {
        // The label changes only when Answered reports a change and some region is still awaited.
        // After the last answer it keeps its text until Finish writes the notice.
        if (awaited.Answered(index) && awaited.First())
            ShowAwaitedCurrency(*awaited.First());
    });
    Outcome outcome;
    // Read only after SendAll has returned, so every request has its status and text; region order
    // also fixes the order of both lists in the outcome.
    for (const Region& region : RegionTable()) {
        const HttpRequest& answer = requests[static_cast<std::size_t>(region.number - 1)];
        std::string rate;
        std::string error;
        const bool ok = ReadRateAnswer(
            answer.Status(), answer.LastError(), answer.ResponseText(), region.currencyCode, rate, error);
        TakeRate(region, ok, rate, error, outcome);
    }
    Finish(outcome);
    // The copy taken at the start is used, so a handler replaced during this fetch does not run
    // for it.
    if (finished)
        finished();
}

void RateFetch::TakeRate(
    const Region& region, bool ok, const std::string& rate, const std::string& error, Outcome& outcome)
{
    Form& window = platform_.mainWindow;
    if (ok) {
        window.SetText(region.rateBox, rate);
        window.SetMarkedInvalid(region.rateBox, false);
        outcome.fetched.emplace_back(region.currencyCode, rate);
        return;
    }
    // A failed currency keeps its box's text; an empty box becomes "0".
    if (window.Text(region.rateBox).empty())
        window.SetText(region.rateBox, "0");
    outcome.failed.push_back(region.currencyCode);
    Log("rate of " + region.currencyCode + " not updated: " + error);
}

void RateFetch::Finish(const Outcome& outcome)
{
    // Atomic, so LastFetchGotARate can read it from another thread.
    lastFetchGotARate_ = !outcome.fetched.empty();
    platform_.mainWindow.SetEnabled(mainwindow::kUpdateRatesButton, true);
    bool saved = true;
    std::string saveError;
    // Without fetched rates or a saver, no save is tried and saved stays true, so the notice
    // reports no save failure.
    if (!outcome.fetched.empty() && saveRates_) {
        saved = saveRates_(outcome.fetched, saveError);
        if (!saved)
            Log("rate file not saved: " + saveError);
    }
    platform_.mainWindow.SetText(mainwindow::kPriceLabel, RateFetchNotice(outcome.failed, saved, saveError));
}

void RateFetch::OpenRatePage(HttpRequest& request, const std::string& currencyCode) const
{
    request.SetServiceName("rate page");
    request.Open("GET", RatePageUrl(ratesHost_, currencyCode));
    request.SetRequestHeader("Host", ratesHost_);
    request.SetRequestHeader("User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 "
                                           "(KHTML, like Gecko) Chrome/74.0.3729.108 Safari/537.36");
    request.SetRequestHeader("Accept", "*/*");
    request.SetRequestHeader("Connection", "keep-alive");
    // Caps the body and the wait so that a wrong or stalled page cannot hold the fetch.
    request.SetMaxBodySize(kPageMaxBytes);
    request.SetDeadline(HttpRequest::kSmallAnswerDeadlineMs);
}

void RateFetch::ShowAwaitedCurrency(const Region& region)
{
    platform_.mainWindow.SetText(mainwindow::kPriceLabel, GBK("正在查询 ") + region.currencyCode + GBK(" 的汇率"));
}

void RateFetch::Log(const std::string& line) const
{
    // A failure line is simply dropped when no log is set.
    if (log_)
        log_(line);
}

}  // namespace pricorne
