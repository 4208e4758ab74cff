// Speed of the catalogue download of 20,000 offers from the stand-in store,
// beside references measured in the same run. Figures are wall times; the
// program's fixed waits (the 1000 ms before the on-sale scan, the two 500 ms
// settles of the list fill) are taken off the program's times.
//
// BM_LoopbackList: `pricorne-cli list` of the whole run with an empty data
//   folder on loopback, over `gzip -dc` of the same feed file:
//   cli_vs_gzip_dc (target <= 2).
// BM_SlowLink: the store sends at most 2 MiB/s on each connection.
//   first_vs_curl   the catalogue load (download to filled list) with an
//                   empty cache, over curl alone transferring the same feed
//                   (target <= 1.15);
//   second_vs_first the next load with the feed unchanged (the store answers
//                   304 and the kept feed is listed) over the first
//                   (target <= 0.6); a second load that received a feed
//                   body (and so kept it anew) fails the benchmark.
// BM_OnSaleScanFarAway: the on-sale scan of the 20,000 offers' store 300 ms
//   away, over the time of its pages asked one after another (pages x
//   300 ms, the least that took): vs_one_after_another.

#include "app/WindowLayouts.h"
#include "catalogue/CatalogueFeedCache.h"
#include "catalogue/CatalogueLoader.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/OnSaleScanner.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/GzipCodec.h"
#include "support/HttpRequest.h"
#include "support/TextEncoding.h"

#include "DevStoreProcess.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace pricorne;
using Clock = std::chrono::steady_clock;

constexpr int kOffers = 20000;
constexpr const char* kRateLimitKiBps = "2048";
// The load's fixed settles (two of 500 ms), and the whole run's (also the
// 1000 ms before the on-sale scan).
constexpr double kLoadFixedSeconds = 1.0;
constexpr double kRunFixedSeconds = 2.0;

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// A store of 20,000 offers with `extra` arguments, the program pointed at it
// and at a fresh data folder.
struct Store {
    explicit Store(std::vector<std::string> extra)
        : process([&] {
              std::vector<std::string> args{"--offers", std::to_string(kOffers)};
              args.insert(args.end(), extra.begin(), extra.end());
              return args;
          }()),
          folder(std::filesystem::temp_directory_path() / ("pricorne-download-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const char* name : {"PRICORNE_STORE_API_HOST", "PRICORNE_STORE_WEB_HOST", "PRICORNE_MAKER_HOST"})
            ::setenv(name, process.HttpsHost().c_str(), 1);
        ::setenv("PRICORNE_RATES_HOST", process.HttpHost().c_str(), 1);
        ::setenv("PRICORNE_CA_FILE", process.CaFile().c_str(), 1);
        ::setenv("PRICORNE_DATA_DIR", folder.c_str(), 1);
    }
    ~Store() { std::filesystem::remove_all(folder); }

    std::string FeedAddress() const { return StoreEndpoints(process.HttpsHost()).FeedAddress(GBK("英文"), "TW"); }

    // Seconds that `command` takes, or a negative figure when it fails.
    static double TimeCommand(const std::string& command)
    {
        const auto start = Clock::now();
        const int status = std::system(command.c_str());
        return status == 0 ? Seconds(Clock::now() - start) : -1;
    }

    double CurlSeconds(const std::string& output) const
    {
        return TimeCommand("curl -sf --cacert '" + process.CaFile() + "' -o '" + output + "' '" + FeedAddress() + "'");
    }

    testkit::DevStoreProcess process;
    std::filesystem::path folder;
};

// One catalogue load on the headless platform's GUI thread; its seconds less
// the fixed settles.
double LoadSeconds(const Store& store, int& rows)
{
    HeadlessPlatform platform(MainWindowLayout(), ChooserLayout());
    GzipCodec gzip;
    CatalogueState state;
    state.CatalogueLanguage = GBK("英文");
    state.CatalogueRegion = "TW";
    const StoreEndpoints endpoints(store.process.HttpsHost());
    const auto start = Clock::now();
    CatalogueLoader(platform.Interfaces(), endpoints, gzip, state, CatalogueHooks{}, "Pricorne Ver.1.3.7")
        .LoadCatalogue();
    const double seconds = Seconds(Clock::now() - start) - kLoadFixedSeconds;
    rows = platform.List().RowCount();
    return seconds;
}

void BM_LoopbackList(benchmark::State& state)
{
    const Store store({});
    if (!store.process.IsRunning()) {
        state.SkipWithError("the stand-in store did not start");
        return;
    }
    const std::string feed = (store.folder / "feed.json.gz").string();
    if (store.CurlSeconds(feed) < 0) {  // also makes the store build the feed
        state.SkipWithError("curl could not fetch the feed");
        return;
    }
    double cli = 0;
    double gzip = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(store.folder / CatalogueFeedCache::kFolderName);
        const double run = Store::TimeCommand(std::string("'") + PRICORNE_CLI_BINARY + "' list > /dev/null");
        const double inflate = Store::TimeCommand("gzip -dc '" + feed + "' > /dev/null");
        if (run < 0 || inflate < 0) {
            state.SkipWithError("a run failed");
            return;
        }
        cli += run - kRunFixedSeconds;
        gzip += inflate;
        state.SetIterationTime(run);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["cli_less_waits_ms"] = cli * 1000 / iterations;
    state.counters["gzip_dc_ms"] = gzip * 1000 / iterations;
    state.counters["cli_vs_gzip_dc"] = cli / gzip;
}
BENCHMARK(BM_LoopbackList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SlowLink(benchmark::State& state)
{
    const Store store({"--rate-limit", kRateLimitKiBps});
    if (!store.process.IsRunning()) {
        state.SkipWithError("the stand-in store did not start (needs --rate-limit)");
        return;
    }
    const std::string feed = (store.folder / "feed.json.gz").string();
    if (store.CurlSeconds(feed) < 0) {
        state.SkipWithError("curl could not fetch the feed");
        return;
    }
    const CatalogueFeedCache cache(store.folder.string());
    double curl = 0;
    double first = 0;
    double second = 0;
    int rows = 0;
    int secondRows = 0;
    for (auto _ : state) {
        std::filesystem::remove_all(store.folder / CatalogueFeedCache::kFolderName);
        curl += store.CurlSeconds(feed);
        const double once = LoadSeconds(store, rows);
        first += once;
        const auto kept = std::filesystem::last_write_time(cache.FileFor(store.FeedAddress()));
        second += LoadSeconds(store, secondRows);
        // A feed body the second load received would have been kept anew.
        if (std::filesystem::last_write_time(cache.FileFor(store.FeedAddress())) != kept || secondRows != rows)
            state.SkipWithError("the second load did not list the kept feed");
        state.SetIterationTime(once);
    }
    state.counters["rows"] = rows;
    state.counters["curl_ms"] = curl * 1000 / static_cast<double>(state.iterations());
    state.counters["first_less_waits_ms"] = first * 1000 / static_cast<double>(state.iterations());
    state.counters["second_less_waits_ms"] = second * 1000 / static_cast<double>(state.iterations());
    state.counters["first_vs_curl"] = first / curl;
    state.counters["second_vs_first"] = second / first;
}
BENCHMARK(BM_SlowLink)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_OnSaleScanFarAway(benchmark::State& state)
{
    constexpr int kLatencyMs = 300;
    const Store store({"--latency-ms", std::to_string(kLatencyMs)});
    if (!store.process.IsRunning()) {
        state.SkipWithError("the stand-in store did not start");
        return;
    }
    const StoreEndpoints endpoints(store.process.HttpsHost());
    double seconds = 0;
    std::size_t pages = 0;
    std::size_t paths = 0;
    for (auto _ : state) {
        HeadlessPlatform platform(MainWindowLayout(), ChooserLayout());
        CatalogueState scanned;
        const std::size_t asked = store.process.ReadLog("/xsearch/").size();
        const auto start = Clock::now();
        OnSaleScanner(platform.MainWindow(), endpoints, scanned).ScanOnSale();
        const double once = Seconds(Clock::now() - start);
        seconds += once;
        pages = store.process.ReadLog("/xsearch/").size() - asked;
        paths = static_cast<std::size_t>(std::count(scanned.OnSalePaths.begin(), scanned.OnSalePaths.end(), '\n'));
        state.SetIterationTime(once);
    }
    const double scanMs = seconds * 1000 / static_cast<double>(state.iterations());
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["paths"] = static_cast<double>(paths);
    state.counters["scan_ms"] = scanMs;
    state.counters["vs_one_after_another"] = scanMs / (static_cast<double>(pages) * kLatencyMs);
}
BENCHMARK(BM_OnSaleScanFarAway)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
