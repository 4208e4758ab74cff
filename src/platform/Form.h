#pragma once
// A window and its controls, addressed by their form names (GBK text such as
// "编辑框1", "分组框2" or "price"); the empty name stands for the window
// itself, whose text is its caption. Safe to call from any thread: each call
// goes through the GUI thread and returns once applied.

#include <cstdint>
#include <string>

namespace pricorne {

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;
constexpr Rgb MakeRgb(int r, int g, int b)
{
    return (static_cast<Rgb>(r & 0xFF) << 16) | (static_cast<Rgb>(g & 0xFF) << 8) | static_cast<Rgb>(b & 0xFF);
}

class Form {
public:
    virtual ~Form() = default;

    // Caption or text of a control; the window's caption for "".
    virtual std::string Text(const std::string& control) const = 0;
    virtual void SetText(const std::string& control, const std::string& text) = 0;

    virtual Rgb TextColour(const std::string& control) const = 0;
    virtual void SetTextColour(const std::string& control, Rgb colour) = 0;

    // A control marked as holding input that cannot be used (a rate box
    // whose text is no rate), until the mark is taken away.
    virtual bool IsMarkedInvalid(const std::string& control) const = 0;
    virtual void SetMarkedInvalid(const std::string& control, bool invalid) = 0;

    // A disabled window ("") takes no input in any of its controls.
    virtual bool IsEnabled(const std::string& control) const = 0;
    virtual void SetEnabled(const std::string& control, bool enabled) = 0;

    // Radio buttons: checking one unchecks the others of its group.
    virtual bool IsChecked(const std::string& control) const = 0;
    virtual void SetChecked(const std::string& control, bool checked) = 0;

    // Drop-down lists: the current item's index (-1 for none) and item texts.
    virtual int CurrentItem(const std::string& control) const = 0;
    virtual void SetCurrentItem(const std::string& control, int index) = 0;
    virtual std::string ItemText(const std::string& control, int index) const = 0;

    virtual void SetAlwaysOnTop(bool onTop) = 0;

    // Destroys the window; its about-to-be-destroyed handler runs first.
    virtual void Close() = 0;
};

}  // namespace pricorne
