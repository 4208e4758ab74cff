#pragma once
// Runs the region and language chooser without a screen. Each run builds a
// fresh window from the chooser's layout, runs its creation handler and then
// follows the script: it sets the region box to the item with the scripted
// text (or leaves it) and closes the window by one of its two buttons or by
// the close box. A window still open after its button's handler is closed by
// the close box, as the user would. However it closes, the chooser's
// destroying handler runs.

#include <memory>
#include <string>

#include "platform/FormLayout.h"
#include "platform/GuiThread.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessForm.h"

namespace pricorne {

struct ChooserScript {
    enum class Ending { TraditionalChineseButton, EnglishButton, CloseBox };
    // The text of the region item to choose; empty leaves the region box as it is.
    std::string region;
    Ending ending = Ending::TraditionalChineseButton;
};

class HeadlessChooserHost : public ChooserHost {
public:
    HeadlessChooserHost(GuiThread& gui, const FormLayout& layout) : gui_(gui), layout_(layout) { }

    void RunChooser(ChooserEvents& events) override;

    // The script of the next runs; by default the first button is clicked
    // with the region box left as it is.
    void SetScript(const ChooserScript& script);

    // On the GUI thread: the window of the last run, kept for inspection
    // (null before the first), and the number of runs.
    const HeadlessForm* LastWindow() const { return window_.get(); }
    int RunCount() const { return runs_; }

private:
    GuiThread& gui_;
    const FormLayout layout_;
    ChooserScript script_;
    std::unique_ptr<HeadlessForm> window_;
    int runs_ = 0;
};

}  // namespace pricorne
