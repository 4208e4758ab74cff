#pragma once
// The GUI thread and the workers beside it. Every operation a worker issues on
// a window or control runs on the GUI thread, in the order issued, and the
// worker goes on only once it has been applied (the semantics of a sent
// window message). Implementations keep that marshalling here, once; the
// subsystems never lock and never know which implementation they run on.

#include <functional>

namespace pricorne {

class GuiThread {
public:
    virtual ~GuiThread() = default;

    virtual bool IsGuiThread() const = 0;

    // Runs `operation` on the GUI thread and returns once it has run:
    // directly when called on the GUI thread.
    virtual void Invoke(const std::function<void()>& operation) = 0;

    // Starts a worker thread on `routine`. Nothing keeps or waits for it.
    virtual void StartWorker(std::function<void()> routine) = 0;

    // Runs `routine` on a worker thread of its own and returns once it has
    // ended. On the GUI thread, events keep being processed meanwhile (the
    // windows repaint, move and close, and the routine's own operations on
    // controls are applied), so a routine that waits on the network never
    // freezes the windows; elsewhere it simply runs `routine`. The worker
    // belongs to this call and never outlives it. Handlers that events may
    // reach meanwhile run nested in the caller: whatever must not be used
    // while the routine runs is to be disabled by the caller.
    virtual void RunAside(const std::function<void()>& routine) = 0;

    // Waits `milliseconds`: on the GUI thread while events keep being
    // processed, on a worker a plain sleep.
    virtual void Wait(int milliseconds) = 0;
};

}  // namespace pricorne
