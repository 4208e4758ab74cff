#pragma once
// The watchlist in the window: the list's popup items "关注此游戏..." and
// "关注列表", and the buttons of the window "关注列表". The watched games live
// in the price store of the program's folder, opened for each change, so
// that the window and a watch started by the timer share them.

#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/WatchlistWindow.h"
#include "watch/CheapestRegion.h"

namespace pricorne {

class PriceCache;
class PriceStore;

class WatchlistHandlers : public WatchlistWindowEvents {
public:
    // `prices` is the run's price cache; it must outlive the handlers.
    WatchlistHandlers(const Platform& platform, WatchlistWindow& window, const PriceCache& prices, std::string folder);

    // "关注此游戏...": asks a target in yuan for the list's current game,
    // prefilled with its cheapest yuan figure when it has prices, and
    // watches it. On the GUI thread.
    void WatchCurrentGame();
    // "关注列表": shows the window with every watched game.
    void ShowWatchlist();

    void OnRemoveWatched(const std::string& offerId) override;
    void OnChangeTarget(const std::string& offerId) override;
    void OnShowInList(const std::string& offerId) override;

private:
    // Opens the store for a change; tells the user why when it cannot.
    bool OpenStore(PriceStore& store);
    // Asks for a target with `initial` in the box until the answer is one or
    // the user cancels.
    std::optional<double> AskTarget(const std::string& gameName, const std::string& initial);
    std::optional<RegionYuan> CheapestNow(const std::string& offerId) const;
    std::vector<WatchlistRow> Rows(PriceStore& store);
    // Shows the store's watchlist in the window when it is shown.
    void Refresh();
    void TellFailure(const std::string& reason);

    Platform platform_;
    WatchlistWindow& window_;
    const PriceCache& prices_;
    std::string folder_;
};

}  // namespace pricorne
