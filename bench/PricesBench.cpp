// The price query of 300 selected rows against the stand-in store with 20 ms
// of latency per answer: the whole query's wall time beside its budget of
// 1.2 x 18 x 20 ms plus one connection set-up (TCP and TLS handshake,
// measured in the same run), the connections the 18 requests used, and the
// time spent writing the 300 rows' price cells.

#include "PriceWindow.h"

#include "platform/ControlNames.h"
#include "prices/PriceQuery.h"
#include "prices/RegionTable.h"
#include "support/HttpRequest.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pricorne {
namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLatencyMs = 20;
constexpr int kRows = PriceQuery::kMaxSelectedRows;

double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The store, a window of at least 300 listed rows with the first 300
// selected, and the query.
struct Setup {
    testkit::PriceWindow window{{"--latency-ms", std::to_string(kLatencyMs)}};
    PriceQuery query{window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost()};
    std::vector<int> rows;

    Setup()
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
};

// Made by the first benchmark, ended by main so that the store stops.
std::unique_ptr<Setup> shared;

Setup& Shared()
{
    if (!shared)
        shared = std::make_unique<Setup>();
    return *shared;
}

void BM_PriceQuery300Rows(benchmark::State& state)
{
    Setup& setup = Shared();
    const double handshake = setup.HandshakeMilliseconds();
    std::set<int> connections;
    std::size_t requests = 0;
    bool allFinished = true;
    for (auto _ : state) {
        const std::size_t before = setup.window.RatingRequests().size();
        const Clock::time_point start = Clock::now();
        allFinished &= setup.window.RunQuery(setup.query, [&] { setup.query.StartPriceQuery(); });
        state.SetIterationTime(MillisecondsSince(start) / 1000.0);
        const auto log = setup.window.RatingRequests();
        connections.clear();
        for (std::size_t i = before; i < log.size(); ++i)
            connections.insert(log[i].connection);
        requests = log.size() - before;
    }
    if (!allFinished)
        state.SkipWithError("a query did not finish");
    state.counters["requests_per_query"] = static_cast<double>(requests);
    state.counters["connections_per_query"] = static_cast<double>(connections.size());
    state.counters["handshake_ms"] = handshake;
    state.counters["budget_ms"] = 1.2 * 18 * kLatencyMs + handshake;
}
BENCHMARK(BM_PriceQuery300Rows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    pricorne::shared.reset();
    return 0;
}
