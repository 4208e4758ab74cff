/*
 * Keeps the watchlist window's rows, shown state and events object on the GUI thread and turns
 * button presses into calls on the events. Show replaces both the rows and the events, SetRows
 * takes effect only while the window is shown, and Close hides the window but keeps its rows and
 * events.
 */
#include "platform/headless/HeadlessWatchlistWindow.h"

#include "platform/GuiCall.h"

#include <algorithm>

namespace pricorne {

void HeadlessWatchlistWindow::Show(const std::vector<WatchlistRow>& rows, WatchlistWindowEvents& events)
{
    RunOnGui(gui_, [&] {
        events_ = &events;
        rows_ = rows;
        shown_ = true;
    });
}

void HeadlessWatchlistWindow::SetRows(const std::vector<WatchlistRow>& rows)
{
    RunOnGui(gui_, [&] {
        // Rows set while the window is hidden are dropped; the next Show brings its own.
        if (shown_)
            rows_ = rows;
    });
}

bool HeadlessWatchlistWindow::IsShown() const
{
    return ReadOnGui(gui_, [&] { return shown_; });
}

std::vector<WatchlistRow> HeadlessWatchlistWindow::Rows() const
{
    return ReadOnGui(gui_, [&] { return rows_; });
}

bool HeadlessWatchlistWindow::Press(const std::string& button, const std::string& offerId)
{
    return ReadOnGui(gui_, [&] {
        const auto listed =
            std::find_if(rows_.begin(), rows_.end(), [&](const WatchlistRow& row) { return row.offerId == offerId; });
        const std::vector<std::string>& buttons = Buttons();
        const auto pressed = std::find(buttons.begin(), buttons.end(), button);
        // A press is refused unless the window is shown with events, the offer is among its rows
        // and the button is known.
        if (!shown_ || !events_ || listed == rows_.end() || pressed == buttons.end())
            return false;
        // The button's position in Buttons() picks the handler: the first removes, the second
        // changes the target, and any later one shows the offer in the list.
        switch (pressed - buttons.begin()) {
        case 0:
            events_->OnRemoveWatched(offerId);
            break;
        case 1:
            events_->OnChangeTarget(offerId);
            break;
        default:
            events_->OnShowInList(offerId);
            break;
        }
        return true;
    });
}

void HeadlessWatchlistWindow::Close()
{
    RunOnGui(gui_, [&] { shown_ = false; });
}

}  // namespace pricorne
