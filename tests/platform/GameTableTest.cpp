/*
 * Checks GameTable, an in-memory grid whose rows are addressed by index and whose column 0 holds
 * each row's id. InsertRow appends a row with empty cells, a zero item value and no selection.
 * Reads outside the table give empty or zero results, and writes outside it are dropped. Lookups
 * by column 0 fold only ASCII case and must follow later edits and sorts, while FindRowInColumn
 * compares bytes exactly. SortRowsByKey takes one key per row, reorders the rows stably and
 * returns the old row now at each position, carrying cells, item values and selection along.
 */
#include "platform/GameTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/TextEncoding.h"

namespace pricorne {
namespace {

// Builds a table with one row per id, in order, so row i holds ids[i] in column 0.
GameTable TableOf(const std::vector<std::string>& ids)
{
    GameTable table;
    for (const std::string& id : ids)
        table.InsertRow(id);
    return table;
}

TEST(GameTableTest, InsertedRowsAreNumberedInOrderWithEmptyCells)
{
    GameTable table;
    EXPECT_EQ(table.InsertRow("OFB-1"), 0);
    EXPECT_EQ(table.InsertRow("OFB-2"), 1);
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(table.Cell(1, 0), "OFB-2");
    // Every column after the id starts as an empty string.
    for (int column = 1; column < GameTable::kColumnCount; ++column)
        EXPECT_EQ(table.Cell(1, column), "") << column;
    EXPECT_EQ(table.ItemValue(1), 0u);
    EXPECT_FALSE(table.IsRowSelected(1));
}

TEST(GameTableTest, CellsOutsideTheTableReadEmptyAndIgnoreWrites)
{
    GameTable table = TableOf({"a", "b"});
    // A valid write comes first, to show that the invalid writes below leave it untouched.
    table.SetCell(0, 3, "name");
    struct Case {
        int row;
        int column;
    };
    // The cases are negative indices, a row equal to RowCount, a column past the last one, and
    // both indices far out. Each write is dropped and each read gives empty.
    for (const Case& c : {Case{-1, 0}, Case{-1, 3}, Case{2, 0}, Case{0, -1}, Case{0, 26}, Case{100, 100}}) {
        table.SetCell(c.row, c.column, "written");
        EXPECT_EQ(table.Cell(c.row, c.column), "") << c.row << "," << c.column;
    }
    EXPECT_EQ(table.Cell(0, 3), "name");
    // ColumnTexts gives one entry per row, empty where nothing was written. For a column outside
    // the table it gives an empty vector, not a row of blanks.
    EXPECT_EQ(table.ColumnTexts(3), (std::vector<std::string>{"name", ""}));
    EXPECT_TRUE(table.ColumnTexts(26).empty());
    EXPECT_EQ(table.ItemValue(-1), 0u);
    EXPECT_FALSE(table.IsRowSelected(-1));
}

TEST(GameTableTest, FindByColumn0IgnoresAsciiCaseAndFindsTheFirstRow)
{
    // Rows 0 and 2 differ only in case, so every case form of that id must find row 0, the first
    // match.
    GameTable table = TableOf({"Origin.OFR.50.0001", "DR:225064100", "origin.ofr.50.0001"});
    struct Case {
        std::string text;
        int row;
    };
    // A partial id and a trailing space do not match. The empty string finds nothing, although no
    // row holds an empty id.
    const Case cases[] = {
        {"Origin.OFR.50.0001", 0},
        {"ORIGIN.OFR.50.0001", 0},
        {"dr:225064100", 1},
        {"DR:22506410", -1},
        {"", -1},
        {"Origin.OFR.50.0001 ", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(table.FindRowByColumn0(c.text), c.row) << c.text;
}

TEST(GameTableTest, FindByColumn0KeepsDoubleByteCharactersApart)
{
    // 0x81 0x41 and 0x81 0x61 are two different characters whose second
    // bytes look like "A" and "a"; folding must not make them one.
    const std::string upperTrail = "\x81\x41";
    const std::string lowerTrail = "\x81\x61";
    GameTable table = TableOf({upperTrail + "X"});
    // ASCII folding still applies to the X that follows the double-byte character.
    EXPECT_EQ(table.FindRowByColumn0(upperTrail + "x"), 0);
    EXPECT_EQ(table.FindRowByColumn0(lowerTrail + "X"), -1);
    // Another text in the same encoding, absent from the table, finds nothing.
    EXPECT_EQ(table.FindRowByColumn0(GBK("游戏")), -1);
}

TEST(GameTableTest, FindByColumn0FollowsEditsOfColumn0)
{
    GameTable table = TableOf({"a", "b", "c"});
    // Renaming column 0 removes the old id from lookups and makes the new one findable.
    table.SetCell(1, 0, "B2");
    EXPECT_EQ(table.FindRowByColumn0("b"), -1);
    EXPECT_EQ(table.FindRowByColumn0("b2"), 1);
    // Two rows holding the same id: the lower row is found, and stays found
    // when the other one changes again.
    table.SetCell(2, 0, "A");
    EXPECT_EQ(table.FindRowByColumn0("a"), 0);
    // Row 0 no longer holds a, so the lookup falls through to row 2.
    table.SetCell(0, 0, "z");
    EXPECT_EQ(table.FindRowByColumn0("a"), 2);
    EXPECT_EQ(table.FindRowByColumn0("Z"), 0);
}

TEST(GameTableTest, FindByColumn0FollowsSorts)
{
    GameTable table = TableOf({"a", "b", "c", "A"});
    // The keys are given per row: row 0 has 3 and row 3 has 0. Ascending order therefore puts old
    // row 3 first and reverses the table.
    table.SortRowsByKey({3, 2, 1, 0}, false);  // now A, c, b, a
    struct Case {
        std::string text;
        int row;
    };
    // Lookups must follow the moved rows; "a" now finds row 0, which holds "A".
    for (const Case& c : {Case{"a", 0}, Case{"C", 1}, Case{"b", 2}})
        EXPECT_EQ(table.FindRowByColumn0(c.text), c.row) << c.text;
    EXPECT_EQ(table.Cell(3, 0), "a");
    // Renaming the top row leaves the lower-case a at row 3 as the only match.
    table.SetCell(0, 0, "d");
    EXPECT_EQ(table.FindRowByColumn0("a"), 3);
}

TEST(GameTableTest, FindInColumnComparesBytes)
{
    GameTable table = TableOf({"1", "2", "3"});
    table.SetCell(0, 4, "/a/B");
    table.SetCell(1, 4, "/a/b");
    table.SetCell(2, 4, "/a/b");
    // Row 0 differs only in case, so the byte comparison skips it and returns row 1, the first
    // exact match. An upper-case search finds no row at all.
    EXPECT_EQ(table.FindRowInColumn(4, "/a/b"), 1);
    EXPECT_EQ(table.FindRowInColumn(4, "/A/B"), -1);
    // Column 4 is written in every row, so an empty search there fails. Column 5 was never
    // written, so every row matches empty and the first, row 0, is returned.
    EXPECT_EQ(table.FindRowInColumn(4, ""), -1);
    EXPECT_EQ(table.FindRowInColumn(5, ""), 0);
    // A column outside the table finds nothing, even for the empty string.
    EXPECT_EQ(table.FindRowInColumn(26, ""), -1);
}

TEST(GameTableTest, SortIsStableInBothDirections)
{
    struct Case {
        std::vector<std::int64_t> keys;
        bool descending;
        std::vector<int> moved;
    };
    // Trace of the first case, keys 2,1,2,1,0 ascending: key 0 (row 4), then the two 1s in their
    // original order (rows 1, 3), then the 2s (rows 0, 2). Descending also keeps equal keys in
    // original order, giving 0,2,1,3,4. The extreme int64 values sort without overflow.
    const Case cases[] = {
        {{2, 1, 2, 1, 0}, false, {4, 1, 3, 0, 2}},
        {{2, 1, 2, 1, 0}, true, {0, 2, 1, 3, 4}},
        {{5, 5, 5, 5, 5}, false, {0, 1, 2, 3, 4}},
        {{5, 5, 5, 5, 5}, true, {0, 1, 2, 3, 4}},
        {{INT64_MIN, INT64_MAX, 0, -1, 1}, false, {0, 3, 2, 4, 1}},
    };
    for (const Case& c : cases) {
        GameTable table = TableOf({"r0", "r1", "r2", "r3", "r4"});
        // The returned vector names, for each new position, the row that stood there before;
        // column 0 is checked against it.
        EXPECT_EQ(table.SortRowsByKey(c.keys, c.descending), c.moved);
        for (int row = 0; row < 5; ++row)
            EXPECT_EQ(table.Cell(row, 0), "r" + std::to_string(c.moved[static_cast<std::size_t>(row)])) << row;
    }
}

TEST(GameTableTest, SortMovesCellsItemValuesAndSelectionWithTheirRows)
{
    GameTable table = TableOf({"x", "y", "z"});
    for (int row = 0; row < 3; ++row) {
        table.SetCell(row, 25, "marker" + std::to_string(row));
        table.SetItemValue(row, static_cast<std::uint32_t>(100 + row));
    }
    table.SetRowSelected(2, true);
    table.SetRowSelected(0, true);
    // Keys 1,2,0 descending put old row 1 first, then rows 0 and 2. Old rows 0 and 2 were selected
    // and now sit at positions 1 and 2. Row 0 now carries item value 101 from old row 1.
    EXPECT_EQ(table.SortRowsByKey({1, 2, 0}, true), (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(table.ColumnTexts(0), (std::vector<std::string>{"y", "x", "z"}));
    EXPECT_EQ(table.ColumnTexts(25), (std::vector<std::string>{"marker1", "marker0", "marker2"}));
    EXPECT_EQ(table.ItemValue(0), 101u);
    EXPECT_EQ(table.SelectedRows(), (std::vector<int>{1, 2}));
    EXPECT_EQ(table.LowestSelectedRow(), 1);
}

TEST(GameTableTest, SortWithTheWrongKeyCountMovesNothing)
{
    GameTable table = TableOf({"a", "b"});
    // A key count different from RowCount returns empty and leaves the rows as they were. An empty
    // table with no keys also returns empty.
    EXPECT_TRUE(table.SortRowsByKey({1}, false).empty());
    EXPECT_TRUE(table.SortRowsByKey({2, 1, 0}, false).empty());
    EXPECT_EQ(table.ColumnTexts(0), (std::vector<std::string>{"a", "b"}));
    GameTable empty;
    EXPECT_TRUE(empty.SortRowsByKey({}, true).empty());
}

TEST(GameTableTest, SelectionKeepsSeveralRowsAndTheLowestIsCurrent)
{
    GameTable table = TableOf({"a", "b", "c", "d", "e", "f"});
    // -1 means that no row is selected.
    EXPECT_EQ(table.LowestSelectedRow(), -1);
    table.SetRowSelected(5, true);
    table.SetRowSelected(0, true);
    table.SetRowSelected(3, true);
    // Deselecting removes row 3. Selecting row 9, past the six rows, is ignored.
    table.SetRowSelected(3, false);
    table.SetRowSelected(9, true);
    // SelectedRows lists rows in ascending order, whatever order they were selected in, and the
    // lowest of them is current.
    EXPECT_EQ(table.SelectedRows(), (std::vector<int>{0, 5}));
    EXPECT_EQ(table.LowestSelectedRow(), 0);
}

}  // namespace
}  // namespace pricorne
