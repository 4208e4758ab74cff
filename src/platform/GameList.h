#pragma once
// The game list: rows of 26 text cells in display order, numbered from 0,
// with selection, a current row and the operations the program relies on.
// The list is the only store of its rows. Safe to call from any thread: each
// call goes through the GUI thread and returns once applied.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string>
#include <vector>

#include "platform/Form.h"
#include "platform/GameListColumns.h"

namespace pricorne {

class GameList {
public:
    static constexpr int kColumnCount = kGameListColumnCount;

    virtual ~GameList() = default;

    virtual int RowCount() const = 0;

    // Appends a row whose column 0 is `column0` and whose other cells are
    // empty; returns its row number.
    virtual int InsertRow(const std::string& column0) = 0;

    virtual void SetCell(int row, int column, const std::string& text) = 0;
    // Empty text for a row or column that does not exist (row -1 included).
    virtual std::string Cell(int row, int column) const = 0;
    // Every row's cell of one column, in row order: one call for a whole sort.
    virtual std::vector<std::string> ColumnTexts(int column) const = 0;

    // The first row whose column 0 equals `text` ignoring ASCII letter case,
    // or -1. Indexed: it costs about the same however long the list is.
    virtual int FindRowByColumn0(const std::string& text) const = 0;
    // The first row whose cell in `column` equals `text` byte for byte, or -1.
    virtual int FindRowInColumn(int column, const std::string& text) const = 0;

    virtual bool IsRowSelected(int row) const = 0;
    // Every selected row, ascending.
    virtual std::vector<int> SelectedRows() const = 0;
    virtual void SelectRow(int row) = 0;
    virtual void DeselectRow(int row) = 0;

    // The lowest selected row, or -1. Setting it selects the row and gives
    // it the focus (which runs the row-focus handler) without deselecting
    // other rows.
    virtual int CurrentRow() const = 0;
    virtual void SetCurrentRow(int row) = 0;

    virtual void MakeRowVisible(int row) = 0;

    // Makes `row` the only selected row, and so the current one, and
    // scrolls it into view.
    void SelectOnly(int row)
    {
        for (int selected : SelectedRows())
            DeselectRow(selected);
        SelectRow(row);
        MakeRowVisible(row);
    }

    // Reorders the rows by one key per row (keys[i] belongs to row i):
    // ascending, or descending when `descending`; rows with equal keys keep
    // their order. Cells, selection and the current row move with their rows.
    virtual void SortRowsByKey(const std::vector<std::int64_t>& keys, bool descending) = 0;

    virtual void SetEnabled(bool enabled) = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetFocus() = 0;

    // The list's own colours for rows that are not selected.
    virtual Rgb TextColour() const = 0;
    virtual Rgb TextBackgroundColour() const = 0;
};

// Reorders the rows of `list` (`rowCount` of them, as read with the keys
// `before` compares) so that row a comes first when before(a, b) holds for
// their present numbers; rows neither of which comes first keep their order.
template <typename Before> void SortRowsStably(GameList& list, int rowCount, Before before)
{
    std::vector<int> order(static_cast<std::size_t>(std::max(rowCount, 0)));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), before);
    std::vector<std::int64_t> keys(order.size());
    for (std::size_t position = 0; position < order.size(); ++position)
        keys[static_cast<std::size_t>(order[position])] = static_cast<std::int64_t>(position);
    list.SortRowsByKey(keys, false);
}

}  // namespace pricorne
