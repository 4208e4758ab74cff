#pragma once
// Message boxes, the text input box, the popup menu, the save-file question
// and the price history window. A box blocks only the thread that shows it,
// until the user closes it.

#include <string>
#include <vector>

#include "platform/PriceHistoryView.h"

namespace pricorne {

enum class MessageIcon { None, Information, Error };

class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A box with an OK button.
    virtual void ShowMessage(
        const std::string& title, const std::string& text, MessageIcon icon = MessageIcon::None) = 0;

    // A message about a web address that could not be opened: `text`, then
    // the address in a field the user can select and copy it from, and an
    // OK button.
    virtual void ShowAddress(const std::string& title, const std::string& text, const std::string& address) = 0;

    // Asks for one line of text, the box starting with `answer`; false when
    // the user cancels, and then `answer` is left as it was.
    virtual bool AskText(const std::string& title, const std::string& prompt, std::string& answer) = 0;

    // Shows a popup menu at the mouse position; the index of the chosen item,
    // or -1 when the menu is dismissed. A "-" item is a separator.
    virtual int PopupMenu(const std::vector<std::string>& items) = 0;

    // Asks where to save a file, suggesting `suggestedName`; false when the
    // user cancels, and then `path` is left as it was. The path is in the
    // file system's own encoding, not program text.
    virtual bool AskSavePath(const std::string& title, const std::string& suggestedName, std::string& path) = 0;

    // Shows a price history window beside the main window, without waiting
    // for it to be closed.
    virtual void ShowPriceHistory(const PriceHistoryView& view) = 0;
};

}  // namespace pricorne
