#pragma once
// The rows of the game list as plain data: 26 GBK text cells per row, one
// 32-bit item value and a selection flag, in display order. Both list
// implementations keep their rows here; the Qt model mirrors the selection
// flags into its view's selection model, the headless list uses them as they
// are. Keeping the flags with the rows means a sort moves cells, item value
// and selection together, with nothing to remap afterwards.
//
// Rows are stored once and never move in memory: the display order is a
// permutation over the stored rows, so a sort permutes row numbers and never
// copies cells. An index of column 0 with ASCII letter case folded answers
// the duplicate test in about constant time and stays right across sorts and
// edits of column 0.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/GameListColumns.h"

namespace pricorne {

class GameTable {
public:
    static constexpr int kColumnCount = kGameListColumnCount;

    int RowCount() const { return static_cast<int>(order_.size()); }

    // Appends a row whose column 0 is `column0`, every other cell empty, item
    // value 0, not selected; returns its row number.
    int InsertRow(const std::string& column0);

    // Ignored for a row or column that does not exist.
    void SetCell(int row, int column, const std::string& text);
    // Empty text for a row or column that does not exist (row -1 included).
    const std::string& Cell(int row, int column) const;
    // Every row's cell of one column, in row order; empty for a bad column.
    std::vector<std::string> ColumnTexts(int column) const;

    void SetItemValue(int row, std::uint32_t value);
    std::uint32_t ItemValue(int row) const;

    // The first row whose column 0 equals `text` ignoring ASCII letter case,
    // or -1.
    int FindRowByColumn0(const std::string& text) const;
    // The first row whose cell in `column` equals `text` byte for byte, or -1.
    int FindRowInColumn(int column, const std::string& text) const;

    bool IsRowSelected(int row) const;
    void SetRowSelected(int row, bool selected);
    // Every selected row, ascending.
    std::vector<int> SelectedRows() const;
    // The lowest selected row, or -1.
    int LowestSelectedRow() const;

    // Reorders the rows by one key per row (keys[i] belongs to row i),
    // ascending or descending, keeping the order of rows with equal keys.
    // Returns the permutation applied: new row k is the former row
    // result[k]. With a key count other than the row count nothing moves and
    // the result is empty.
    std::vector<int> SortRowsByKey(const std::vector<std::int64_t>& keys, bool descending);

private:
    struct Row {
        std::string cells[kColumnCount];
        std::uint32_t itemValue = 0;
        bool selected = false;
    };

    bool IsRow(int row) const { return row >= 0 && row < RowCount(); }
    Row& RowAt(int row) { return rows_[static_cast<std::size_t>(order_[static_cast<std::size_t>(row)])]; }
    const Row& RowAt(int row) const { return rows_[static_cast<std::size_t>(order_[static_cast<std::size_t>(row)])]; }
    void IndexColumn0(int stored, const std::string& text);
    void UnindexColumn0(int stored, const std::string& text);

    std::vector<Row> rows_;  // in insertion order; never reordered
    std::vector<int> order_;  // display row -> stored row
    std::vector<int> position_;  // stored row -> display row
    // Column 0 folded to lower case -> stored rows holding it.
    std::unordered_map<std::string, std::vector<int>> column0Index_;
};

}  // namespace pricorne
