#pragma once
// Runs an operation of a control on the GUI thread: directly on it, through
// the GUI thread's Invoke from a worker. Every platform implementation
// marshals its controls' operations through these two. The operation is
// handed over by reference, so a call allocates nothing of its own.

#include <functional>
#include <type_traits>

#include "platform/GuiThread.h"

namespace pricorne {

template <typename Operation> void RunOnGui(GuiThread& gui, Operation&& operation)
{
    if (gui.IsGuiThread()) {
        operation();
        return;
    }
    gui.Invoke(std::function<void()>(std::ref(operation)));
}

// The value `read()` gives, read on the GUI thread.
template <typename Read> auto ReadOnGui(GuiThread& gui, Read&& read)
{
    if (gui.IsGuiThread())
        return read();
    std::decay_t<decltype(read())> value{};
    auto assign = [&value, &read] { value = read(); };
    gui.Invoke(std::function<void()>(std::ref(assign)));
    return value;
}

}  // namespace pricorne
