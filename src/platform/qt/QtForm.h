#pragma once
// The Form interface over a FormWindow: reads and writes its controls by
// form name through the GUI thread. Radio buttons with the same group box
// form one group; a drop-down list's text is its current item's text and
// setting its text changes nothing; an unknown name is ignored (reads give
// empty text, 0, false or -1), as on the headless platform.

#include "platform/Form.h"
#include "platform/GuiThread.h"

namespace pricorne {

class FormWindow;

class QtForm : public Form {
public:
    QtForm(GuiThread& gui, FormWindow& window) : gui_(gui), window_(window) { }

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

    FormWindow& Window() { return window_; }

private:
    GuiThread& gui_;
    FormWindow& window_;
};

}  // namespace pricorne
