// How long the GUI thread of the desktop program goes without processing an
// event during a start-up against a slow stand-in store (1000 ms before every
// answer, five on-sale pages): from the program's start, through the chooser
// (answered at once), the announcement, the on-sale scan and the catalogue
// load, until the list is filled. A precise 5 ms timer of the GUI thread
// notes when each of its events is processed; BM_StartupGuiGap reports
// max_gap_ms, the longest time between two of them, and startup_s, the
// start-up's length. The target is a gap under 100 ms.
//
// BM_StartupToList times two starts against a store of 20,000 offers that
// waits 300 ms before every answer, from the chooser's OK: a first one with
// an empty data folder (first_listed_s: until the list is filled) and a
// later one with what the first kept (later_listed_s; later_done_s: until
// the new on-sale scan's flags are in too).

#include "app/MainWindowHandlers.h"
#include "app/Program.h"
#include "app/WindowLayouts.h"
#include "platform/qt/QtPlatform.h"
#include "support/ProgramSettings.h"

#include "DevStoreProcess.h"
#include "GuiDriver.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace pricorne;
using Clock = std::chrono::steady_clock;

constexpr int kLatencyMs = 1000;
// Four full pages and a short fifth.
constexpr int kOnSale = 4 * 30 + 12;

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// One run of the desktop program. A run may leave workers inside the
// platform, so it is kept.
struct Run {
    QtPlatform* platform;
    Program* program;
    MainWindowHandlers* handlers;
};

Run NewRun()
{
    auto* platform = new QtPlatform(MainWindowLayout(), ChooserLayout(), [](const QUrl&) { return true; });
    auto* program = new Program(platform->Interfaces().desktop);
    auto* handlers = new MainWindowHandlers(platform->Interfaces(), *program, LoadProgramSettings().settings.hosts);
    program->CreateGlobals();
    return {platform, program, handlers};
}

// A fresh data folder for the runs, pointed at `store`.
std::filesystem::path DataFolder(const testkit::DevStoreProcess& store, const std::string& name)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pricorne-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    store.PointProgramHere(folder.string());
    return folder;
}

void ProcessEventsUntil(const std::function<bool()>& done)
{
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void BM_StartupGuiGap(benchmark::State& state)
{
    testkit::DevStoreProcess store({"--latency-ms", std::to_string(kLatencyMs), "--on-sale", std::to_string(kOnSale)});
    if (!store.IsRunning()) {
        state.SkipWithError("the stand-in store did not start");
        return;
    }
    const std::filesystem::path folder = DataFolder(store, "startup-bench");

    double maxGap = 0;
    double seconds = 0;
    for (auto _ : state) {
        guitest::GuiDriver driver;
        const Run run = NewRun();
        QtPlatform* const platform = run.platform;
        MainWindowHandlers* const handlers = run.handlers;

        Clock::time_point last = Clock::now();
        const Clock::time_point start = last;
        double gap = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const Clock::time_point now = Clock::now();
            gap = std::max(gap, Milliseconds(now - last));
            last = now;
        });
        tick.start(5);
        platform->OpenMainWindow(*handlers);
        ProcessEventsUntil([handlers] { return handlers->CatalogueLoaded(); });
        const Clock::time_point end = Clock::now();
        gap = std::max(gap, Milliseconds(end - last));
        tick.stop();
        maxGap = std::max(maxGap, gap);
        seconds += std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        platform->MainWindow().hide();
    }
    std::filesystem::remove_all(folder);
    state.counters["max_gap_ms"] = maxGap;
    state.counters["startup_s"] = seconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_StartupGuiGap)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_StartupToList(benchmark::State& state)
{
    testkit::DevStoreProcess store({"--latency-ms", "300", "--offers", "20000"});
    if (!store.IsRunning()) {
        state.SkipWithError("the stand-in store did not start");
        return;
    }
    const std::filesystem::path folder = DataFolder(store, "startup-list-bench");
    // Seconds from the chooser's OK: listed, then done, for each start.
    double listed[2] = {};
    double done[2] = {};
    for (auto _ : state) {
        for (int start = 0; start < 2; ++start) {
            guitest::GuiDriver driver;
            Clock::time_point ok = Clock::now();
            driver.SetChooserObserver([&ok](QWidget&) { ok = Clock::now(); });
            const Run run = NewRun();
            run.platform->OpenMainWindow(*run.handlers);
            ProcessEventsUntil([&run] { return run.handlers->CatalogueListed(); });
            listed[start] = std::chrono::duration<double>(Clock::now() - ok).count();
            ProcessEventsUntil([&run] { return run.handlers->CatalogueLoaded(); });
            done[start] = std::chrono::duration<double>(Clock::now() - ok).count();
            if (start == 0)
                state.SetIterationTime(done[0]);
            state.counters["on_sale"] = std::stod("0" + run.program->Globals()->catalogue.OnSaleTotal);
            run.platform->MainWindow().hide();
        }
    }
    std::filesystem::remove_all(folder);
    state.counters["first_listed_s"] = listed[0];
    state.counters["later_listed_s"] = listed[1];
    state.counters["later_done_s"] = done[1];
}
BENCHMARK(BM_StartupToList)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
