/*
 * Drives the watchlist window. Each action opens its own read-write store, works through a
 * Watchlist built over it, and then rebuilds the window's rows from the store. Rows joins each
 * watched game with its all-time low, taken from the stored history. CheapestNow derives the
 * current cheapest region from the in-memory price cache and the main window's rate boxes, and
 * that figure prefills the target prompt. A store failure is shown in an error box and ends the
 * action.
 */
#include "app/WatchlistHandlers.h"

#include "core/PriceCache.h"
#include "history/PriceLows.h"
#include "history/PriceStore.h"
#include "history/UtcTime.h"
#include "platform/GameListColumns.h"
#include "prices/RateBoxes.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"
#include "watch/TargetPrice.h"
#include "watch/Watchlist.h"

#include <cmath>
#include <utility>

namespace pricorne {

WatchlistHandlers::WatchlistHandlers(
    const Platform& platform, WatchlistWindow& window, const PriceCache& prices, std::string folder)
    : platform_(platform),
      window_(window),
      prices_(prices),
      folder_(std::move(folder))
{ }

void WatchlistHandlers::TellFailure(const std::string& reason)
{
    platform_.dialogs.ShowMessage(GBK("错误"), GBK("关注列表无法保存: ") + reason, MessageIcon::Error);
}

bool WatchlistHandlers::OpenStore(PriceStore& store)
{
    std::string error;
    if (store.Open(folder_, PriceStore::Access::ReadWrite, error))
        return true;
    TellFailure(error);
    return false;
}

std::optional<RegionYuan> WatchlistHandlers::CheapestNow(const std::string& offerId) const
{
    // An offer not priced this run has no cache record, so the target prompt then starts empty.
    const PriceRecord* record = prices_.Find(offerId);
    if (!record)
        return std::nullopt;
    return CheapestRegion(*record, ReadRateBoxes(platform_.mainWindow));
}

std::optional<double> WatchlistHandlers::AskTarget(const std::string& gameName, const std::string& initial)
{
    std::string answer = initial;
    // The prompt repeats until the answer parses or the user cancels. After a bad entry, the
    // previous answer stays in the box.
    while (platform_.dialogs.AskText(GBK("关注此游戏"),
        GBK("任一区域的价格不高于目标价格时提醒 - ") + gameName + GBK("\n目标价格 (人民币):"), answer)) {
        double target = 0;
        // The answer is trimmed first, so surrounding blanks never reach ReadTargetYuan.
        if (ReadTargetYuan(std::string(TrimBlanks(answer)), target))
            return target;
        platform_.dialogs.ShowMessage(GBK("提示"), GBK("请输入人民币金额, 例如 30 或 29.5"));
    }
    return std::nullopt;
}

void WatchlistHandlers::WatchCurrentGame()
{
    const GameList& list = platform_.list;
    const int row = list.CurrentRow();
    if (row < 0)
        return;
    const std::string offerId = list.Cell(row, kOfferIdColumn);
    const std::string name = list.Cell(row, kNameColumn);
    const std::optional<RegionYuan> cheapest = CheapestNow(offerId);
    const std::optional<double> target = AskTarget(name, cheapest ? YuanFigureText(cheapest->yuan) : "");
    if (!target)
        return;
    PriceStore store;
    if (!OpenStore(store))
        return;
    std::string error;
    // The list's name and the row's offer path are stored together with the target.
    if (!Watchlist(store).Add(offerId, *target, name, list.Cell(row, kOfferPathColumn), error)) {
        TellFailure(error);
        return;
    }
    Refresh();
}

std::vector<WatchlistRow> WatchlistHandlers::Rows(PriceStore& store)
{
    std::vector<WatchedGame> games;
    std::string error;
    if (!Watchlist(store).List(games, error)) {
        TellFailure(error);
        return {};
    }
    const std::int64_t now = UtcSecondsNow();
    std::vector<WatchlistRow> rows;
    for (const WatchedGame& game : games) {
        WatchlistRow row;
        row.offerId = game.offerId;
        // A game stored without a name is shown by its offer id.
        row.name = game.name.empty() ? game.offerId : game.name;
        row.target = YuanFigureText(game.target);
        if (game.cheapest) {
            row.cheapestRegion = RegionByIndex(game.cheapest->region).shortName;
            row.cheapestYuan = YuanFigureText(game.cheapest->yuan);
        }
        std::vector<PriceEntry> entries;
        // A failed history read only leaves the all-time-low column empty; the row is still
        // listed.
        if (store.History(game.offerId, entries, error)) {
            const OfferLows lows = FindLows(entries, now);
            if (lows.cheapest)
                row.allTimeLow = RegionByIndex(lows.cheapest->region).shortName + " " + lows.cheapest->yuan;
        }
        // A check time of zero or less is shown as never checked.
        row.lastChecked = game.checkedAt > 0 ? FormatUtcTime(game.checkedAt) : GBK("未检查");
        rows.push_back(std::move(row));
    }
    return rows;
}

void WatchlistHandlers::ShowWatchlist()
{
    PriceStore store;
    if (OpenStore(store))
        window_.Show(Rows(store), *this);
}

void WatchlistHandlers::Refresh()
{
    if (!window_.IsShown())
        return;
    PriceStore store;
    if (OpenStore(store))
        window_.SetRows(Rows(store));
}

void WatchlistHandlers::OnRemoveWatched(const std::string& offerId)
{
    PriceStore store;
    if (!OpenStore(store))
        return;
    bool removed = false;
    std::string error;
    if (!Watchlist(store).Remove(offerId, removed, error))
        TellFailure(error);
    // The rows are rebuilt even after a failed removal, so the window shows what the store holds.
    window_.SetRows(Rows(store));
}

void WatchlistHandlers::OnChangeTarget(const std::string& offerId)
{
    PriceStore store;
    if (!OpenStore(store))
        return;
    std::vector<WatchedGame> games;
    std::string error;
    if (!Watchlist(store).List(games, error)) {
        TellFailure(error);
        return;
    }
    // Only an entry matching the offer id prompts for a target; when none matches, the rows are
    // simply rebuilt.
    for (const WatchedGame& game : games) {
        if (game.offerId != offerId)
            continue;
        const std::optional<double> target =
            AskTarget(game.name.empty() ? game.offerId : game.name, YuanFigureText(game.target));
        // Unlike in WatchCurrentGame, the name and path are passed empty here.
        if (target && !Watchlist(store).Add(offerId, *target, "", "", error))
            TellFailure(error);
    }
    window_.SetRows(Rows(store));
}

void WatchlistHandlers::OnShowInList(const std::string& offerId)
{
    // The offer is looked up in the offer id column; when it is absent, a notice is shown and the
    // selection is left as it is.
    const int row = platform_.list.FindRowInColumn(kOfferIdColumn, offerId);
    if (row < 0) {
        platform_.dialogs.ShowMessage(GBK("提示"), GBK("未找到匹配的游戏"));
        return;
    }
    platform_.list.SelectOnly(row);
}

}  // namespace pricorne
