// The cost of a worker's operation on the headless window: an Invoke round
// trip to the GUI thread and back, beside the same operation called directly
// on the GUI thread (the reference), and a list cell written from a worker,
// the operation a catalogue load repeats tens of thousands of times.

#include <benchmark/benchmark.h>

#include <future>
#include <string>
#include <thread>

#include "app/WindowLayouts.h"
#include "platform/headless/HeadlessGameList.h"
#include "platform/headless/HeadlessGuiThread.h"

namespace pricorne {
namespace {

// A GUI thread of its own running its loop, so that the benchmark's thread
// is a worker; the loop ends and the thread is joined on destruction.
class GuiThreadRunner {
public:
    GuiThreadRunner()
    {
        std::future<HeadlessGuiThread*> gui = started_.get_future();
        thread_ = std::thread([this] {
            HeadlessGuiThread gui;
            HeadlessGameList list(gui, MainWindowLayout());
            list_ = &list;
            started_.set_value(&gui);
            gui.Run();
        });
        gui_ = gui.get();
    }
    ~GuiThreadRunner()
    {
        gui_->RequestQuit(0);
        thread_.join();
    }

    HeadlessGuiThread& Gui() { return *gui_; }
    HeadlessGameList& List() { return *list_; }

private:
    std::promise<HeadlessGuiThread*> started_;
    std::thread thread_;
    HeadlessGuiThread* gui_ = nullptr;
    HeadlessGameList* list_ = nullptr;
};

void BM_InvokeOnTheGuiThread(benchmark::State& state)
{
    HeadlessGuiThread gui;
    int counter = 0;
    const std::function<void()> operation = [&counter] { ++counter; };
    for (auto _ : state)
        gui.Invoke(operation);
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvokeOnTheGuiThread);

void BM_InvokeFromAWorker(benchmark::State& state)
{
    GuiThreadRunner runner;
    int counter = 0;
    const std::function<void()> operation = [&counter] { ++counter; };
    for (auto _ : state)
        runner.Gui().Invoke(operation);
    benchmark::DoNotOptimize(counter);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvokeFromAWorker)->UseRealTime();

void BM_SetCellFromAWorker(benchmark::State& state)
{
    GuiThreadRunner runner;
    HeadlessGameList& list = runner.List();
    const int row = list.InsertRow("Origin.OFR.50.0001");
    const std::string name = "Battlefield 1 Revolution";
    for (auto _ : state)
        list.SetCell(row, 3, name);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetCellFromAWorker)->UseRealTime();

}  // namespace
}  // namespace pricorne

BENCHMARK_MAIN();
