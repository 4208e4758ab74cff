#include "platform/qt/QtGuiThread.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <thread>

namespace pricorne {

QtGuiThread::QtGuiThread() = default;

bool QtGuiThread::IsGuiThread() const { return QThread::currentThread() == receiver_.thread(); }

void QtGuiThread::Invoke(const std::function<void()>& operation)
{
    if (IsGuiThread()) {
        operation();
        return;
    }
    QMetaObject::invokeMethod(
        &receiver_, [&operation] { operation(); }, Qt::BlockingQueuedConnection);
}

void QtGuiThread::StartWorker(std::function<void()> routine) { std::thread(std::move(routine)).detach(); }

void QtGuiThread::RunAside(const std::function<void()>& routine)
{
    if (!IsGuiThread()) {
        routine();
        return;
    }
    // The loop runs until the worker's queued quit reaches it; a quit queued
    // before exec starts is delivered inside exec, so it is never lost.
    QEventLoop loop;
    std::thread worker([&routine, &loop] {
        routine();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
}

void QtGuiThread::Wait(int milliseconds)
{
    if (!IsGuiThread()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(milliseconds < 0 ? 0 : milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace pricorne
