#pragma once
// The window "关注列表": the watched games, one row each, with buttons that
// remove the selected game, change its target and show it in the game list.
// Texts are program text (GBK), ready to show.

#include <string>
#include <vector>

namespace pricorne {

// One watched game as the window shows it.
struct WatchlistRow {
    std::string offerId;  // not shown; names the game in the events
    std::string name;
    std::string target;
    std::string cheapestRegion;  // at the last check
    std::string cheapestYuan;
    std::string allTimeLow;
    std::string lastChecked;
};

// What the window's buttons ask for, on the GUI thread; each names the
// selected game by its offer id.
class WatchlistWindowEvents {
public:
    virtual ~WatchlistWindowEvents() = default;
    virtual void OnRemoveWatched(const std::string& offerId) = 0;
    virtual void OnChangeTarget(const std::string& offerId) = 0;
    virtual void OnShowInList(const std::string& offerId) = 0;
};

class WatchlistWindow {
public:
    // The window's caption and column headers, in order.
    static const std::string& Caption();
    static const std::vector<std::string>& Headers();
    // The button texts: remove, change the target, show in the list.
    static const std::vector<std::string>& Buttons();

    virtual ~WatchlistWindow() = default;

    // Shows the window with `rows`, or brings it forward with them when it
    // is shown; its buttons go to `events`, which must outlive the window.
    virtual void Show(const std::vector<WatchlistRow>& rows, WatchlistWindowEvents& events) = 0;
    // Replaces the rows of a shown window, keeping the selected game
    // selected when it is still listed; nothing when it is not shown.
    virtual void SetRows(const std::vector<WatchlistRow>& rows) = 0;
    virtual bool IsShown() const = 0;
};

}  // namespace pricorne
