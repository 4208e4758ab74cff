#pragma once
// What the benchmarks against the stand-in store at a fixed latency share:
// the latency, a wall clock in milliseconds, and a main that ends the
// benchmark's shared set-up (and with it the store's process) once the runs
// are over.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

namespace pricorne::benchkit {

using Clock = std::chrono::steady_clock;

// The store's wait before every answer: a distant server's round trip.
inline constexpr int kStoreLatencyMs = 200;

inline double MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The body of main: runs the benchmarks the command line names, then
// `atEnd` (the figures printed over all runs, the set-up ended).
inline int RunBenchmarks(int argc, char** argv, const std::function<void()>& atEnd)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    atEnd();
    return 0;
}

}  // namespace pricorne::benchkit
