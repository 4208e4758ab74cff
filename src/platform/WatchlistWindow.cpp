/*
 * Gives the watchlist window's caption, column headers and button texts as GBK text; the header
 * and button lists are built on first use and kept for the rest of the process.
 */
#include "platform/WatchlistWindow.h"

#include "support/TextEncoding.h"

namespace pricorne {

const std::string& WatchlistWindow::Caption() { return GBK("关注列表"); }

const std::vector<std::string>& WatchlistWindow::Headers()
{
    // One header per shown field of WatchlistRow, in its order; offerId has no column.
    static const std::vector<std::string> headers{
        GBK("游戏名称"), GBK("目标价格"), GBK("最便宜区域"), GBK("当时价格"), GBK("历史最低"), GBK("最后检查")};
    return headers;
}

const std::vector<std::string>& WatchlistWindow::Buttons()
{
    static const std::vector<std::string> buttons{GBK("取消关注"), GBK("修改目标价格..."), GBK("在列表中显示")};
    return buttons;
}

}  // namespace pricorne
