#pragma once
// Message boxes, the text input box, the popup menu and the save-file
// question as Qt dialogs over the active window, and the price history
// window beside it. Each is shown by the GUI thread; a worker that asks for
// one waits until the user has closed it.

#include "platform/Dialogs.h"
#include "platform/GuiThread.h"

namespace pricorne {

class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(GuiThread& gui) : gui_(gui) { }

    void ShowMessage(const std::string& title, const std::string& text, MessageIcon icon) override;
    void ShowAddress(const std::string& title, const std::string& text, const std::string& address) override;
    bool AskText(const std::string& title, const std::string& prompt, std::string& answer) override;
    int PopupMenu(const std::vector<std::string>& items) override;
    bool AskSavePath(const std::string& title, const std::string& suggestedName, std::string& path) override;
    void ShowPriceHistory(const PriceHistoryView& view) override;

private:
    GuiThread& gui_;
};

}  // namespace pricorne
