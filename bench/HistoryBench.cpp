// The price store: recording a query of 300 rows (5,400 answers) beside its
// budget of 20 ms; reading one offer's history out of a file of 10 million
// entries beside its budget of 10 ms, and the file's bytes per entry beside
// 80. PRICORNE_BENCH_HISTORY_ENTRIES sets a smaller file for a quick run.

#include "history/PriceStore.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace pricorne {
namespace {

constexpr int kRows = 300;
constexpr double kRecordBudgetMs = 20;
constexpr double kHistoryBudgetMs = 10;
constexpr double kBytesPerEntryBudget = 80;

std::string BenchFolder(const char* name)
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("pricorne-bench-" + std::string(name) + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

RatesInForce Rates()
{
    RatesInForce rates;
    for (RateInForce& rate : rates)
        rate = {"4.45", RateSource::Fetched, ""};
    return rates;
}

// Query q of `rows` offers from `firstOffer` on, each priced in all 18
// regions; amounts change from one query to the next when `changing`.
QueryRecord Query(std::int64_t q, int firstOffer, int rows, bool changing)
{
    QueryRecord query{1'700'000'000 + q * 3600, Rates(), {}};
    query.prices.reserve(static_cast<std::size_t>(rows) * kRegionCount);
    for (int offer = firstOffer; offer < firstOffer + rows; ++offer)
        for (int region = 1; region <= kRegionCount; ++region)
            query.prices.push_back({"Origin.OFR.50.000" + std::to_string(offer), "Game " + std::to_string(offer),
                region, std::to_string(100 + region * 37 + (changing ? (q + offer) % 40 : 0)) + ".99"});
    return query;
}

// What the recorded queries hold beside the file's history.
enum class QueryKind {
    Repeats = 0,  // every price as the last query named it
    Changes = 1,  // every price changed since the last query
    NewOffers = 2,  // offers the file has never seen
};

void RecordQuery(benchmark::State& state)
{
    const std::string folder = BenchFolder("record");
    PriceStore store;
    std::string error;
    if (!store.Open(folder, PriceStore::Access::ReadWrite, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto kind = static_cast<QueryKind>(state.range(0));
    std::int64_t q = 0;
    // A file with a history behind it: every answer of the rows has changed
    // kHistoryQueries times already.
    constexpr std::int64_t kHistoryQueries = 100;
    for (; q < kHistoryQueries; ++q)
        store.Record(Query(q, 0, kRows, true), error);
    // The queries are made before the clock runs: only the recording counts.
    std::vector<QueryRecord> queries;
    for (int i = 0; kind != QueryKind::NewOffers && i < 64; ++i)
        queries.push_back(Query(q + i, 0, kRows, kind == QueryKind::Changes));
    std::size_t next = 0;
    int firstNewOffer = kRows;
    for (auto _ : state) {
        if (kind == QueryKind::NewOffers) {
            state.PauseTiming();
            queries.assign(1, Query(q, firstNewOffer, kRows, false));
            firstNewOffer += kRows;
            state.ResumeTiming();
        }
        QueryRecord& query = queries[next++ % queries.size()];
        query.seen = 1'700'000'000 + (q++) * 3600;
        if (!store.Record(query, error))
            state.SkipWithError(error.c_str());
    }
    state.counters["answers"] = kRows * kRegionCount;
    state.counters["budget_ms"] = kRecordBudgetMs;
    store.Close();
    std::filesystem::remove_all(folder);
}
BENCHMARK(RecordQuery)->DenseRange(0, 2)->ArgName("kind")->Unit(benchmark::kMillisecond)->UseRealTime();

// One file of about `entries` entries, built once: offers in groups of 300,
// each group queried until every offer has its share of changes.
struct BigFile {
    std::string folder;
    std::int64_t entries = 0;
    std::int64_t offers = 0;
    double bytesPerEntry = 0;

    BigFile()
    {
        const char* wanted = std::getenv("PRICORNE_BENCH_HISTORY_ENTRIES");
        const std::int64_t target = wanted ? std::atoll(wanted) : 10'000'000;
        constexpr int kChangesPerOffer = 30;
        offers = std::max<std::int64_t>(kRows, target / (kRegionCount * kChangesPerOffer) / kRows * kRows);
        folder = BenchFolder("big");
        PriceStore store;
        std::string error;
        if (!store.Open(folder, PriceStore::Access::ReadWrite, error))
            return;
        std::int64_t q = 0;
        for (int change = 0; change < kChangesPerOffer; ++change)
            for (std::int64_t first = 0; first < offers; first += kRows)
                store.Record(Query(q++, static_cast<int>(first), kRows, true), error);
        store.Database().QueryInt("SELECT count(*) FROM quote", entries);
        store.Close();  // checkpoints the log into the file
        bytesPerEntry = static_cast<double>(std::filesystem::file_size(PriceStore::FilePath(folder))) /
                        static_cast<double>(std::max<std::int64_t>(entries, 1));
    }
    ~BigFile() { std::filesystem::remove_all(folder); }
};

void HistoryOfOneOffer(benchmark::State& state)
{
    static BigFile file;
    PriceStore store;
    std::string error;
    if (!store.Open(file.folder, PriceStore::Access::ReadOnly, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<PriceEntry> entries;
    std::int64_t offer = 0;
    for (auto _ : state) {
        offer = (offer + 7919) % file.offers;
        store.History("Origin.OFR.50.000" + std::to_string(offer), entries, error);
        benchmark::DoNotOptimize(entries.data());
    }
    state.counters["entries_in_file"] = static_cast<double>(file.entries);
    state.counters["entries_read"] = static_cast<double>(entries.size());
    state.counters["bytes_per_entry"] = file.bytesPerEntry;
    state.counters["bytes_budget"] = kBytesPerEntryBudget;
    state.counters["budget_ms"] = kHistoryBudgetMs;
}
BENCHMARK(HistoryOfOneOffer)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace pricorne

BENCHMARK_MAIN();
