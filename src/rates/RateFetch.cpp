#include "rates/RateFetch.h"

#include "platform/ControlNames.h"
#include "prices/AwaitedRegions.h"
#include "prices/RegionTable.h"
#include "support/HttpBatch.h"
#include "support/HttpRequest.h"
#include "support/RegexMatcher.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <array>
#include <utility>

namespace pricorne {

namespace {
constexpr const char* kRowStart = "<tr><td><p>1<p></td><td><p>";
constexpr int kHttpOk = 200;
}  // namespace

std::string RatePageUrl(const std::string& ratesHost, const std::string& currencyCode)
{
    return "http://" + ratesHost + "/hl.asp?from=CNY&to=" + currencyCode + "&q=1";
}

std::string RateRowPattern() { return std::string(kRowStart) + "(.*?)</p></td><td><p>"; }

std::string ReadRatePage(std::string_view pageText, const std::string& currencyCode)
{
    RegexMatcher matcher;
    matcher.Create(RateRowPattern());
    matcher.Execute(pageText);
    std::string number = matcher.MatchText(1);
    for (std::string_view piece : {std::string_view(kRowStart), std::string_view("</p></td><td>"),
                                   std::string_view(currencyCode), std::string_view(" ")})
        number = ReplaceAll(number, piece, "");
    return FormatG13(RoundHalfAway(ReadFloat32(number), 2));
}

RateFetch::RateFetch(const Platform& platform, std::string ratesHost, std::function<void()> saveRates)
    : platform_(platform), ratesHost_(std::move(ratesHost)), saveRates_(std::move(saveRates))
{
}

void RateFetch::SetFinishedHandler(std::function<void()> handler) { finished_ = std::move(handler); }

void RateFetch::OnUpdateRatesClicked()
{
    platform_.mainWindow.SetEnabled(mainwindow::kUpdateRatesButton, false);
    platform_.gui.StartWorker([this] { RateFetchWorker(); });
}

void RateFetch::RateFetchWorker()
{
    // A copy, so that the handler may be replaced while this fetch ends.
    const std::function<void()> finished = finished_;
    // The 18 pages are asked together. Each box is filled as soon as its
    // page has come, and the label names the first currency still awaited.
    std::array<HttpRequest, kRegionCount> requests;
    std::array<HttpRequest*, kRegionCount> sent{};
    for (const Region& region : RegionTable()) {
        const std::size_t index = static_cast<std::size_t>(region.number - 1);
        OpenRatePage(requests[index], region.currencyCode);
        sent[index] = &requests[index];
    }
    AwaitedRegions awaited;
    ShowAwaitedCurrency(*awaited.First());
    HttpBatch().SendAll(sent, [&](std::size_t index) {
        const Region& region = RegionTable()[index];
        platform_.mainWindow.SetText(region.rateBox, RateFromAnswer(requests[index], region.currencyCode));
        if (awaited.Answered(index) && awaited.First())
            ShowAwaitedCurrency(*awaited.First());
    });
    platform_.mainWindow.SetEnabled(mainwindow::kUpdateRatesButton, true);
    if (saveRates_)
        saveRates_();
    platform_.mainWindow.SetText(mainwindow::kPriceLabel,
                                 GBK("汇率查询完成,已保存方便下次使用! (长时间不更新可能微小有误差)"));
    if (finished)
        finished();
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
    request.SetMaxBodySize(kPageMaxBytes);
    request.SetDeadline(HttpRequest::kSmallAnswerDeadlineMs);
}

void RateFetch::ShowAwaitedCurrency(const Region& region)
{
    platform_.mainWindow.SetText(mainwindow::kPriceLabel, GBK("正在查询 ") + region.currencyCode + GBK(" 的汇率"));
}

std::string RateFetch::RateFromAnswer(const HttpRequest& answer, const std::string& currencyCode)
{
    if (answer.Status() != kHttpOk)
        return "0";
    return ReadRatePage(answer.ResponseText(), currencyCode);
}

}  // namespace pricorne
