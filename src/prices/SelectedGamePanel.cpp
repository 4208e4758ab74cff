/*
 * Fills the panel below the game list from its current row: the languages label, the ranking
 * group's caption with the game's name, and the price ranking of the row's cached record.
 */
#include "prices/SelectedGamePanel.h"

#include "core/PriceCache.h"
#include "platform/ControlNames.h"
#include "platform/Form.h"
#include "platform/GameList.h"
#include "platform/GameListColumns.h"
#include "prices/DisplayModeButtons.h"
#include "prices/LanguageNames.h"
#include "prices/PriceRanking.h"
#include "prices/RateBoxes.h"
#include "support/TextEncoding.h"

#include <string>

namespace pricorne {

void ShowSelectedGame(Form& window, const GameList& list, const PriceCache& prices)
{
    const int row = list.CurrentRow();
    window.SetText(mainwindow::kLanguageLabel, DescribeLanguages(list.Cell(row, kLanguageColumn)));
    window.SetText(mainwindow::kRankingGroup, GBK("当前选中游戏的价格排序 - ") + list.Cell(row, kNameColumn));
    // The ranking converts with the rates currently typed in the boxes; when no display-mode
    // button is checked, it shows the source amount with the yuan figure.
    window.SetText(
        mainwindow::kPriceLabel, RankingCaption(prices.Find(list.Cell(row, kOfferIdColumn)), ReadRateBoxes(window),
                                     CheckedDisplayMode(window).value_or(PriceDisplayMode::SourceAndYuan)));
}

}  // namespace pricorne
