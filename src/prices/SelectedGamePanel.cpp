#include "prices/SelectedGamePanel.h"

#include "platform/ControlNames.h"
#include "platform/Form.h"
#include "platform/GameList.h"
#include "platform/GameListColumns.h"
#include "prices/LanguageNames.h"
#include "prices/PriceCache.h"
#include "prices/PriceRanking.h"
#include "support/TextEncoding.h"

#include <array>
#include <string>

namespace pricorne {

void ShowSelectedGame(Form& window, const GameList& list, const PriceCache& prices)
{
    const int row = list.CurrentRow();
    window.SetText(mainwindow::kLanguageLabel, DescribeLanguages(list.Cell(row, kLanguageColumn)));
    window.SetText(mainwindow::kRankingGroup, GBK("当前选中游戏的价格排序 - ") + list.Cell(row, kNameColumn));
    std::array<std::string, kRegionCount> cells;
    for (const Region& region : RegionTable())
        cells[static_cast<std::size_t>(region.number - 1)] = list.Cell(row, region.priceColumn);
    const PricedRegions priced = PricedRegionsOf(prices.Find(list.Cell(row, kOfferIdColumn)));
    window.SetText(mainwindow::kPriceLabel, RankingCaption(cells, priced));
}

}  // namespace pricorne
