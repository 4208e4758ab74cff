#pragma once
// Shows the region and language chooser ("RegionLanguageWindow") as a
// modal window: a fresh window from the chooser's layout per run, its
// creation handler, its two buttons wired to their handlers, and a local
// event loop until the window has been closed, by a button's handler or by
// its close box; however it closes, the destroying handler runs. With
// window settings, it opens on the region and language chosen last time
// (the region preselected, the language's button the default one) and keeps
// the new choice.

#include "platform/FormLayout.h"
#include "platform/GuiThread.h"
#include "platform/Platform.h"

namespace pricorne {

class WindowSettings;

class QtChooserHost : public ChooserHost {
public:
    static constexpr const char* kWindowName = "RegionLanguageWindow";

    // `settings` may be null: nothing is remembered.
    QtChooserHost(GuiThread& gui, const FormLayout& layout, WindowSettings* settings = nullptr)
        : gui_(gui),
          layout_(layout),
          settings_(settings)
    { }

    void RunChooser(ChooserEvents& events) override;

private:
    GuiThread& gui_;
    const FormLayout layout_;
    WindowSettings* settings_;
};

}  // namespace pricorne
