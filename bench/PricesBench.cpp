// The price query of 300 selected rows and the rate fetch against the
// stand-in store with 200 ms of latency per answer, each beside the bound of
// 4 x 200 ms plus the connection set-ups in its way (one before the server
// is known to speak HTTP/1.1 only, one for the further connections opened
// together; measured in the same run), and beside the same requests sent one
// after another as the program once sent them. A later query of the same
// window, over the connections the first left open, beside 4 x 200 ms. A
// query after the store closed the connections left idle, beside the first
// query (it must hear from all 18 regions, at most one round trip later).
// Also the time spent writing the 300 rows' price cells.

#include "PriceWindow.h"
#include "StoreBench.h"

#include "core/RegionTable.h"
#include "platform/ControlNames.h"
#include "prices/PriceQuery.h"
#include "prices/RatingAnswer.h"
#include "rates/RateFetch.h"
#include "support/HttpRequest.h"
#include "support/XmlDocument.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pricorne {
namespace {

using benchkit::Clock;
using benchkit::MillisecondsSince;
using testkit::LoggedRequest;
constexpr int kLatencyMs = benchkit::kStoreLatencyMs;
// Answers are 200 ms away: at most six connections take 18 requests in
// three rounds, one more round is the margin the bound allows.
constexpr int kBoundRounds = 4;
constexpr int kRows = PriceQuery::kMaxSelectedRows;

// The store (with `storeArgs` besides its latency), a window of at least
// 300 listed rows with the first 300 selected, and the query.
struct Setup {
    testkit::PriceWindow window;
    PriceQuery query{window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost()};
    std::vector<int> rows;

    explicit Setup(std::vector<std::string> storeArgs = {}) : window(WithLatency(std::move(storeArgs)))
    {
        GameList& list = window.Window().List();
        while (list.RowCount() < kRows)
            list.InsertRow("Bench.Offer." + std::to_string(list.RowCount()));
        for (int row = 0; row < kRows; ++row)
            rows.push_back(row);
        window.Select(rows);
    }

    // The cost of a new connection: a first request on a fresh handle less
    // a second one on the same connection, the least of a few tries.
    double HandshakeMilliseconds()
    {
        const std::string url = RatingRequestUrl(window.Store().HttpsHost(), RegionByIndex(1), "");
        double best = 1e9;
        for (int i = 0; i < 5; ++i) {
            HttpRequest request;
            Clock::time_point start = Clock::now();
            request.Open("GET", url);
            request.Send();
            const double first = MillisecondsSince(start);
            start = Clock::now();
            request.Open("GET", url);
            request.Send();
            best = std::min(best, first - MillisecondsSince(start));
        }
        return std::max(best, 0.0);
    }

    static std::vector<std::string> WithLatency(std::vector<std::string> storeArgs)
    {
        storeArgs.insert(storeArgs.begin(), {"--latency-ms", std::to_string(kLatencyMs)});
        return storeArgs;
    }
};

// Made by the first benchmark, ended by main so that the store stops.
std::unique_ptr<Setup> shared;

Setup& Shared()
{
    if (!shared)
        shared = std::make_unique<Setup>();
    return *shared;
}

// Mean wall times (ms) by benchmark, for the ratios printed at the end.
std::map<std::string, double> meanMs;

// Times `run` once per iteration; the mean goes to meanMs under `name`.
template <typename Run> void TimeIterations(benchmark::State& state, const std::string& name, Run run)
{
    double total = 0;
    int count = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        run();
        const double ms = MillisecondsSince(start);
        state.SetIterationTime(ms / 1000.0);
        total += ms;
        ++count;
    }
    meanMs[name] = count ? total / count : 0;
}

double BoundMs(double handshakeMs) { return kBoundRounds * kLatencyMs + 2 * handshakeMs; }

// Times the window's query of the 300 rows through `query` once per
// iteration, under `name`; counts the requests and connections of the last.
void TimeQueries(benchmark::State& state, const std::string& name, const std::function<PriceQuery&()>& queryOf)
{
    Setup& setup = Shared();
    std::set<int> connections;
    std::size_t requests = 0;
    bool allFinished = true;
    TimeIterations(state, name, [&] {
        PriceQuery& query = queryOf();
        const std::size_t before = setup.window.RatingRequests().size();
        allFinished &= setup.window.RunQuery(query, [&] { query.StartPriceQuery(); });
        const auto log = setup.window.RatingRequests();
        connections.clear();
        for (std::size_t i = before; i < log.size(); ++i)
            connections.insert(log[i].connection);
        requests = log.size() - before;
    });
    if (!allFinished)
        state.SkipWithError("a query did not finish");
    state.counters["requests_per_query"] = static_cast<double>(requests);
    state.counters["connections_per_query"] = static_cast<double>(connections.size());
}

// The window's first query: every connection is new.
void BM_PriceQuery300Rows(benchmark::State& state)
{
    Setup& setup = Shared();
    const double handshake = setup.HandshakeMilliseconds();
    std::unique_ptr<PriceQuery> fresh;
    TimeQueries(state, "query", [&]() -> PriceQuery& {
        fresh = std::make_unique<PriceQuery>(
            setup.window.Window().Interfaces(), setup.window.Cache(), setup.window.Store().HttpsHost());
        return *fresh;
    });
    meanMs["handshake"] = handshake;
    state.counters["handshake_ms"] = handshake;
    state.counters["bound_ms"] = BoundMs(handshake);
}
BENCHMARK(BM_PriceQuery300Rows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The window's later queries: they go over the connections its earlier
// query left open, with no handshake in their way.
void BM_PriceQuery300RowsAgain(benchmark::State& state)
{
    Setup& setup = Shared();
    setup.window.RunQuery(setup.query, [&] { setup.query.StartPriceQuery(); });
    TimeQueries(state, "later query", [&]() -> PriceQuery& { return setup.query; });
    state.counters["bound_ms"] = BoundMs(0);
}
BENCHMARK(BM_PriceQuery300RowsAgain)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The window's query once the store has closed, for being idle a second,
// the connections the window's earlier query left open: every region
// answers, over new connections, and beside the first query (whose
// connections are new too) the resend of what met a closed connection
// costs at most one round trip more. Each iteration takes a new window
// query, whose earlier query opens the connections the store then closes.
std::unique_ptr<Setup> idleCloseShared;

void BM_PriceQuery300RowsAfterIdleClose(benchmark::State& state)
{
    if (!idleCloseShared)
        idleCloseShared = std::make_unique<Setup>(std::vector<std::string>{"--idle-close-seconds", "1"});
    Setup& setup = *idleCloseShared;
    std::size_t regionsAnswered = 0;
    bool allAnswered = true;
    int idleClosed = 0;
    double total = 0;
    int count = 0;
    for (auto _ : state) {
        PriceQuery query(setup.window.Window().Interfaces(), setup.window.Cache(), setup.window.Store().HttpsHost());
        query.SetAnswersHandler([&](const QueryAnswers& answers) {
            regionsAnswered = static_cast<std::size_t>(std::count_if(
                answers.prices.begin(), answers.prices.end(), [](const auto& prices) { return !prices.empty(); }));
        });
        const std::size_t before = setup.window.RatingRequests().size();
        allAnswered &= setup.window.RunQuery(query, [&] { query.StartPriceQuery(); });
        const std::vector<LoggedRequest> earlier = setup.window.RatingRequests();
        std::set<int> connections;
        for (std::size_t i = before; i < earlier.size(); ++i)
            connections.insert(earlier[i].connection);
        idleClosed += static_cast<int>(connections.size());
        allAnswered &= setup.window.Store().AwaitIdleClosed(idleClosed);

        const Clock::time_point start = Clock::now();
        allAnswered &= setup.window.RunQuery(query, [&] { query.StartPriceQuery(); });
        const double ms = MillisecondsSince(start);
        state.SetIterationTime(ms / 1000.0);
        allAnswered &= regionsAnswered == static_cast<std::size_t>(kRegionCount);
        total += ms;
        ++count;
    }
    if (!allAnswered)
        state.SkipWithError("a query after the idle close did not hear from every region");
    meanMs["query after idle close"] = count ? total / count : 0;
    state.counters["regions_answered"] = static_cast<double>(regionsAnswered);
}
BENCHMARK(BM_PriceQuery300RowsAfterIdleClose)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The reference: the 18 rating requests of the same 300 offers one after
// another over one request object, each answer read as it comes.
void BM_PriceQuery300RowsOneAfterAnother(benchmark::State& state)
{
    Setup& setup = Shared();
    GameList& list = setup.window.Window().List();
    std::string offerIds;
    for (int row : setup.rows)
        offerIds += (offerIds.empty() ? "" : ",") + list.Cell(row, 0);
    const std::string host = setup.window.Store().HttpsHost();
    TimeIterations(state, "query one after another", [&] {
        PriceCache cache;
        HttpRequest request;
        XmlDocument answer;
        for (const Region& region : RegionTable()) {
            request.Open("GET", RatingRequestUrl(host, region, offerIds));
            request.SetRequestHeader("Host", host);
            request.SetRequestHeader("User-Agent", "Mozilla/5.0 EA Download Manager Origin/10.0.1.16631");
            request.SetRequestHeader("X-Origin-Platform", "PCWIN");
            request.Send();
            ReadRatingAnswer(request.ResponseBody(), region.number, answer, cache);
        }
        benchmark::DoNotOptimize(cache.Size());
    });
}
BENCHMARK(BM_PriceQuery300RowsOneAfterAnother)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// The rate fetch of the window's rate boxes; the save is left out.
void BM_RateFetch(benchmark::State& state)
{
    Setup& setup = Shared();
    HeadlessGuiThread& gui = setup.window.Window().Gui();
    RateFetch fetch(setup.window.Window().Interfaces(), setup.window.Store().HttpHost(), nullptr);
    std::set<int> connections;
    bool allFinished = true;
    TimeIterations(state, "rate fetch", [&] {
        const std::size_t before = setup.window.Store().ReadLog("/hl.asp").size();
        auto finished = std::make_shared<bool>(false);
        fetch.SetFinishedHandler([guiThread = &gui, finished] { guiThread->Invoke([finished] { *finished = true; }); });
        gui.RunStep([&] { fetch.OnUpdateRatesClicked(); });
        allFinished &= gui.RunUntil([&] { return *finished; }, 120'000);
        fetch.SetFinishedHandler(nullptr);
        const auto log = setup.window.Store().ReadLog("/hl.asp");
        connections.clear();
        for (std::size_t i = before; i < log.size(); ++i)
            connections.insert(log[i].connection);
    });
    if (!allFinished)
        state.SkipWithError("a fetch did not finish");
    state.counters["connections_per_fetch"] = static_cast<double>(connections.size());
}
BENCHMARK(BM_RateFetch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The reference: the 18 rate pages one after another, a fresh request
// object for each.
void BM_RateFetchOneAfterAnother(benchmark::State& state)
{
    Setup& setup = Shared();
    const std::string host = setup.window.Store().HttpHost();
    TimeIterations(state, "rate fetch one after another", [&] {
        for (const Region& region : RegionTable()) {
            HttpRequest request;
            request.Open("GET", RatePageUrl(host, region.currencyCode));
            request.SetRequestHeader("Host", host);
            request.SetRequestHeader("Accept", "*/*");
            request.SetRequestHeader("Connection", "keep-alive");
            request.Send();
            std::string rate;
            std::string error;
            benchmark::DoNotOptimize(ReadRateAnswer(
                request.Status(), request.LastError(), request.ResponseText(), region.currencyCode, rate, error));
        }
    });
}
BENCHMARK(BM_RateFetchOneAfterAnother)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

// Writing the cells runs on a worker, as at the end of a query.
void BM_WritePriceCells300Rows(benchmark::State& state)
{
    Setup& setup = Shared();
    if (setup.window.Cache().Size() == 0)
        setup.window.RunQuery(setup.query, [&] { setup.query.StartPriceQuery(); });
    HeadlessGuiThread& gui = setup.window.Window().Gui();
    for (auto _ : state) {
        auto elapsed = std::make_shared<double>(-1);
        gui.StartWorker([&setup, elapsed, guiThread = &gui] {
            const Clock::time_point start = Clock::now();
            setup.query.WritePriceCells(setup.rows);
            const double ms = MillisecondsSince(start);
            guiThread->Invoke([elapsed, ms] { *elapsed = ms; });
        });
        gui.RunUntil([&] { return *elapsed >= 0; }, 60'000);
        state.SetIterationTime(*elapsed / 1000.0);
    }
    state.counters["cells"] = kRows * 18.0;
    state.counters["budget_ms"] = 50;
}
BENCHMARK(BM_WritePriceCells300Rows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace pricorne

int main(int argc, char** argv)
{
    return pricorne::benchkit::RunBenchmarks(argc, argv, [] {
        using pricorne::meanMs;
        if (meanMs.contains("handshake")) {
            const double bound = pricorne::BoundMs(meanMs["handshake"]);
            if (meanMs.contains("later query"))
                std::printf("later query: %.0f ms = %.2f x the bound of %.0f ms without handshakes\n",
                    meanMs["later query"], meanMs["later query"] / pricorne::BoundMs(0), pricorne::BoundMs(0));
            for (const char* name : {"query", "rate fetch"}) {
                if (!meanMs.contains(name))
                    continue;
                const std::string reference = std::string(name) + " one after another";
                std::printf(
                    "%s: %.0f ms = %.2f x the bound of %.0f ms", name, meanMs[name], meanMs[name] / bound, bound);
                if (meanMs.contains(reference))
                    std::printf("; one after another: %.0f ms = %.2f x the bound, %.1f x as long", meanMs[reference],
                        meanMs[reference] / bound, meanMs[reference] / meanMs[name]);
                std::printf("\n");
            }
        }
        if (meanMs.contains("query after idle close") && meanMs.contains("query"))
            std::printf(
                "query after idle close: %.0f ms = the first query's %.0f ms %+.0f ms (one round trip: %d ms)\n",
                meanMs["query after idle close"], meanMs["query"], meanMs["query after idle close"] - meanMs["query"],
                pricorne::kLatencyMs);
        pricorne::shared.reset();
        pricorne::idleCloseShared.reset();
    });
}
