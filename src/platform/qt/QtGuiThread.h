#pragma once
// The GUI thread of a Qt program: the thread that runs the QApplication's
// event loop. A worker's operation is queued to it and the worker blocks
// until it has run (a blocking queued call); on the GUI thread an operation
// runs directly. Workers are detached std::threads that nothing waits for;
// a wait on the GUI thread runs a local event loop, so the windows keep
// painting and the workers' operations keep being applied.

#include <QObject>

#include <functional>

#include "platform/GuiThread.h"

namespace pricorne {

class QtGuiThread : public GuiThread {
public:
    // Must be constructed on the GUI thread, after the QApplication.
    QtGuiThread();
    QtGuiThread(const QtGuiThread&) = delete;
    QtGuiThread& operator=(const QtGuiThread&) = delete;

    bool IsGuiThread() const override;
    void Invoke(const std::function<void()>& operation) override;
    void StartWorker(std::function<void()> routine) override;
    void RunAside(const std::function<void()>& routine) override;
    void Wait(int milliseconds) override;

private:
    // Lives on the GUI thread: queued operations are delivered to it.
    QObject receiver_;
};

}  // namespace pricorne
