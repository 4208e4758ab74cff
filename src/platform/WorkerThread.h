#pragma once
// Worker threads owned by the object that starts them, for work that calls
// back into its owner. The owner's end waits for every routine it started to
// return: a routine that has told its owner it is done may still be releasing
// its connections, and libcurl's and OpenSSL's per-thread state with them, so
// no thread outlives the object whose members it uses. Starting again never
// waits: the owner starts again once the previous routine has given its
// controls back, and that routine's last operations on the windows need the
// GUI thread the start runs on; it finishes beside the new one. One
// exception: a routine still running kParkedAfter after its owner's end is
// one that a run ended around (its operations on the windows never return
// once the run is over), and it is left to end with the process, as joining
// it would wait forever.

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace pricorne {

class WorkerThread {
public:
    // How long the owner's end waits for a routine to return.
    static constexpr std::chrono::seconds kParkedAfter{2};

    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `routine` on a thread of its own.
    void Start(std::function<void()> routine);

private:
    struct End;
    struct Run {
        std::thread thread;
        // Reached once the routine has returned; shared, as a thread left
        // behind may still reach it after this object is gone.
        std::shared_ptr<End> end;
    };

    // Joins the threads whose routines have returned.
    void JoinEnded();

    std::vector<Run> runs_;
};

}  // namespace pricorne
