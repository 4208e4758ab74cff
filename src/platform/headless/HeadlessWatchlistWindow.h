#pragma once
// The window "关注列表" without a screen: the rows it would show, and a driver
// that presses its buttons with a game selected, as a user does.

#include <string>
#include <vector>

#include "platform/GuiThread.h"
#include "platform/WatchlistWindow.h"

namespace pricorne {

class HeadlessWatchlistWindow : public WatchlistWindow {
public:
    explicit HeadlessWatchlistWindow(GuiThread& gui) : gui_(gui) { }

    void Show(const std::vector<WatchlistRow>& rows, WatchlistWindowEvents& events) override;
    void SetRows(const std::vector<WatchlistRow>& rows) override;
    bool IsShown() const override;

    std::vector<WatchlistRow> Rows() const;
    // Selects the row of `offerId` and presses button `button` (one of
    // Buttons()); false when the window is not shown, the game is not listed
    // or there is no such button.
    bool Press(const std::string& button, const std::string& offerId);
    // Closes the window with its close box.
    void Close();

private:
    GuiThread& gui_;
    bool shown_ = false;
    std::vector<WatchlistRow> rows_;
    WatchlistWindowEvents* events_ = nullptr;
};

}  // namespace pricorne
