/*
 * Each Start launches a thread whose routine, once returned, marks a shared End and wakes any
 * waiter. Start first joins the threads already marked. The destructor waits for the rest, up to
 * kParkedAfter in all.
 */
#include "platform/WorkerThread.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace pricorne {

struct WorkerThread::End {
    std::mutex mutex;
    std::condition_variable reachedChanged;
    bool reached = false;

    bool Reached()
    {
        const std::lock_guard lock(mutex);
        return reached;
    }
};

WorkerThread::~WorkerThread()
{
    // One deadline for all runs, so the whole wait is at most kParkedAfter however many threads
    // are still running.
    const auto deadline = std::chrono::steady_clock::now() + kParkedAfter;
    for (Run& run : runs_) {
        bool ended = false;
        {
            std::unique_lock lock(run.end->mutex);
            ended = run.end->reachedChanged.wait_until(lock, deadline, [&] { return run.end->reached; });
        }
        if (ended)
            run.thread.join();
        else
            run.thread.detach();
    }
}

void WorkerThread::Start(std::function<void()> routine)
{
    JoinEnded();
    auto end = std::make_shared<End>();
    // The lambda holds its own share of End, so a detached thread can still mark it after this
    // object is gone.
    std::thread thread([routine = std::move(routine), end] {
        routine();
        {
            const std::lock_guard lock(end->mutex);
            end->reached = true;
        }
        end->reachedChanged.notify_all();
    });
    runs_.push_back({std::move(thread), std::move(end)});
}

void WorkerThread::JoinEnded()
{
    // Moves the runs still going to the front; those whose routine has returned are joined, which
    // does not block for long, then erased.
    const auto ended = std::partition(runs_.begin(), runs_.end(), [](Run& run) { return !run.end->Reached(); });
    for (auto run = ended; run != runs_.end(); ++run)
        run->thread.join();
    runs_.erase(ended, runs_.end());
}

}  // namespace pricorne
