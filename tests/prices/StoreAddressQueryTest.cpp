/*
 * Runs QueryByStoreAddress through PriceWindow::RunQuery, with each address queued as a dialog
 * answer. A matching address selects just the row with that store path, scrolls to it and queries
 * only that offer. An address that matches no row, or a cancelled box, starts no query and keeps
 * the selection; some of these cases show a message. A found row with an empty rate box is
 * selected but not queried.
 */
#include "PriceWindow.h"

#include "platform/ControlNames.h"
#include "prices/StoreAddress.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

namespace pricorne {
namespace {

using testkit::PriceWindow;

// The first row whose store path is that of no earlier row.
int RowWithOwnPath(PriceWindow& window, int from)
{
    GameList& list = window.Window().List();
    for (int row = from; row < list.RowCount(); ++row) {
        // FindRowInColumn returns the first match, so a result equal to `row` means no earlier row
        // shares this path.
        const std::string path = list.Cell(row, 4);
        if (!path.empty() && list.FindRowInColumn(4, path) == row)
            return row;
    }
    return -1;
}

TEST(StoreAddressQuery, FoundRowAloneIsSelectedAndQueried)
{
    PriceWindow window;
    PriceQuery query(window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost());
    HeadlessGameList& list = window.Window().List();
    const int row = RowWithOwnPath(window, 20);
    ASSERT_GE(row, 0);
    // Selects rows other than `row`, so the check below shows the query replaced the selection
    // instead of adding to it.
    window.Select({1, 2, row + 1});
    // The address is the page prefix, the row's store path and a trailing slash.
    // StorePathOfAddress drops the trailing slash again.
    window.Window().Dialogs().QueueTextAnswer("https://www.origin.com/usa/zh-tw/store" + list.Cell(row, 4) + "/");

    ASSERT_TRUE(window.RunQuery(query, [&] { QueryByStoreAddress(window.Window().Interfaces(), query); }));

    EXPECT_EQ(list.SelectedRows(), std::vector<int>{row});
    EXPECT_EQ(list.LastRowMadeVisible(), row);
    const auto requests = window.RatingRequests();
    // All 18 rating requests end with this row's offer id, so none of the previously selected rows
    // was queried.
    ASSERT_EQ(requests.size(), 18u);
    for (const auto& request : requests)
        EXPECT_TRUE(request.target.ends_with("&offerIds=" + list.Cell(row, 0))) << request.target;
    // At least one of cells 6 and 7 got a price, while row 1, selected before, got nothing.
    EXPECT_FALSE(list.Cell(row, 6).empty() && list.Cell(row, 7).empty());
    EXPECT_EQ(list.Cell(1, 6), "");
    HeadlessForm& form = window.Window().MainWindow();
    // Compares the label with a ranking computed from the cache after the query finished.
    EXPECT_EQ(form.Text(mainwindow::kPriceLabel), window.ExpectedRanking(row));
    EXPECT_EQ(form.Text(mainwindow::kRankingGroup), GBK("当前选中游戏的价格排序 - ") + list.Cell(row, 3));
    const auto questions = window.Window().Dialogs().TextQuestions();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].title, GBK("输入Origin游戏购买地址"));
    EXPECT_EQ(questions[0].prompt, GBK("请输入需要查询的游戏的购买地址"));
}

TEST(StoreAddressQuery, AddressesThatFindNoRow)
{
    PriceWindow window;
    PriceQuery query(window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost());
    HeadlessGameList& list = window.Window().List();
    const int row = RowWithOwnPath(window, 0);
    ASSERT_GE(row, 0);
    const std::string path = list.Cell(row, 4);
    const std::string page = "https://www.origin.com/usa/zh-tw/store";

    struct Case {
        std::optional<std::string> answer;  // nothing: the box is cancelled
        bool reported;  // "未找到匹配的游戏" shown
    };
    // The first five answers yield no path: a cancel, an empty answer, no store marker, an answer
    // ending right after the marker, and three pieces. None of these shows a message. The rest do
    // yield a path, but upper case, a query, a fragment, an extra slash or an unknown path matches
    // no row, so each shows the message.
    const Case cases[] = {
        {std::nullopt, false},
        {"", false},
        {"https://www.origin.com/usa/zh-tw" + path, false},
        {page + "/", false},
        {page + path + page + path, false},
        {page + AsciiUpper(path), true},
        {page + path + "?intcmp=1", true},
        {page + path + "#reviews", true},
        {page + path + "//", true},
        {page + "/no/such/game", true},
    };
    const std::vector<int> selected = {0, 3};
    for (const Case& c : cases) {
        window.Select(selected);
        if (c.answer)
            window.Window().Dialogs().QueueTextAnswer(*c.answer);
        else
            window.Window().Dialogs().QueueTextCancel();
        // Counts the messages first, so each case checks only the message it added.
        const std::size_t messagesBefore = window.Window().Dialogs().Messages().size();

        EXPECT_FALSE(window.RunQuery(query, [&] { QueryByStoreAddress(window.Window().Interfaces(), query); }));

        const auto messages = window.Window().Dialogs().Messages();
        ASSERT_EQ(messages.size(), messagesBefore + (c.reported ? 1 : 0)) << c.answer.value_or("(cancel)");
        if (c.reported) {
            EXPECT_EQ(messages.back().title, GBK("提示"));
            EXPECT_EQ(messages.back().text, GBK("未找到匹配的游戏"));
        }
        EXPECT_EQ(list.SelectedRows(), selected) << c.answer.value_or("(cancel)");
    }
    // No case got as far as sending a rating request.
    EXPECT_TRUE(window.RatingRequests().empty());
}

TEST(StoreAddressQuery, FoundRowStaysSelectedWhenTheQueryCannotStart)
{
    PriceWindow window;
    PriceQuery query(window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost());
    HeadlessGameList& list = window.Window().List();
    const int row = RowWithOwnPath(window, 0);
    ASSERT_GE(row, 0);
    // Empties region 4's box so the query refuses to start after the row has been found.
    window.Window().MainWindow().SetText(RegionByIndex(4).rateBox, "");
    window.Select({row + 1});
    // Only the part from "/store" is needed to match the row.
    window.Window().Dialogs().QueueTextAnswer("/store" + list.Cell(row, 4));

    EXPECT_FALSE(window.RunQuery(query, [&] { QueryByStoreAddress(window.Window().Interfaces(), query); }));

    // The found row is selected even though the query then refused, with one message and no
    // requests.
    EXPECT_EQ(list.SelectedRows(), std::vector<int>{row});
    const auto messages = window.Window().Dialogs().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, GBK("请先更新/手动输入汇率! "));
    EXPECT_TRUE(window.RatingRequests().empty());
}

}  // namespace
}  // namespace pricorne
