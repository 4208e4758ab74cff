// The watch of 1,000 watched games against the stand-in store with 200 ms of
// latency per answer, run as the timer runs it (a pricorne-cli process),
// beside its budget: the time of four price queries of 300 games measured in
// the same run, plus one second.

#include "CliProcess.h"
#include "DevStoreProcess.h"
#include "ScopedEnvironment.h"
#include "StoreBench.h"

#include "Catalogue.h"
#include "core/PriceCache.h"
#include "history/PriceStore.h"
#include "prices/PriceQuery.h"
#include "support/HttpBatch.h"
#include "watch/Watchlist.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace pricorne {
namespace {

using benchkit::Clock;
using benchkit::MillisecondsSince;
constexpr int kLatencyMs = benchkit::kStoreLatencyMs;
constexpr std::size_t kWatched = 1000;
constexpr std::size_t kPerQuery = 300;
constexpr double kAllowanceMs = 1000;

// The store, 1,000 of its offers watched in a data folder with rates for
// every region, and the command line pointed at both.
struct Setup {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pricorne-bench-watch-" + std::to_string(::getpid()));
    testkit::DevStoreProcess store{{"--offers", "1200", "--latency-ms", std::to_string(kLatencyMs)}};
    testkit::ScopedEnvironment caFile{"PRICORNE_CA_FILE", store.CaFile()};
    testkit::CliProcess cli{folder};
    std::vector<std::string> ids;

    Setup()
    {
        cli.PointAt(&store);
        std::ofstream(cli.DataFolder() / "PRX.ini", std::ios::binary)
            << "[EX]\r\nTWD=4.45\r\nHKD=1.1\r\nKRW=165\r\nSGD=0.19\r\nJPY=16.3\r\nRUB=9.1\r\nTHB=4.9\r\nUSD=0.14\r\n"
               "EUR=0.13\r\nGBP=0.11\r\nAUD=0.21\r\nPLN=0.56\r\nSEK=1.45\r\nNOK=1.5\r\nBRL=0.7\r\nINR=11.6\r\n"
               "ZAR=2.5\r\nCAD=0.19\r\nTime=2026/12/1\r\n";
        const devstore::Catalogue model(1, 1200);
        PriceStore priceStore;
        std::string error;
        priceStore.Open(cli.DataFolder().string(), PriceStore::Access::ReadWrite, error);
        Watchlist watchlist(priceStore);
        for (const devstore::CatalogueOffer& offer : model.Offers()) {
            if (ids.size() == kWatched)
                break;
            if (watchlist.Add(offer.offerId, 1, "", "", error))
                ids.push_back(offer.offerId);
        }
    }
    ~Setup() { std::filesystem::remove_all(folder); }

    // Four queries of 300 offers, one after the other, as the window runs
    // them: over one batch, whose connections the later queries reuse.
    double FourQueriesMilliseconds() const
    {
        HttpBatch batch;
        const Clock::time_point start = Clock::now();
        for (std::size_t first = 0; first < 4 * kPerQuery; first += kPerQuery) {
            std::string list;
            for (std::size_t i = first; i < first + kPerQuery; ++i)
                list += (list.empty() ? "" : ",") + ids[i % ids.size()];
            PriceCache cache;
            QueryRegionPrices(batch, store.HttpsHost(), list, cache);
        }
        return MillisecondsSince(start);
    }
};

std::unique_ptr<Setup> shared;

void BM_Watch1000Games(benchmark::State& state)
{
    if (!shared)
        shared = std::make_unique<Setup>();
    Setup& setup = *shared;
    if (setup.ids.size() != kWatched) {
        state.SkipWithError("could not watch 1,000 games");
        return;
    }
    double reference = 0;
    double watched = 0;
    for (auto _ : state) {
        reference = setup.FourQueriesMilliseconds();
        const Clock::time_point start = Clock::now();
        const testkit::CliResult result = setup.cli.Run({"watch"});
        watched = MillisecondsSince(start);
        state.SetIterationTime(watched / 1000.0);
        if (result.status != 0 && result.status != 3)
            state.SkipWithError(("watch failed: " + result.err).c_str());
    }
    state.counters["four_queries_ms"] = reference;
    state.counters["budget_ms"] = reference + kAllowanceMs;
    state.counters["ratio_to_budget"] = watched / (reference + kAllowanceMs);
}
BENCHMARK(BM_Watch1000Games)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace pricorne

int main(int argc, char** argv)
{
    return pricorne::benchkit::RunBenchmarks(argc, argv, [] { pricorne::shared.reset(); });
}
