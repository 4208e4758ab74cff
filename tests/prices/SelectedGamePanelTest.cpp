/*
 * Checks ShowSelectedGame against a headless window built from PriceWindowLayout. Rows and cache
 * entries are set by hand, and the rate boxes of regions 1, 2, 3 and 5 get rates. For each case
 * the test sets the selection and calls the panel. It then compares the ranking label, the ranking
 * group caption and the language label with the expected UTF-8 text converted to ANSI.
 */
#include "PriceWindow.h"

#include "core/PriceCache.h"
#include "platform/ControlNames.h"
#include "prices/SelectedGamePanel.h"
#include "support/TextEncoding.h"

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

namespace pricorne {
namespace {

// Expected texts are kept as UTF-8 and converted with Utf8ToAnsi only when compared, since the
// form holds ANSI text.
struct PanelCase {
    const char* name;
    std::vector<int> selected;
    const char* ranking;  // UTF-8
    const char* caption;  // UTF-8
    const char* languages;  // UTF-8
};

TEST(SelectedGamePanel, ShowsTheCurrentRow)
{
    HeadlessPlatform platform(testkit::PriceWindowLayout(), FormLayout{});
    HeadlessGameList& list = platform.List();
    HeadlessForm& form = platform.MainWindow();
    PriceCache cache;
    // The panel ranks what the cache holds at the rates of the boxes.
    const std::pair<int, const char*> rates[] = {{1, "4.45"}, {2, "7.604"}, {3, "1"}, {5, "198.68"}};
    for (const auto& [n, rate] : rates)
        form.SetText(RegionByIndex(n).rateBox, rate);
    // A price of "-" stands for an answer that named the offer without an amount.
    const auto addRow = [&](const char* id, const char* name, const char* locales,
                            std::initializer_list<std::pair<int, const char*>> prices) {
        const int row = list.InsertRow(id);
        // Uses the same columns the PriceWindow constructor fills: 3 for the name and 24 for the
        // locales.
        list.SetCell(row, 3, Utf8ToAnsi(name));
        list.SetCell(row, 24, locales);
        for (const auto& [n, price] : prices) {
            if (std::string_view(price) == "-")
                cache.SetNoAmount(id, n);
            else
                cache.SetPrice(id, n, price);
        }
    };
    // A gets no cache entry at all, so it shows the text for a row that was never queried.
    addRow("A", "Never Queried", "en_US,zh_TW", {});
    addRow("B", "Priced Game", "de_DE,zh_HK", {{1, "59.99"}, {2, "99"}, {5, "3000"}});
    addRow("C", "Free Game", "", {{1, "0"}, {2, "0"}});
    // D's 19.01 at rate 7.604 gives 2.5. Regions 1 and 3 are listed separately because they have
    // no amount.
    addRow("D", "Partly Priced", "", {{1, "-"}, {2, "19.01"}, {3, "-"}});

    // The "lowest selected row" case selects rows 2 and 1 in that order and expects row 1, B, to
    // be shown.
    const PanelCase cases[] = {
        {"no row", {}, "未查询/无价格/免费", "当前选中游戏的价格排序 - ", ""},
        {"never queried", {0}, "未查询/无价格/免费", "当前选中游戏的价格排序 - Never Queried", "英文(美国),繁体中文"},
        {"priced", {1}, "香港(13.02) < 台湾(13.48) < 日本(15.1) ", "当前选中游戏的价格排序 - Priced Game",
            "德文,zh_hk"},
        {"lowest selected row", {2, 1}, "香港(13.02) < 台湾(13.48) < 日本(15.1) ",
            "当前选中游戏的价格排序 - Priced Game", "德文,zh_hk"},
        {"free", {2}, "台湾(0) < 香港(0) ", "当前选中游戏的价格排序 - Free Game", ""},
        {"no amount", {3}, "香港(2.5) 无价格: 台湾, 韩国", "当前选中游戏的价格排序 - Partly Priced", ""},
    };
    for (const PanelCase& c : cases) {
        // Clears the selection so cases do not accumulate selected rows.
        list.ClearSelection();
        for (int row : c.selected)
            list.SelectRow(row);
        ShowSelectedGame(form, list, cache);
        EXPECT_EQ(form.Text(mainwindow::kPriceLabel), Utf8ToAnsi(c.ranking)) << c.name;
        EXPECT_EQ(form.Text(mainwindow::kRankingGroup), Utf8ToAnsi(c.caption)) << c.name;
        EXPECT_EQ(form.Text(mainwindow::kLanguageLabel), Utf8ToAnsi(c.languages)) << c.name;
    }
}

}  // namespace
}  // namespace pricorne
