// Speed of the catalogue load into the desktop window: 20,000 generated
// offers (the stand-in store's catalogue) parsed on a worker by the offer
// parser, every row and progress caption handed to the GUI thread in the
// parser's batches, then the first sort, on the Qt platform (offscreen, the
// main window shown) and on the headless platform, measured in the same
// run. BM_GuiLoadRatio reports gui_vs_headless: the Qt load's time over the
// headless load's, the view's insertions and repaints included.
// BM_GuiSearchRatio does the same for a search of the loaded list that
// selects thousands of rows and moves them first (the Enter key in the
// search box), the view's update of its selection included.

#include "app/WindowLayouts.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/OfferParser.h"
#include "listtools/GameListSearch.h"
#include "listtools/GameListSorts.h"
#include "platform/ControlNames.h"
#include "platform/WindowEvents.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/qt/QtPlatform.h"

#include "CatalogueGenerator.h"

#include <QApplication>
#include <QEventLoop>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

namespace {

using namespace pricorne;
using Clock = std::chrono::steady_clock;

constexpr int kOffers = 20000;

const std::string& CatalogueText()
{
    static const std::string text = [] {
        devstore::CatalogueOptions options;
        options.seed = 1;
        options.offers = kOffers;
        return devstore::GenerateCatalogueJson(options);
    }();
    return text;
}

double Seconds(Clock::duration duration) { return std::chrono::duration<double>(duration).count(); }

// The parse and the first sort, as the catalogue worker runs them; `done`
// is set on the GUI thread at the end.
void LoadOnWorker(const Platform& platform, std::atomic<bool>& done, int& rows)
{
    platform.gui.StartWorker([&platform, &done, &rows] {
        CatalogueState state;
        state.CatalogueText = CatalogueText();
        OfferParser(platform, state, CatalogueHooks{}).ParseOffers();
        SortByDiscount(platform.list);
        rows = platform.list.RowCount();
        platform.gui.Invoke([&done] { done = true; });
    });
}

double HeadlessLoadSeconds(int& rows)
{
    HeadlessPlatform platform(MainWindowLayout(), ChooserLayout());
    std::atomic<bool> done{false};
    const auto start = Clock::now();
    LoadOnWorker(platform.Interfaces(), done, rows);
    platform.Gui().RunUntil([&] { return done.load(); });
    return Seconds(Clock::now() - start);
}

double GuiLoadSeconds(int& rows)
{
    QtPlatform platform(MainWindowLayout(), ChooserLayout(), [](const QUrl&) { return true; });
    platform.MainWindow().show();
    QApplication::processEvents();
    std::atomic<bool> done{false};
    const auto start = Clock::now();
    LoadOnWorker(platform.Interfaces(), done, rows);
    QEventLoop loop;
    while (!done)
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    // The view takes the last batch and draws the window once more.
    QApplication::processEvents();
    platform.MainWindow().repaint();
    return Seconds(Clock::now() - start);
}

// A search whose text most names hold.
constexpr const char* kCommonSearchText = "e";

double HeadlessSearchSeconds(int& selected)
{
    HeadlessPlatform platform(MainWindowLayout(), ChooserLayout());
    std::atomic<bool> done{false};
    int rows = 0;
    LoadOnWorker(platform.Interfaces(), done, rows);
    platform.Gui().RunUntil([&] { return done.load(); });
    platform.MainWindow().SetText(mainwindow::kSearchBox, kCommonSearchText);
    const auto start = Clock::now();
    OnSearchKey(platform.Gui(), platform.MainWindow(), platform.List(), kEnterKey);
    const double seconds = Seconds(Clock::now() - start);
    selected = static_cast<int>(platform.List().SelectedRows().size());
    return seconds;
}

double GuiSearchSeconds(int& selected)
{
    QtPlatform platform(MainWindowLayout(), ChooserLayout(), [](const QUrl&) { return true; });
    platform.MainWindow().show();
    std::atomic<bool> done{false};
    int rows = 0;
    LoadOnWorker(platform.Interfaces(), done, rows);
    while (!done)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QApplication::processEvents();
    platform.MainForm().SetText(mainwindow::kSearchBox, kCommonSearchText);
    const auto start = Clock::now();
    OnSearchKey(platform.Gui(), platform.MainForm(), platform.List(), kEnterKey);
    QApplication::processEvents();
    platform.MainWindow().repaint();
    const double seconds = Seconds(Clock::now() - start);
    selected = static_cast<int>(platform.List().SelectedRows().size());
    return seconds;
}

// Times the Qt run against the headless one, iteration by iteration, and
// reports both and their ratio. Each run answers its seconds and sets the
// count, which the two runs must agree on.
void CompareWithHeadless(
    benchmark::State& state, const char* countName, double (*headlessRun)(int&), double (*guiRun)(int&))
{
    double gui = 0;
    double headless = 0;
    int guiCount = 0;
    int headlessCount = 0;
    for (auto _ : state) {
        headless += headlessRun(headlessCount);
        const double seconds = guiRun(guiCount);
        gui += seconds;
        state.SetIterationTime(seconds);
    }
    if (guiCount != headlessCount)
        state.SkipWithError((std::string("the two runs gave different ") + countName).c_str());
    const double iterations = static_cast<double>(state.iterations());
    state.counters[countName] = guiCount;
    state.counters["gui_ms"] = gui * 1000 / iterations;
    state.counters["headless_ms"] = headless * 1000 / iterations;
    state.counters["gui_vs_headless"] = gui / headless;
}

void BM_GuiSearchRatio(benchmark::State& state)
{
    CompareWithHeadless(state, "selected", HeadlessSearchSeconds, GuiSearchSeconds);
}
BENCHMARK(BM_GuiSearchRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GuiLoadRatio(benchmark::State& state)
{
    CompareWithHeadless(state, "rows", HeadlessLoadSeconds, GuiLoadSeconds);
}
BENCHMARK(BM_GuiLoadRatio)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
