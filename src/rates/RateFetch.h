#pragma once
// The fetch of all 18 exchange rates from the exchange-rate page: a worker
// asks the page, for all currencies at once, how much of each 1 yuan buys,
// writes each answer into its rate box as it arrives, then has the boxes
// saved.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace pricorne {

class HttpRequest;
struct Region;

// The rate page's address for one currency on the rate host (host or
// host:port).
std::string RatePageUrl(const std::string& ratesHost, const std::string& currencyCode);

// The pattern that finds the rate's table row on a page; group 1 holds the
// number.
std::string RateRowPattern();

// The rate a page's text gives for `currencyCode`: the number in its first
// "<tr><td><p>1<p></td><td><p>...</p></td><td><p>" row (the currency code
// and blanks after it ignored), read as a 32-bit float and rounded to two
// places half away from zero, as "%.13g" text. "0" when the page holds no
// such row or no readable number.
std::string ReadRatePage(std::string_view pageText, const std::string& currencyCode);

// Starts and runs rate fetches for one window, one at a time.
class RateFetch {
public:
    // The largest rate page read. The page is some ten KiB of HTML around
    // one number; a page of a MiB is not the rate page.
    static constexpr std::size_t kPageMaxBytes = std::size_t{1} << 20;

    // `saveRates` writes the 18 boxes to the rate file once they are filled.
    // The fetch must outlive every worker it starts.
    RateFetch(const Platform& platform, std::string ratesHost, std::function<void()> saveRates);

    // Runs on the worker at the very end of each fetch started from now on,
    // after the final notice; for drivers that wait for a fetch to finish.
    void SetFinishedHandler(std::function<void()> handler);

    // The handler of the "更新汇率" button: disables it and starts the worker.
    void OnUpdateRatesClicked();

    // The worker's body: the 18 pages asked together, every currency's rate
    // into its box as its page arrives, the button enabled again, the boxes
    // saved, the final notice shown. Meanwhile the ranking label names the
    // first currency, in region order, still awaited ("正在查询 TWD 的汇率").
    void RateFetchWorker();

    // One currency's rate from its page's answer, "0" when the request
    // failed or the status is not 200.
    static std::string RateFromAnswer(const HttpRequest& answer, const std::string& currencyCode);

private:
    // Opens the GET of the currency's page with the page's headers.
    void OpenRatePage(HttpRequest& request, const std::string& currencyCode) const;
    void ShowAwaitedCurrency(const Region& region);

    Platform platform_;
    std::string ratesHost_;
    std::function<void()> saveRates_;
    std::function<void()> finished_;
};

}  // namespace pricorne
