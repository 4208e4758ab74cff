#pragma once
// The list's price memory items: "价格历史" opens the price history window of
// the current game, "导出选中游戏的价格..." writes the selected rows' latest
// recorded prices to a file the user picks. Both read the price store of the
// data folder with a connection of their own.

#include "platform/Platform.h"

#include <cstdint>
#include <functional>
#include <string>

namespace pricorne {

class PriceHistoryActions {
public:
    using Clock = std::function<std::int64_t()>;

    PriceHistoryActions(const Platform& platform, std::string folder, Clock now);

    // Shows the history window of the list's current row; nothing without one.
    void ShowCurrentGameHistory();
    // Asks for a file and exports to it; nothing when the user cancels.
    // False when the export was tried and failed (its message shown).
    bool ExportSelectedPrices();
    // Writes the selected rows' latest recorded prices to `path` (CSV, or
    // JSON for a name ending in ".json"); says why in a box when it cannot.
    bool ExportSelectedPricesTo(const std::string& path);

private:
    Platform platform_;
    std::string folder_;
    Clock now_;
};

}  // namespace pricorne
