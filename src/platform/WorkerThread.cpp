#include "platform/WorkerThread.h"

#include <utility>

namespace pricorne {

WorkerThread::~WorkerThread() { Release(); }

void WorkerThread::Start(std::function<void()> routine)
{
    Release();
    ended_ = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([routine = std::move(routine), ended = ended_] {
        routine();
        ended->store(true);
    });
}

void WorkerThread::Release()
{
    if (!thread_.joinable())
        return;
    if (ended_->load())
        thread_.join();
    else
        thread_.detach();
}

}  // namespace pricorne
