/*
 * Keeps a window's state in memory. The layout gives each control its kind, items, parent and
 * starting values, and controls_ holds the changing ones by name. Every getter and setter runs on
 * the GUI thread through ReadOnGui or RunOnGui. An empty control name stands for the window
 * itself, for its caption and enabled state. Close runs the destroying handler once and leaves the
 * state readable.
 */
#include "platform/headless/HeadlessForm.h"

#include <cassert>

#include "platform/GuiCall.h"

namespace pricorne {

HeadlessForm::HeadlessForm(GuiThread& gui, const FormLayout& layout)
    : gui_(gui),
      layout_(layout),
      caption_(layout.caption)
{
    // Each Control points into layout_, the form's own copy, so the pointers live as long as the
    // form; every control starts enabled.
    for (const ControlLayout& control : layout_.controls)
        controls_.emplace(control.name,
            Control{&control, control.text, control.currentItem, control.checked, true, control.textColour});
}

HeadlessForm::Control* HeadlessForm::Find(const std::string& control)
{
    const auto found = controls_.find(control);
    // An unknown name asserts in debug builds; without asserts it yields null, which every caller
    // treats as no control.
    assert(found != controls_.end() && "unknown control name");
    return found == controls_.end() ? nullptr : &found->second;
}

const HeadlessForm::Control* HeadlessForm::Find(const std::string& control) const
{
    // Shares the lookup of the non-const Find and only reads through the result.
    return const_cast<HeadlessForm*>(this)->Find(control);
}

std::string HeadlessForm::Text(const std::string& control) const
{
    return ReadOnGui(gui_, [&]() -> std::string {
        if (control.empty())
            return caption_;
        const Control* c = Find(control);
        if (!c)
            return {};
        // A drop-down's text is its chosen item's text, empty when nothing is chosen (-1).
        if (c->layout->kind == ControlKind::DropDown)
            return c->currentItem >= 0 ? c->layout->items[static_cast<std::size_t>(c->currentItem)] : std::string();
        return c->text;
    });
}

void HeadlessForm::SetText(const std::string& control, const std::string& text)
{
    RunOnGui(gui_, [&] {
        if (control.empty()) {
            caption_ = text;
        } else if (Control* c = Find(control); c && c->layout->kind != ControlKind::DropDown) {
            c->text = text;
        }
    });
}

Rgb HeadlessForm::TextColour(const std::string& control) const
{
    return ReadOnGui(gui_, [&]() -> Rgb {
        const Control* c = control.empty() ? nullptr : Find(control);
        // The window itself and unknown names read as black.
        return c ? c->textColour : MakeRgb(0, 0, 0);
    });
}

void HeadlessForm::SetTextColour(const std::string& control, Rgb colour)
{
    RunOnGui(gui_, [&] {
        if (Control* c = control.empty() ? nullptr : Find(control))
            c->textColour = colour;
    });
}

bool HeadlessForm::IsMarkedInvalid(const std::string& control) const
{
    return ReadOnGui(gui_, [&] {
        const Control* c = control.empty() ? nullptr : Find(control);
        return c && c->markedInvalid;
    });
}

void HeadlessForm::SetMarkedInvalid(const std::string& control, bool invalid)
{
    RunOnGui(gui_, [&] {
        if (Control* c = control.empty() ? nullptr : Find(control))
            c->markedInvalid = invalid;
    });
}

bool HeadlessForm::IsEnabled(const std::string& control) const
{
    return ReadOnGui(gui_, [&] {
        if (control.empty())
            return enabled_;
        const Control* c = Find(control);
        return c && c->enabled;
    });
}

void HeadlessForm::SetEnabled(const std::string& control, bool enabled)
{
    RunOnGui(gui_, [&] {
        if (control.empty())
            enabled_ = enabled;
        else if (Control* c = Find(control))
            c->enabled = enabled;
    });
}

bool HeadlessForm::IsChecked(const std::string& control) const
{
    return ReadOnGui(gui_, [&] {
        const Control* c = Find(control);
        return c && c->checked;
    });
}

void HeadlessForm::SetChecked(const std::string& control, bool checked)
{
    RunOnGui(gui_, [&] {
        Control* c = Find(control);
        if (!c)
            return;
        // Checking a radio first unchecks every radio with the same parent, itself included: with
        // A and B under one parent, checking B leaves A false and B true. Unchecking touches only
        // this control.
        if (checked && c->layout->kind == ControlKind::Radio) {
            for (auto& [name, other] : controls_)
                if (other.layout->kind == ControlKind::Radio && other.layout->parent == c->layout->parent)
                    other.checked = false;
        }
        c->checked = checked;
    });
}

int HeadlessForm::CurrentItem(const std::string& control) const
{
    return ReadOnGui(gui_, [&] {
        const Control* c = Find(control);
        return c ? c->currentItem : -1;
    });
}

// With three items, index 2 stays 2, while 3 or -5 becomes -1.
void HeadlessForm::SetCurrentItem(const std::string& control, int index)
{
    RunOnGui(gui_, [&] {
        // Like a drop-down list, an index outside the items clears the choice.
        if (Control* c = Find(control))
            c->currentItem = index >= 0 && index < static_cast<int>(c->layout->items.size()) ? index : -1;
    });
}

std::string HeadlessForm::ItemText(const std::string& control, int index) const
{
    return ReadOnGui(gui_, [&]() -> std::string {
        const Control* c = Find(control);
        // Unknown controls and indexes outside the items give empty text.
        if (!c || index < 0 || index >= static_cast<int>(c->layout->items.size()))
            return {};
        return c->layout->items[static_cast<std::size_t>(index)];
    });
}

void HeadlessForm::SetAlwaysOnTop(bool onTop)
{
    RunOnGui(gui_, [&] { alwaysOnTop_ = onTop; });
}

void HeadlessForm::Close()
{
    RunOnGui(gui_, [&] {
        if (closed_)
            return;
        // Marked first, so that closing again from the handler does nothing;
        // the controls stay readable while the handler runs.
        closed_ = true;
        if (destroying_)
            destroying_();
    });
}

void HeadlessForm::SetDestroyingHandler(std::function<void()> handler)
{
    RunOnGui(gui_, [&] { destroying_ = std::move(handler); });
}

bool HeadlessForm::HasControl(const std::string& control) const
{
    // Looks up without Find, so an unknown name gives false instead of asserting.
    return ReadOnGui(gui_, [&] { return controls_.count(control) != 0; });
}

std::vector<std::string> HeadlessForm::Items(const std::string& control) const
{
    return ReadOnGui(gui_, [&] {
        const Control* c = Find(control);
        return c ? c->layout->items : std::vector<std::string>();
    });
}

int HeadlessForm::FindItem(const std::string& control, const std::string& text) const
{
    return ReadOnGui(gui_, [&] {
        const Control* c = Find(control);
        // The first exact match wins, so duplicate texts give the lowest index; no match or an
        // unknown control gives -1.
        for (std::size_t i = 0; c && i < c->layout->items.size(); ++i)
            if (c->layout->items[i] == text)
                return static_cast<int>(i);
        return -1;
    });
}

bool HeadlessForm::TakesInput(const std::string& control) const
{
    return ReadOnGui(gui_, [&] {
        const Control* c = Find(control);
        // A control takes input only while the window is open and enabled and the control itself
        // is enabled.
        if (!c || closed_ || !enabled_ || !c->enabled)
            return false;
        // Only the direct parent is checked; a parent name not among the controls counts as
        // enabled.
        const auto parent = controls_.find(c->layout->parent);
        return parent == controls_.end() || parent->second.enabled;
    });
}

bool HeadlessForm::IsAlwaysOnTop() const
{
    return ReadOnGui(gui_, [&] { return alwaysOnTop_; });
}

bool HeadlessForm::IsClosed() const
{
    return ReadOnGui(gui_, [&] { return closed_; });
}

}  // namespace pricorne
