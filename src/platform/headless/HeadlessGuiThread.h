#pragma once
// The headless GUI thread: the thread that constructs it is the GUI thread,
// and it runs the tasks that workers post through Invoke, one at a time, in
// the order posted, while it is in Run, RunUntil, Wait or RunPendingTasks.
// A worker's Invoke blocks until its task has run.
//
// Ending a run. EndRun(code), behind Desktop::Exit, asks the loop to stop with
// `code` and never returns: a worker calling it parks for good (the process
// ends around it, as threads nobody waits for do); on the GUI thread it throws
// a private unwinding signal that the loop entry points (Run, RunUntil,
// RunStep) catch, so the GUI thread comes back out of whatever handler called
// it. Everything the GUI thread runs for the program must therefore go
// through one of those entry points, and the program's handlers must not
// swallow exceptions they do not know. Once a run has ended no task runs
// again; workers that Invoke afterwards park. A process whose workers may
// still be inside the platform ends without destroying it.

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/GuiThread.h"

namespace pricorne {

class HeadlessGuiThread : public GuiThread {
public:
    HeadlessGuiThread();
    ~HeadlessGuiThread() override;
    HeadlessGuiThread(const HeadlessGuiThread&) = delete;
    HeadlessGuiThread& operator=(const HeadlessGuiThread&) = delete;

    bool IsGuiThread() const override;
    void Invoke(const std::function<void()>& operation) override;
    void StartWorker(std::function<void()> routine) override;
    // On the GUI thread the posted tasks run while the routine does. When
    // the run ends meanwhile, no task runs any more; the call still waits
    // for the routine (which must then not call into the GUI thread) and
    // ends the handler that called it as EndRun does.
    void RunAside(const std::function<void()>& routine) override;
    void Wait(int milliseconds) override;

    // GUI thread: runs posted tasks until the run ends (EndRun) or a quit is
    // requested; returns the exit code.
    int Run();
    // GUI thread: runs posted tasks until `done()` holds (tested before
    // waiting and after each task), the run ends, a quit is requested or,
    // with a timeout of 0 or more, `timeoutMs` have passed. True when
    // `done()` held.
    bool RunUntil(const std::function<bool()>& done, int timeoutMs = -1);
    // GUI thread: runs `step` unless the run has ended; true when the run
    // ended (before or within it).
    bool RunStep(const std::function<void()>& step);
    // GUI thread: runs the tasks posted so far, without waiting for more.
    void RunPendingTasks();

    // Any thread: makes Run return `code` once the task in hand is done; the
    // run itself goes on and Run may be entered again.
    void RequestQuit(int code);
    // Any thread: ends the run with `code`; see the class comment.
    [[noreturn]] void EndRun(int code);

    // Tasks posted by workers and not yet taken by the GUI thread.
    int PostedTaskCount() const;

    bool RunEnded() const;
    // The code of EndRun, or of the last quit request; 0 before either.
    int ExitCode() const;

private:
    struct State;
    struct RunEndedSignal { };
    using Clock = std::chrono::steady_clock;

    // Runs posted tasks; the lock is held on entry and on return. Returns
    // true when `done` (if given) held, false when a quit was requested
    // (with `stopOnQuit`) or the deadline (if given) passed. Throws
    // RunEndedSignal once the run has ended.
    bool Pump(std::unique_lock<std::mutex>& lock, const std::function<bool()>* done, bool stopOnQuit,
        const Clock::time_point* deadline);
    // Takes the first posted task, runs it with the lock released and tells
    // its worker that it has run.
    void RunFirstTask(std::unique_lock<std::mutex>& lock);
    // Runs `body` as an entry point of the loop: the outermost entry point
    // catches the end of the run, inner ones pass it on.
    template <typename Body> bool AsEntryPoint(Body&& body);
    [[noreturn]] static void ParkForever();

    const std::thread::id guiThread_;
    // Shared with the workers waiting in Invoke, which keep it alive until
    // they are done with it, even past this object's destruction.
    std::shared_ptr<State> state_;
    int entryDepth_ = 0;  // GUI thread only
};

}  // namespace pricorne
