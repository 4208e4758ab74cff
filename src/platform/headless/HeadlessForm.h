#pragma once
// An in-memory window built from a FormLayout: each control keeps its text,
// items and current item, checked state, colours, visibility and enabled
// state, starting from the layout's design-time values. Radio buttons with
// the same parent form one group, of which checking one unchecks the others.
// A drop-down list's text is its current item's text, and setting its text
// changes nothing; the window itself ("") has a caption but no colour. An
// unknown control
// name is a programming error: it asserts in a debug build and is ignored
// otherwise (reads give empty text, 0, false or -1). Every call goes through
// the GUI thread.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Form.h"
#include "platform/FormLayout.h"
#include "platform/GuiThread.h"

namespace pricorne {

class HeadlessForm : public Form {
public:
    HeadlessForm(GuiThread& gui, const FormLayout& layout);
    HeadlessForm(const HeadlessForm&) = delete;
    HeadlessForm& operator=(const HeadlessForm&) = delete;

    std::string Text(const std::string& control) const override;
    void SetText(const std::string& control, const std::string& text) override;
    Rgb TextColour(const std::string& control) const override;
    void SetTextColour(const std::string& control, Rgb colour) override;
    bool IsMarkedInvalid(const std::string& control) const override;
    void SetMarkedInvalid(const std::string& control, bool invalid) override;
    bool IsEnabled(const std::string& control) const override;
    void SetEnabled(const std::string& control, bool enabled) override;
    bool IsChecked(const std::string& control) const override;
    void SetChecked(const std::string& control, bool checked) override;
    int CurrentItem(const std::string& control) const override;
    void SetCurrentItem(const std::string& control, int index) override;
    std::string ItemText(const std::string& control, int index) const override;
    void SetAlwaysOnTop(bool onTop) override;
    void Close() override;

    // Runs on the GUI thread when the window is closed, before it is gone.
    void SetDestroyingHandler(std::function<void()> handler);

    // What a test or the command-line driver looks at.
    bool HasControl(const std::string& control) const;
    std::vector<std::string> Items(const std::string& control) const;
    // The index of the first item of a drop-down list whose text is `text`, or -1.
    int FindItem(const std::string& control, const std::string& text) const;
    // True when the control would take the user's input: it, the group box
    // holding it and the window are enabled.
    bool TakesInput(const std::string& control) const;
    bool IsAlwaysOnTop() const;
    bool IsClosed() const;

private:
    struct Control {
        const ControlLayout* layout;
        std::string text;
        int currentItem;
        bool checked;
        bool enabled = true;
        Rgb textColour;
        bool markedInvalid = false;
    };

    // The named control, or null after the debug assertion for an unknown name.
    Control* Find(const std::string& control);
    const Control* Find(const std::string& control) const;

    GuiThread& gui_;
    const FormLayout layout_;  // each control's layout points into it
    std::unordered_map<std::string, Control> controls_;
    std::string caption_;
    bool enabled_ = true;
    bool alwaysOnTop_ = false;
    bool closed_ = false;
    std::function<void()> destroying_;
};

}  // namespace pricorne
