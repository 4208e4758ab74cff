/*
 * Each run happens inside one call on the GUI thread, in a fixed order. A new HeadlessForm
 * replaces the last run's window, and the creation handler runs. The scripted region is chosen,
 * the scripted button is clicked, and the window is closed.
 */
#include "platform/headless/HeadlessChooserHost.h"

#include "platform/ControlNames.h"
#include "platform/GuiCall.h"

namespace pricorne {

void HeadlessChooserHost::SetScript(const ChooserScript& script)
{
    RunOnGui(gui_, [&] { script_ = script; });
}

void HeadlessChooserHost::RunChooser(ChooserEvents& events)
{
    RunOnGui(gui_, [&] {
        ++runs_;
        window_ = std::make_unique<HeadlessForm>(gui_, layout_);
        HeadlessForm& window = *window_;
        // Set before OnChooserCreated, so any close, even one made from a button's handler,
        // reaches the destroying handler.
        window.SetDestroyingHandler([&events, &window] { events.OnChooserDestroying(window); });
        events.OnChooserCreated(window);

        if (!script_.region.empty()) {
            const int item = window.FindItem(chooser::kRegionBox, script_.region);
            // A region text not among the box's items leaves the box as it is.
            if (item >= 0)
                window.SetCurrentItem(chooser::kRegionBox, item);
        }
        switch (script_.ending) {
        case ChooserScript::Ending::TraditionalChineseButton:
            // A disabled button, or a window a handler already closed, gets no click, as on
            // screen.
            if (window.TakesInput(chooser::kTraditionalChineseButton))
                events.OnTraditionalChineseClicked(window);
            break;
        case ChooserScript::Ending::EnglishButton:
            if (window.TakesInput(chooser::kEnglishButton))
                events.OnEnglishClicked(window);
            break;
        case ChooserScript::Ending::CloseBox:
            break;
        }
        // Does nothing when a button's handler has already closed the window.
        window.Close();
    });
}

}  // namespace pricorne
