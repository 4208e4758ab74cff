// How long the GUI thread of the desktop program goes without processing an
// event during a start-up against a slow stand-in store (1000 ms before every
// answer, five on-sale pages): from the program's start, through the chooser
// (answered at once), the announcement, the on-sale scan and the catalogue
// load, until the list is filled. A precise 5 ms timer of the GUI thread
// notes when each of its events is processed; BM_StartupGuiGap reports
// max_gap_ms, the longest time between two of them, and startup_s, the
// start-up's length. The target is a gap under 100 ms.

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
#include <memory>
#include <string>

namespace {

using namespace pricorne;
using Clock = std::chrono::steady_clock;

constexpr int kLatencyMs = 1000;
// Four full pages and a short fifth.
constexpr int kOnSale = 4 * 30 + 12;

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

void BM_StartupGuiGap(benchmark::State& state)
{
    testkit::DevStoreProcess store({"--latency-ms", std::to_string(kLatencyMs), "--on-sale", std::to_string(kOnSale)});
    if (!store.IsRunning()) {
        state.SkipWithError("the stand-in store did not start");
        return;
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("pricorne-startup-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    store.PointProgramHere(folder.string());

    double maxGap = 0;
    double seconds = 0;
    for (auto _ : state) {
        guitest::GuiDriver driver;
        // A run may leave workers inside the platform, so it is kept.
        auto* platform = new QtPlatform(MainWindowLayout(), ChooserLayout(), [](const QUrl&) { return true; });
        auto* program = new Program(platform->Interfaces().desktop);
        auto* handlers = new MainWindowHandlers(platform->Interfaces(), *program, LoadProgramSettings().settings.hosts);
        program->CreateGlobals();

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
        while (!handlers->CatalogueLoaded())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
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

}  // namespace
