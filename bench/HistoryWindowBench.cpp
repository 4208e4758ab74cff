// The price history window of a game with five years of daily price changes
// in all 18 regions (about 33,000 entries): from the click to a painted
// window (reading the store, working out the yuan lines and lows, building
// and showing the charts and the table), beside its budget of 200 ms. Runs
// on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "history/HistoryView.h"
#include "history/PriceStore.h"
#include "platform/qt/PriceHistoryWindow.h"

#include "PriceHistoryFixtures.h"

#include <QApplication>
#include <QPixmap>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace pricorne;

constexpr int kDays = 5 * 365 + 1;
constexpr double kBudgetMs = 200;
constexpr std::int64_t kToday = 1'797'120'000;
const std::string kOffer = "Origin.OFR.50.0000001";

struct FiveYears {
    std::string folder;
    std::int64_t entries = 0;

    FiveYears()
    {
        folder =
            (std::filesystem::temp_directory_path() / ("pricorne-bench-window-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(folder);
        PriceStore store;
        std::string error;
        if (!store.Open(folder, PriceStore::Access::ReadWrite, error))
            return;
        for (int d = 0; d < kDays; ++d)
            store.Record(testkit::DailyQuery(kOffer, "Battlefield", d, kDays, kToday), error);
        store.Database().QueryInt("SELECT count(*) FROM quote", entries);
    }
    ~FiveYears() { std::filesystem::remove_all(folder); }
};

void OpenHistoryWindow(benchmark::State& state)
{
    static FiveYears history;
    for (auto _ : state) {
        PriceStore store;
        std::string error;
        std::vector<PriceEntry> entries;
        if (!store.Open(history.folder, PriceStore::Access::ReadOnly, error) ||
            !store.History(kOffer, entries, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        auto* window = new PriceHistoryWindow(BuildHistoryView("Battlefield", entries, kToday));
        window->show();
        // The first paint, as the window's own expose would do it.
        const QPixmap painted = window->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.PauseTiming();
        delete window;
        state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(history.entries);
    state.counters["budget_ms"] = kBudgetMs;
}
BENCHMARK(OpenHistoryWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace
