/*
 * Tests HeadlessGuiThread, which treats the thread that built it as the GUI thread and lets other
 * threads hand it work. Invoke runs a task at once when called on the GUI thread. From a worker,
 * it posts the task and blocks until the GUI thread has run it. Run, RunUntil, Wait,
 * RunPendingTasks and RunStep serve the posted tasks. RequestQuit ends Run with a code. EndRun
 * marks the whole run as ended, keeps the first code, parks the worker that reached it and unwinds
 * nested RunStep calls. RunAside moves a routine off the GUI thread while that thread keeps
 * serving it.
 */
#include "platform/headless/HeadlessGuiThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace pricorne {
namespace {

TEST(HeadlessGuiThreadTest, TheConstructingThreadIsTheGuiThread)
{
    HeadlessGuiThread gui;
    EXPECT_TRUE(gui.IsGuiThread());
    bool onWorker = true;
    // Another thread sees IsGuiThread as false; join makes its write visible before the check.
    std::thread([&] { onWorker = gui.IsGuiThread(); }).join();
    EXPECT_FALSE(onWorker);
}

TEST(HeadlessGuiThreadTest, InvokeOnTheGuiThreadRunsDirectly)
{
    HeadlessGuiThread gui;
    int runs = 0;
    gui.Invoke([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST(HeadlessGuiThreadTest, WorkerInvokesRunOnTheGuiThreadInOrderAndReturnAfterRunning)
{
    HeadlessGuiThread gui;
    // Many round trips, so any reordering or early return from Invoke would show up.
    constexpr int kCount = 200;
    std::vector<int> order;
    bool allOnGui = true;
    bool allSeenByWorker = true;
    gui.StartWorker([&] {
        for (int i = 0; i < kCount; ++i) {
            gui.Invoke([&, i] {
                allOnGui = allOnGui && gui.IsGuiThread();
                order.push_back(i);
            });
            // The task has run before Invoke returns: its effect is visible.
            allSeenByWorker = allSeenByWorker && static_cast<int>(order.size()) == i + 1;
        }
        // Run returns this 7. RequestQuit stops the loop without marking the run ended, unlike
        // EndRun.
        gui.RequestQuit(7);
    });
    EXPECT_EQ(gui.Run(), 7);
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    EXPECT_TRUE(allOnGui);
    EXPECT_TRUE(allSeenByWorker);
    EXPECT_FALSE(gui.RunEnded());
}

// On the GUI thread the routine runs on a thread of its own while the GUI
// thread keeps running what it posts; the call returns once the routine has
// ended. Elsewhere the routine simply runs on the calling thread.
TEST(HeadlessGuiThreadTest, RunAsideKeepsTheGuiThreadRunningTasksUntilTheRoutineEnds)
{
    HeadlessGuiThread gui;
    constexpr int kCount = 50;
    std::vector<int> order;
    bool routineOnGui = true;
    bool tasksOnGui = true;
    gui.RunAside([&] {
        routineOnGui = gui.IsGuiThread();
        for (int i = 0; i < kCount; ++i)
            gui.Invoke([&, i] {
                tasksOnGui = tasksOnGui && gui.IsGuiThread();
                order.push_back(i);
            });
        // Still running after its last task: the call waits for the end.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        order.push_back(kCount);
    });
    // The routine ran off the GUI thread, while each Invoke it made ran on the GUI thread.
    EXPECT_FALSE(routineOnGui);
    EXPECT_TRUE(tasksOnGui);
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kCount + 1));
    for (int i = 0; i <= kCount; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);

    std::thread::id ranOn;
    // Called from a thread other than the GUI thread, RunAside runs the routine right there, so
    // ranOn must equal the worker's id.
    std::thread worker([&] { gui.RunAside([&] { ranOn = std::this_thread::get_id(); }); });
    const std::thread::id workerId = worker.get_id();
    worker.join();
    EXPECT_EQ(ranOn, workerId);
}

TEST(HeadlessGuiThreadTest, WaitOnTheGuiThreadKeepsRunningPostedTasks)
{
    HeadlessGuiThread gui;
    bool ran = false;
    gui.StartWorker([&] { gui.Invoke([&] { ran = true; }); });
    // Spins until the worker's Invoke has posted its task; after that the worker stays blocked
    // inside Invoke.
    while (gui.PostedTaskCount() == 0)
        std::this_thread::yield();
    EXPECT_FALSE(ran);
    // Waiting on the GUI thread runs the posted task, so the count drops back to 0.
    gui.Wait(1);
    EXPECT_TRUE(ran);
    EXPECT_EQ(gui.PostedTaskCount(), 0);
}

TEST(HeadlessGuiThreadTest, RunPendingTasksRunsWhatIsPostedWithoutWaiting)
{
    HeadlessGuiThread gui;
    gui.RunPendingTasks();  // nothing posted: returns at once
    bool ran = false;
    gui.StartWorker([&] { gui.Invoke([&] { ran = true; }); });
    while (gui.PostedTaskCount() == 0)
        std::this_thread::yield();
    gui.RunPendingTasks();
    EXPECT_TRUE(ran);
}

TEST(HeadlessGuiThreadTest, RunUntilStopsWhenTheConditionHolds)
{
    HeadlessGuiThread gui;
    int value = 0;
    gui.StartWorker([&] {
        for (int i = 0; i < 5; ++i)
            gui.Invoke([&] { ++value; });
    });
    // RunUntil serves tasks until value reaches 5 and reports true. With a condition that never
    // holds and a second argument of 0, it returns false.
    EXPECT_TRUE(gui.RunUntil([&] { return value == 5; }));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(gui.RunUntil([] { return false; }, 0));
}

TEST(HeadlessGuiThreadTest, EndRunFromAWorkerStopsTheLoopWithItsCode)
{
    HeadlessGuiThread gui;
    std::atomic<bool> returned{false};
    gui.StartWorker([&] {
        gui.EndRun(3);
        returned = true;  // never reached: the worker parks
    });
    EXPECT_EQ(gui.Run(), 3);
    // EndRun, unlike RequestQuit, leaves RunEnded true.
    EXPECT_TRUE(gui.RunEnded());
    EXPECT_FALSE(returned);
    // Once ended, no step runs.
    bool stepped = false;
    // RunStep reports true here because the run has already ended.
    EXPECT_TRUE(gui.RunStep([&] { stepped = true; }));
    EXPECT_FALSE(stepped);
}

TEST(HeadlessGuiThreadTest, EndRunOnTheGuiThreadUnwindsToTheEntryPoint)
{
    HeadlessGuiThread gui;
    bool afterEnd = false;
    EXPECT_TRUE(gui.RunStep([&] {
        gui.RunStep([&] { gui.EndRun(0); });
        afterEnd = true;  // the inner entry point passes the end on
    }));
    EXPECT_FALSE(afterEnd);
    EXPECT_TRUE(gui.RunEnded());
    EXPECT_EQ(gui.ExitCode(), 0);
}

TEST(HeadlessGuiThreadTest, EndRunInsideAWorkersTaskParksThatWorker)
{
    HeadlessGuiThread gui;
    std::atomic<bool> invokeReturned{false};
    gui.StartWorker([&] {
        // EndRun inside a posted task parks the worker that is waiting in Invoke, so Invoke never
        // returns to it.
        gui.Invoke([&] { gui.EndRun(5); });
        invokeReturned = true;
    });
    EXPECT_EQ(gui.Run(), 5);
    EXPECT_TRUE(gui.RunEnded());
    EXPECT_FALSE(invokeReturned);
}

TEST(HeadlessGuiThreadTest, TheFirstEndWins)
{
    HeadlessGuiThread gui;
    // The first step ends the run with 2, so the second step is skipped and its EndRun(9) never
    // runs.
    gui.RunStep([&] { gui.EndRun(2); });
    gui.RunStep([&] { gui.EndRun(9); });
    EXPECT_EQ(gui.ExitCode(), 2);
}

}  // namespace
}  // namespace pricorne
