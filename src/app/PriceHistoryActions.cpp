/*
 * Backs the two price-history list actions. Each call opens its own read-only connection to the
 * store. ShowCurrentGameHistory reads the current row's offer id, loads that offer's entries and
 * passes them, with the row's name and the clock's time, to BuildHistoryView. The export pair
 * collects the selected rows' offer ids on the GUI thread and hands them to ExportLatestPrices.
 * OpenForReading counts a data folder with no store file as a success and leaves the store closed,
 * so both actions then work on no entries instead of failing.
 */
#include "app/PriceHistoryActions.h"

#include "history/HistoryView.h"
#include "history/PriceExport.h"
#include "history/PriceStore.h"
#include "platform/GameListColumns.h"
#include "support/TextEncoding.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace pricorne {

namespace {

// Opens the store for reading. A folder without one yet gives a closed store
// and no error: nothing has been recorded.
bool OpenForReading(PriceStore& store, const std::string& folder, std::string& error)
{
    // The error code is dropped. A folder whose store file cannot be checked is treated as having
    // none, so reading goes on with an empty history.
    std::error_code ignored;
    if (!std::filesystem::exists(PriceStore::FilePath(folder), ignored))
        return true;
    return store.Open(folder, PriceStore::Access::ReadOnly, error);
}

}  // namespace

PriceHistoryActions::PriceHistoryActions(const Platform& platform, std::string folder, Clock now)
    : platform_(platform),
      folder_(std::move(folder)),
      now_(std::move(now))
{ }

void PriceHistoryActions::ShowCurrentGameHistory()
{
    const GameList& list = platform_.list;
    const int row = list.CurrentRow();
    if (row < 0)
        return;
    const std::string offerId = list.Cell(row, kOfferIdColumn);
    PriceStore store;
    std::string error;
    std::vector<PriceEntry> entries;
    // With no store file the store stays closed and History is skipped, so the window opens with
    // an empty entry list. Only an open or read failure reaches the message box.
    if (!OpenForReading(store, folder_, error) || (store.IsOpen() && !store.History(offerId, entries, error))) {
        platform_.dialogs.ShowMessage(GBK("提示"), GBK("价格历史不可用: ") + Utf8ToAnsi(error));
        return;
    }
    platform_.dialogs.ShowPriceHistory(BuildHistoryView(list.Cell(row, kNameColumn), entries, now_()));
}

bool PriceHistoryActions::ExportSelectedPrices()
{
    std::string path;
    // A cancelled dialog makes the first operand true, so the whole result is true with no export.
    // Only an export that was tried and failed returns false.
    return !platform_.dialogs.AskSavePath(GBK("导出选中游戏的价格"), "prices.csv", path) ||
           ExportSelectedPricesTo(path);
}

bool PriceHistoryActions::ExportSelectedPricesTo(const std::string& path)
{
    std::vector<std::string> offerIds;
    // The selection is read inside gui.Invoke so the list is touched only on the GUI thread.
    platform_.gui.Invoke([&] {
        for (int row : platform_.list.SelectedRows())
            offerIds.push_back(platform_.list.Cell(row, kOfferIdColumn));
    });
    PriceStore store;
    std::string error;
    bool exported = OpenForReading(store, folder_, error);
    if (exported)
        exported = store.IsOpen() ? ExportLatestPrices(store, offerIds, path, error)
                                  : ExportLatestPrices(store, {}, path, error);
    if (!exported)
        platform_.dialogs.ShowMessage(GBK("错误"), GBK("价格导出失败: ") + Utf8ToAnsi(error), MessageIcon::Error);
    return exported;
}

}  // namespace pricorne
