/*
 * Runs the headless event loop. Workers hand operations to the GUI thread through a queue in the
 * shared State, and the GUI thread runs them one at a time in Pump, RunAside or RunPendingTasks,
 * holding the State's mutex except while a task runs. Invoke blocks its worker on the ran
 * condition until its task is marked done. Once EndRun sets runEnded, Pump throws RunEndedSignal,
 * which AsEntryPoint passes through inner entry points and stops at the outermost one, so the GUI
 * thread unwinds out of nested handlers.
 */
#include "platform/headless/HeadlessGuiThread.h"

#include <algorithm>
#include <condition_variable>

namespace pricorne {

struct HeadlessGuiThread::State {
    // A posted operation; it lives on the stack of the worker waiting for it.
    struct Task {
        // Points at the worker's function, which stays valid because the worker blocks in Invoke
        // until done is set.
        const std::function<void()>* operation;
        bool done = false;
        Task* next = nullptr;
    };

    // Tasks in the order posted, linked through the tasks themselves, so
    // posting allocates nothing.
    void Push(Task* task)
    {
        (last ? last->next : first) = task;
        last = task;
        ++count;
    }
    Task* Pop()
    {
        // Callers only pop while count is above zero, since first is dereferenced here.
        Task* task = first;
        first = task->next;
        // Taking the last task empties the queue, so last must be cleared too, or the next Push
        // would link after a popped task.
        if (!first)
            last = nullptr;
        --count;
        return task;
    }

    std::mutex mutex;
    std::condition_variable posted;  // a task was posted, or the loop must stop
    std::condition_variable ran;  // a task has run
    Task* first = nullptr;
    Task* last = nullptr;
    int count = 0;
    // quitRequested is cleared each time Run returns normally; runEnded is never cleared.
    bool quitRequested = false;
    bool runEnded = false;
    int exitCode = 0;
};

HeadlessGuiThread::HeadlessGuiThread() : guiThread_(std::this_thread::get_id()), state_(std::make_shared<State>()) { }

HeadlessGuiThread::~HeadlessGuiThread() = default;

bool HeadlessGuiThread::IsGuiThread() const { return std::this_thread::get_id() == guiThread_; }

void HeadlessGuiThread::Invoke(const std::function<void()>& operation)
{
    if (IsGuiThread()) {
        operation();
        return;
    }
    // Only the shared state is touched once the task has run: the GUI
    // thread may destroy this object as soon as it has.
    const std::shared_ptr<State> state = state_;
    // The task lives on this worker's stack, which stays in place because the worker waits below
    // until done is set.
    State::Task task{&operation};
    std::unique_lock lock(state->mutex);
    // After the run has ended the task is never posted, so done never becomes true and the worker
    // waits here for good; this is how a late Invoke parks.
    if (!state->runEnded) {
        state->Push(&task);
        state->posted.notify_one();
    }
    state->ran.wait(lock, [&task] { return task.done; });
}

void HeadlessGuiThread::StartWorker(std::function<void()> routine) { std::thread(std::move(routine)).detach(); }

void HeadlessGuiThread::RunAside(const std::function<void()>& routine)
{
    if (!IsGuiThread()) {
        routine();
        return;
    }
    // The worker sets finished under the State's mutex and notifies posted, so the loop below
    // wakes even when no task arrives.
    bool finished = false;  // guarded by the state's mutex
    std::thread worker([&routine, &finished, state = state_] {
        routine();
        const std::lock_guard lock(state->mutex);
        finished = true;
        state->posted.notify_all();
    });
    {
        std::unique_lock lock(state_->mutex);
        while (!finished) {
            // While the routine runs, the GUI thread keeps running posted tasks, so a routine that
            // Invokes into it does not deadlock; once the run has ended it only waits.
            if (state_->count > 0 && !state_->runEnded)
                RunFirstTask(lock);
            else
                state_->posted.wait(lock);
        }
    }
    // The join comes before the throw, so the routine is finished before this frame, which it
    // references, unwinds.
    worker.join();
    if (RunEnded())
        throw RunEndedSignal{};
}

void HeadlessGuiThread::Wait(int milliseconds)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(milliseconds, 0));
    if (!IsGuiThread()) {
        std::this_thread::sleep_until(deadline);
        return;
    }
    std::unique_lock lock(state_->mutex);
    // With no done test and no quit stop, tasks run until the deadline; a quit request does not
    // cut a Wait short.
    Pump(lock, nullptr, false, &deadline);
}

bool HeadlessGuiThread::Pump(std::unique_lock<std::mutex>& lock, const std::function<bool()>* done, bool stopOnQuit,
    const Clock::time_point* deadline)
{
    // done is tested on entry and then again only after a task has run, not after every wakeup.
    bool testDone = done != nullptr;
    for (;;) {
        if (state_->runEnded)
            throw RunEndedSignal{};
        if (stopOnQuit && state_->quitRequested)
            return false;
        if (testDone) {
            // done runs with the lock released, because it may call queries such as
            // PostedTaskCount that take the same mutex.
            lock.unlock();
            const bool held = (*done)();
            lock.lock();
            if (held)
                return true;
            testDone = false;
            continue;
        }
        if (state_->count > 0) {
            RunFirstTask(lock);
            // The deadline is checked after each task, so a long queue is cut off at the deadline
            // even while tasks remain.
            if (deadline && Clock::now() >= *deadline)
                return false;
            testDone = done != nullptr;
            continue;
        }
        // On a timeout this returns false only when no task is waiting; a task posted right at the
        // deadline still runs first.
        if (!deadline)
            state_->posted.wait(lock);
        else if (state_->posted.wait_until(lock, *deadline) == std::cv_status::timeout && state_->count == 0)
            return false;
    }
}

void HeadlessGuiThread::RunFirstTask(std::unique_lock<std::mutex>& lock)
{
    State::Task* task = state_->Pop();
    // The operation runs unlocked so it can post, query or request a quit. done is set only after
    // relocking, and the worker may destroy the Task as soon as it sees it.
    lock.unlock();
    (*task->operation)();
    lock.lock();
    task->done = true;
    state_->ran.notify_all();
}

template <typename Body> bool HeadlessGuiThread::AsEntryPoint(Body&& body)
{
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(entryDepth_);
    try {
        return body();
    } catch (const RunEndedSignal&) {
        // With a RunUntil nested inside a handler run by RunStep, the depth is 2 and the signal is
        // rethrown; the outer RunStep, at depth 1, returns false.
        if (entryDepth_ > 1)
            throw;
        return false;
    }
}

int HeadlessGuiThread::Run()
{
    AsEntryPoint([this] {
        std::unique_lock lock(state_->mutex);
        Pump(lock, nullptr, true, nullptr);
        // Clearing the quit request lets Run be entered again; this line is skipped when the run
        // ends.
        state_->quitRequested = false;
        return true;
    });
    return ExitCode();
}

bool HeadlessGuiThread::RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    return AsEntryPoint([&] {
        std::unique_lock lock(state_->mutex);
        // A negative timeout passes no deadline, so the wait has no limit.
        return Pump(lock, &done, true, timeoutMs >= 0 ? &deadline : nullptr);
    });
}

bool HeadlessGuiThread::RunStep(const std::function<void()>& step)
{
    if (RunEnded())
        return true;
    AsEntryPoint([&step] {
        step();
        return true;
    });
    return RunEnded();
}

void HeadlessGuiThread::RunPendingTasks()
{
    std::unique_lock lock(state_->mutex);
    // n caps the loop at the tasks present on entry, so tasks posted while these run wait for a
    // later pump.
    for (int n = state_->count; n > 0 && !state_->runEnded && state_->count > 0; --n)
        RunFirstTask(lock);
}

void HeadlessGuiThread::RequestQuit(int code)
{
    std::lock_guard lock(state_->mutex);
    // Once the run has ended, a quit request neither changes the exit code nor wakes anyone.
    if (state_->runEnded)
        return;
    state_->quitRequested = true;
    state_->exitCode = code;
    state_->posted.notify_all();
}

void HeadlessGuiThread::EndRun(int code)
{
    // Nothing of this object is touched once the GUI thread can see the end:
    // it may destroy the object at once.
    const bool onGuiThread = IsGuiThread();
    const std::shared_ptr<State> state = state_;
    {
        std::lock_guard lock(state->mutex);
        // Only the first EndRun sets the code; later calls keep it but still wake the loop.
        if (!state->runEnded) {
            state->runEnded = true;
            state->exitCode = code;
        }
        state->posted.notify_all();
    }
    if (onGuiThread)
        throw RunEndedSignal{};
    ParkForever();
}

int HeadlessGuiThread::PostedTaskCount() const
{
    std::lock_guard lock(state_->mutex);
    return state_->count;
}

bool HeadlessGuiThread::RunEnded() const
{
    std::lock_guard lock(state_->mutex);
    return state_->runEnded;
}

int HeadlessGuiThread::ExitCode() const
{
    std::lock_guard lock(state_->mutex);
    return state_->exitCode;
}

void HeadlessGuiThread::ParkForever()
{
    // Never destroyed, so a parked worker outlives every other object.
    static std::mutex* const mutex = new std::mutex;
    static std::condition_variable* const parked = new std::condition_variable;
    std::unique_lock lock(*mutex);
    // The predicate never holds, so spurious wakeups go straight back to waiting.
    parked->wait(lock, [] { return false; });
    __builtin_unreachable();
}

}  // namespace pricorne
