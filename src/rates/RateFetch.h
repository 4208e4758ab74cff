#pragma once
// The fetch of all 18 exchange rates from the exchange-rate page: a worker
// asks the page, for all currencies at once, how much of each 1 yuan buys,
// writes each rate it gets into its rate box, has the fetched rates saved and
// names the currencies it could not fetch. A currency that fails keeps the
// rate it had.

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "platform/WorkerThread.h"
#include "rates/ExchangeRates.h"

namespace pricorne {

class HttpRequest;
struct Region;

// Decimal places a fetched rate keeps: more than any rate page writes, so
// the rate is the page's own number.
constexpr int kFetchedRatePlaces = 6;

// The rate page's address for one currency on the rate host (host or
// host:port).
std::string RatePageUrl(const std::string& ratesHost, const std::string& currencyCode);

// The pattern that finds the rate's table row on a page; group 1 holds the
// number.
std::string RateRowPattern();

// The rate a page's text gives for `currencyCode`: the number in its first
// "<tr><td><p>1<p></td><td><p>...</p></td><td><p>" row (the currency code
// and blanks after it ignored), rounded on its own decimal digits to
// kFetchedRatePlaces places half away from zero and written in the shortest
// form ("0.1389", "170"). False, with the reason in `error`, when the page
// holds no such row or its number is not a usable rate (see ParseRate).
bool ReadRatePage(std::string_view pageText, const std::string& currencyCode, std::string& rate, std::string& error);

// The rate of one answer of the rate page: a status 200 and a page with a
// usable rate (see ReadRatePage). False, with the reason in `error`, for any
// other status (0 when no answer came; `transportError` then says why) or
// page.
bool ReadRateAnswer(int status, const std::string& transportError, std::string_view pageText,
    const std::string& currencyCode, std::string& rate, std::string& error);

// The notice that ends a fetch: "汇率查询完成,已保存方便下次使用! ..." when
// every currency was fetched and saved; otherwise it names the currencies
// that failed (`failedCodes`, in region order; nothing is saved when all
// failed) and says when the save failed, and why.
std::string RateFetchNotice(const std::vector<std::string>& failedCodes, bool saved, const std::string& saveError);

// Starts and runs rate fetches for one window, one at a time.
class RateFetch {
public:
    // The largest rate page read. The page is some ten KiB of HTML around
    // one number; a page of a MiB is not the rate page.
    static constexpr std::size_t kPageMaxBytes = std::size_t{1} << 20;

    // Stores fetched rates in the rate file; false, with the reason, when it
    // cannot.
    using RateSaver = std::function<bool(const CurrencyRates& rates, std::string& error)>;
    // Takes one line about a failure, for the program's log.
    using FailureLog = std::function<void(const std::string& line)>;

    // `saveRates` stores the rates fetched once all 18 have been asked.
    // The fetch must outlive every worker it starts.
    RateFetch(const Platform& platform, std::string ratesHost, RateSaver saveRates);

    // Runs on the worker at the very end of each fetch started from now on,
    // after the final notice; for drivers that wait for a fetch to finish.
    void SetFinishedHandler(std::function<void()> handler);
    // Where the reasons of failed currencies and saves go; nowhere unless set.
    void SetFailureLog(FailureLog log);

    // False once a fetch ended without any rate; true before the first fetch
    // and after one that got a rate. Safe to read from any thread.
    bool LastFetchGotARate() const { return lastFetchGotARate_; }

    // The handler of the "更新汇率" button: disables it and starts the worker.
    void OnUpdateRatesClicked();

    // The worker's body: the 18 pages asked together, every currency's rate
    // into its box once all have come, in region order, the button enabled
    // again, the fetched rates saved, the final notice shown. Meanwhile the
    // ranking label names the first currency, in region order, still awaited
    // ("正在查询 TWD 的汇率").
    void RateFetchWorker();

private:
    // What a fetch gathers: the rates it got, in region order, and the
    // currencies it could not fetch.
    struct Outcome {
        CurrencyRates fetched;
        std::vector<std::string> failed;
    };

    // Opens the GET of the currency's page with the page's headers.
    void OpenRatePage(HttpRequest& request, const std::string& currencyCode) const;
    void ShowAwaitedCurrency(const Region& region);
    // One currency's answer into its box and the outcome; a failed currency
    // keeps the rate its box holds (an empty box shows "0") and is logged.
    void TakeRate(const Region& region, bool ok, const std::string& rate, const std::string& error, Outcome& outcome);
    // The button enabled again, the fetched rates saved, the final notice.
    void Finish(const Outcome& outcome);
    void Log(const std::string& line) const;

    Platform platform_;
    std::string ratesHost_;
    RateSaver saveRates_;
    std::function<void()> finished_;
    FailureLog log_;
    std::atomic<bool> lastFetchGotARate_{true};
    // Last, so that it goes first: the fetch's thread uses the members above.
    WorkerThread worker_;
};

}  // namespace pricorne
