/*
 * Keeps the rows once in rows_, in insertion order, and shows them through two mirror maps: order_
 * gives the stored row for each display row, and position_ gives the display row for each stored
 * row. column0Index_ maps folded column 0 text to stored rows. InsertRow appends to all three
 * structures, and SetCell re-indexes column 0 when it changes. SortRowsByKey rewrites order_ and
 * position_ together, so the index, which holds stored rows, never needs rebuilding.
 */
#include "platform/GameTable.h"

#include <algorithm>
#include <numeric>

#include "support/TextHelpers.h"

namespace pricorne {

namespace {
// A static empty string, so Cell can return a reference for a bad row or column.
const std::string kNoText;

bool IsColumn(int column) { return column >= 0 && column < GameTable::kColumnCount; }
}  // namespace

int GameTable::InsertRow(const std::string& column0)
{
    const int stored = static_cast<int>(rows_.size());
    rows_.emplace_back();
    rows_.back().cells[0] = column0;
    // Read before the push, so it is the new row's display number; it equals `stored` because
    // order_ and rows_ always grow together.
    const int row = RowCount();
    order_.push_back(stored);
    position_.push_back(row);
    IndexColumn0(stored, column0);
    return row;
}

void GameTable::SetCell(int row, int column, const std::string& text)
{
    if (!IsRow(row) || !IsColumn(column))
        return;
    std::string& cell = RowAt(row).cells[column];
    // The old text must be unindexed before it is overwritten, since the unindex step looks it up
    // by that text; unchanged text skips both steps.
    if (column == 0 && cell != text) {
        const int stored = order_[static_cast<std::size_t>(row)];
        UnindexColumn0(stored, cell);
        IndexColumn0(stored, text);
    }
    cell = text;
}

const std::string& GameTable::Cell(int row, int column) const
{
    if (!IsRow(row) || !IsColumn(column))
        return kNoText;
    return RowAt(row).cells[column];
}

std::vector<std::string> GameTable::ColumnTexts(int column) const
{
    std::vector<std::string> texts;
    if (!IsColumn(column))
        return texts;
    texts.reserve(order_.size());
    for (int stored : order_)
        texts.push_back(rows_[static_cast<std::size_t>(stored)].cells[column]);
    return texts;
}

void GameTable::SetItemValue(int row, std::uint32_t value)
{
    if (IsRow(row))
        RowAt(row).itemValue = value;
}

std::uint32_t GameTable::ItemValue(int row) const { return IsRow(row) ? RowAt(row).itemValue : 0; }

int GameTable::FindRowByColumn0(const std::string& text) const
{
    const auto found = column0Index_.find(AsciiLowerChars(text));
    if (found == column0Index_.end())
        return -1;
    int first = -1;
    // After sorts, the holders of one text are in no display order, so the lowest position wins.
    // For example, stored rows 0 and 3 at display rows 5 and 1 give 1.
    for (int stored : found->second) {
        const int row = position_[static_cast<std::size_t>(stored)];
        if (first < 0 || row < first)
            first = row;
    }
    return first;
}

int GameTable::FindRowInColumn(int column, const std::string& text) const
{
    if (!IsColumn(column))
        return -1;
    for (int row = 0; row < RowCount(); ++row)
        if (RowAt(row).cells[column] == text)
            return row;
    return -1;
}

bool GameTable::IsRowSelected(int row) const { return IsRow(row) && RowAt(row).selected; }

void GameTable::SetRowSelected(int row, bool selected)
{
    if (IsRow(row))
        RowAt(row).selected = selected;
}

std::vector<int> GameTable::SelectedRows() const
{
    std::vector<int> rows;
    for (int row = 0; row < RowCount(); ++row)
        if (RowAt(row).selected)
            rows.push_back(row);
    return rows;
}

int GameTable::LowestSelectedRow() const
{
    for (int row = 0; row < RowCount(); ++row)
        if (RowAt(row).selected)
            return row;
    return -1;
}

std::vector<int> GameTable::SortRowsByKey(const std::vector<std::int64_t>& keys, bool descending)
{
    std::vector<int> moved;
    if (keys.size() != order_.size())
        return moved;
    moved.resize(order_.size());
    std::iota(moved.begin(), moved.end(), 0);
    const auto byKey = [&keys, descending](int a, int b) {
        const std::int64_t ka = keys[static_cast<std::size_t>(a)];
        const std::int64_t kb = keys[static_cast<std::size_t>(b)];
        // Descending swaps the operands rather than negating, so equal keys still compare false
        // and stable_sort keeps their order.
        return descending ? kb < ka : ka < kb;
    };
    std::stable_sort(moved.begin(), moved.end(), byKey);
    std::vector<int> order(order_.size());
    for (std::size_t k = 0; k < moved.size(); ++k) {
        // For example, keys {2,0,1} ascending give moved {1,2,0}: new row 0 takes former row 1's
        // stored row, and position_ of that stored row becomes 0.
        order[k] = order_[static_cast<std::size_t>(moved[k])];
        position_[static_cast<std::size_t>(order[k])] = static_cast<int>(k);
    }
    order_ = std::move(order);
    return moved;
}

void GameTable::IndexColumn0(int stored, const std::string& text)
{
    column0Index_[AsciiLowerChars(text)].push_back(stored);
}

void GameTable::UnindexColumn0(int stored, const std::string& text)
{
    const auto found = column0Index_.find(AsciiLowerChars(text));
    if (found == column0Index_.end())
        return;
    std::vector<int>& holders = found->second;
    holders.erase(std::remove(holders.begin(), holders.end(), stored), holders.end());
    // The emptied bucket is dropped, so the map holds only texts that some row still has.
    if (holders.empty())
        column0Index_.erase(found);
}

}  // namespace pricorne
