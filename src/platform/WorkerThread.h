#pragma once
// A worker thread owned by the object that starts it, for work that calls
// back into its owner. Starting again waits for the previous routine's
// thread to be gone, and so does the owner's end: the thread never outlives
// the object whose members it uses, and whatever the thread held (libcurl's
// and OpenSSL's per-thread state among it) is released before the owner is.
// One exception: a routine still running when its owner goes is one that a
// run ended around (its operations on the windows never return once the
// run is over), and it is left to end with the process, as joining it would
// wait forever.

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace pricorne {

class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread();
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs `routine` on a thread of its own, once the previous one is gone.
    void Start(std::function<void()> routine);

private:
    void Release();

    std::thread thread_;
    // Set by the thread once its routine has returned; shared, as a thread
    // left behind may still set it after this object is gone.
    std::shared_ptr<std::atomic<bool>> ended_;
};

}  // namespace pricorne
