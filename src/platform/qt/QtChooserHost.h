#pragma once
// Shows the region and language chooser ("RegionLanguageWindow") as a
// modal window: a fresh window from the chooser's layout per run, its
// creation handler, its two buttons wired to their handlers, and a local
// event loop until the window has been closed, by a button's handler or by
// its close box; however it closes, the destroying handler runs.

#include "platform/FormLayout.h"
#include "platform/GuiThread.h"
#include "platform/Platform.h"

namespace pricorne {

class QtChooserHost : public ChooserHost {
public:
    static constexpr const char* kWindowName = "RegionLanguageWindow";

    QtChooserHost(GuiThread& gui, const FormLayout& layout) : gui_(gui), layout_(layout) {}

    void RunChooser(ChooserEvents& events) override;

private:
    GuiThread& gui_;
    const FormLayout layout_;
};

}  // namespace pricorne
