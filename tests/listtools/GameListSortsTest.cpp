/*
 * Checks the four list orders and the sort box handler against a headless list. Each case fills
 * columns, runs an order and compares the rows' column-0 ids, which record insertion order, with
 * the expected permutation. Cells are written in UTF-8 and converted to GBK first. Every sort is
 * expected to keep equal keys in place and to scroll to row 0, so the tests scroll elsewhere
 * beforehand.
 */
#include "listtools/GameListSorts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ListFixture.h"
#include "platform/ControlNames.h"
#include "platform/GameListColumns.h"
#include "support/TextEncoding.h"

namespace pricorne {
namespace {

// Holding the sort as a std::function lets one case table drive all four orders; column is the one
// the case's cells fill.
struct SortCase {
    const char* title;
    std::function<void(GameList&)> sort;
    int column;
    // Cells in UTF-8, in insertion order.
    std::vector<const char*> cells;
    // The insertion numbers of the rows in their expected order.
    std::vector<int> expectedOrder;
};

class GameListSortsTest : public ListFixture { };

TEST_F(GameListSortsTest, EachOrderMovesRowsByItsKeyKeepingEqualKeysInPlace)
{
    // In the type case, 订阅 (10) leads, the rank-9 本体 rows 0, 2, 6 follow in insertion order, then
    // 同捆包, the DLC rows 1 and 9, 内购(DS), and the rank-0 rows 3, 8, 10 last.
    const SortCase cases[] = {
        {"release date: newest first, dates that cannot be read last", SortByReleaseDate, kReleaseDateColumn,
            {"", "2019-04-26", "2021-01-01", "not a date", "2019-04-26", "2019/12/31", "2019-02-30", "2019-4-5"},
            {2, 5, 1, 4, 7, 0, 3, 6}},
        {"type rank: the flag suffix does not count", SortBySaleType, kTypeColumn,
            {"本体", "DLC(G)", "本体(S)", "", "订阅", "内购(DS)", "本体(DGS)", "同捆包", "Demo", "DLC", "本体(X)"},
            {4, 0, 2, 6, 7, 1, 9, 5, 3, 8, 10}},
        {"discount: every row with the S flag first", SortByDiscount, kTypeColumn,
            // 丼 is 0x81 0x53: its second byte is no S flag.
            {"本体", "本体(S)", "DLC(DG)", "同捆包(GS)", "丼", "DLC(DGS)", "s"}, {1, 3, 5, 0, 2, 4, 6}},
        {"name: symbols, then letters, then digits", SortByName, kNameColumn,
            {"Zuma", "《A Way Out》", "1943", "[Bracket]", "apex", "戰地", "爱丽丝", "Battlefield", "0 A.D.", "Apex"},
            {3, 1, 4, 9, 7, 6, 0, 5, 8, 2}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.title);
        ResetList();
        std::vector<std::string> cells;
        for (const char* cell : c.cells)
            cells.push_back(Utf8ToAnsi(cell));
        FillColumn(c.column, cells);
        // Scrolling to the last row first means the later check for row 0 passes only if the sort
        // itself scrolled to the top.
        list().MakeRowVisible(list().RowCount() - 1);

        c.sort(list());

        std::vector<std::string> expectedIds, expectedCells;
        for (int i : c.expectedOrder) {
            expectedIds.push_back(RowId(i));
            // Comparing the sorted column too shows each cell moved with its id.
            expectedCells.push_back(cells[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(list().ColumnTexts(0), expectedIds);
        EXPECT_EQ(list().ColumnTexts(c.column), expectedCells);
        EXPECT_EQ(list().LastRowMadeVisible(), 0);
    }
}

TEST_F(GameListSortsTest, SelectionMovesWithItsRow)
{
    FillColumn(kTypeColumn, {"DLC", Utf8ToAnsi("订阅")});
    list().SelectRow(0);
    SortBySaleType(list());
    // DLC ranks 7 and 订阅 10, so row0 moves to position 1 and stays selected.
    EXPECT_EQ(list().SelectedRows(), std::vector<int>{1});
    EXPECT_EQ(list().Cell(1, 0), RowId(0));
}

// D, G and S flags keep the base rank, but 本体(X), 本体(), a bare (S) and lower-case dlc all rank 0.
TEST(GameListSorts, TypeRanks)
{
    const struct {
        const char* cell;
        int rank;
    } cases[] = {
        {"订阅", 10},
        {"本体", 9},
        {"本体(S)", 9},
        {"本体(DGS)", 9},
        {"同捆包(DG)", 8},
        {"DLC(G)", 7},
        {"内购", 6},
        {"", 0},
        {"Demo", 0},
        {"本体(X)", 0},
        {"本体()", 0},
        {"(S)", 0},
        {"dlc", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaleTypeRank(Utf8ToAnsi(c.cell)), c.rank) << c.cell;
}

TEST_F(GameListSortsTest, SortChosenRunsTheOrderOfTheCurrentItemAndScrollsToTheTop)
{
    // Four rows whose orders all differ: type, name, release date.
    const std::vector<std::string> types = {
        "DLC(S)", Utf8ToAnsi("本体(S)"), Utf8ToAnsi("订阅"), Utf8ToAnsi("内购(GS)")};
    const std::vector<std::string> names = {"Zuma", "Apex", "1943", "Battlefield"};
    const std::vector<std::string> dates = {"2018-01-01", "", "2020-05-05", "2019-01-01"};
    const struct {
        int item;
        std::vector<int> expectedOrder;
    } cases[] = {
        {0, {2, 3, 0, 1}}, {1, {2, 1, 0, 3}}, {2, {1, 3, 0, 2}}, {3, {0, 1, 3, 2}},
        {-1, {0, 1, 2, 3}},  // no item: nothing moves, but the list still scrolls
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ResetList();
        FillColumn(kTypeColumn, types);
        FillColumn(kNameColumn, names);
        FillColumn(kReleaseDateColumn, dates);
        window().SetCurrentItem(mainwindow::kSortBox, c.item);
        list().MakeRowVisible(3);

        OnSortChosen(window(), list());

        std::vector<std::string> expectedIds;
        for (int i : c.expectedOrder)
            expectedIds.push_back(RowId(i));
        EXPECT_EQ(list().ColumnTexts(0), expectedIds);
        EXPECT_EQ(list().LastRowMadeVisible(), 0);
    }
}

TEST_F(GameListSortsTest, ChoosingTheSameItemAgainSortsAgain)
{
    FillColumn(kNameColumn, {"Zuma", "Apex"});
    FillColumn(kReleaseDateColumn, {"2020-01-01", "2010-01-01"});
    window().SetCurrentItem(mainwindow::kSortBox, 2);
    OnSortChosen(window(), list());
    // Sorting by date restores Zuma before Apex, so the second OnSortChosen with the unchanged
    // item must run the name sort again.
    SortByReleaseDate(list());
    ASSERT_EQ(list().ColumnTexts(kNameColumn), (std::vector<std::string>{"Zuma", "Apex"}));
    list().MakeRowVisible(1);

    OnSortChosen(window(), list());

    EXPECT_EQ(list().ColumnTexts(kNameColumn), (std::vector<std::string>{"Apex", "Zuma"}));
    EXPECT_EQ(list().LastRowMadeVisible(), 0);
}

TEST_F(GameListSortsTest, AnEmptyListStaysEmpty)
{
    for (int item = -1; item < 4; ++item) {
        window().SetCurrentItem(mainwindow::kSortBox, item);
        // Resetting to -1 lets each pass show the handler scrolls to 0 even when there are no
        // rows.
        list().MakeRowVisible(-1);
        OnSortChosen(window(), list());
        EXPECT_EQ(list().RowCount(), 0);
        EXPECT_EQ(list().LastRowMadeVisible(), 0);
    }
}

}  // namespace
}  // namespace pricorne
