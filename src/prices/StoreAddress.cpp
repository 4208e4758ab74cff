/*
 * Turns a pasted store address into the path that the game list keeps for each game, then selects
 * the matching row and starts a price query for it.
 */
#include "prices/StoreAddress.h"

#include "platform/GameListColumns.h"
#include "platform/Platform.h"
#include "prices/PriceQuery.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <vector>

namespace pricorne {

namespace {
// Pause, in milliseconds, between making the row the only selected one and starting the query.
constexpr int kSettleMilliseconds = 50;
}  // namespace

std::optional<std::string> StorePathOfAddress(std::string_view address)
{
    constexpr std::string_view kMarker = "/store/";
    if (address.empty() || FindText(address, kMarker) < 0)
        return std::nullopt;
    std::vector<std::string> pieces = SplitText(address, kMarker);
    // An address that ends in "/store/" leaves an empty last piece; once it is dropped, one piece
    // remains and the size check rejects the address.
    if (pieces.back().empty())
        pieces.pop_back();
    if (pieces.size() != 2)
        return std::nullopt;
    std::string path = pieces[1];
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    return "/" + path;
}

void QueryByStoreAddress(const Platform& platform, PriceQuery& query)
{
    std::string address;
    platform.dialogs.AskText(GBK("输入Origin游戏购买地址"), GBK("请输入需要查询的游戏的购买地址"), address);
    const std::optional<std::string> path = StorePathOfAddress(address);
    // An empty or unusable answer returns silently, without any message.
    if (!path)
        return;
    const int row = platform.list.FindRowInColumn(kOfferPathColumn, *path);
    if (row < 0) {
        platform.dialogs.ShowMessage(GBK("提示"), GBK("未找到匹配的游戏"));
        return;
    }
    platform.list.SelectOnly(row);
    platform.gui.Wait(kSettleMilliseconds);
    query.StartPriceQuery();
}

}  // namespace pricorne
