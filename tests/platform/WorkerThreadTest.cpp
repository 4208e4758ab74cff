#include "platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace pricorne {
namespace {

TEST(WorkerThread, TheOwnersEndWaitsForARoutineStillReleasingWhatItHeld)
{
    // The routine says it is done, then takes a while to let go of its
    // resources: the owner's end must wait for that, not leave it running.
    auto released = std::make_shared<std::atomic<bool>>(false);
    std::promise<void> said;
    {
        WorkerThread worker;
        worker.Start([&said, released] {
            said.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            released->store(true);
        });
        said.get_future().wait();
    }
    EXPECT_TRUE(released->load());
}

TEST(WorkerThread, ANewStartGoesAtOnceAndTheOwnersEndWaitsForEveryRoutine)
{
    // The second routine runs to its end while the first is still held.
    std::promise<void> gate;
    auto firstEnded = std::make_shared<std::atomic<bool>>(false);
    std::promise<void> secondEnded;
    {
        WorkerThread worker;
        worker.Start([held = gate.get_future().share(), firstEnded] {
            held.wait();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            firstEnded->store(true);
        });
        worker.Start([&secondEnded] { secondEnded.set_value(); });
        secondEnded.get_future().wait();
        gate.set_value();
    }
    EXPECT_TRUE(firstEnded->load());
}

TEST(WorkerThread, ARoutineThatNeverReturnsIsLeftBehind)
{
    // A routine parked for good (its run ended around it): the owner's end
    // gives up after the grace and the routine ends later on its own.
    auto release = std::make_shared<std::promise<void>>();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    {
        WorkerThread worker;
        worker.Start([gate = release->get_future().share(), ended] {
            gate.wait();
            ended->store(true);
        });
    }
    EXPECT_FALSE(ended->load());
    release->set_value();
    while (!ended->load())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

}  // namespace
}  // namespace pricorne
