/*
 * Implements the in-memory game list on top of a GameTable. Every read goes through ReadOnGui and
 * every change through RunOnGui, so the table and the focus, selection and visibility fields are
 * only touched on the GUI thread. SetCurrentRow and SortRowsByKey keep focusedRow_ in step with
 * the table, and SetCurrentRow is the only place that runs the row-focus handler.
 */
#include "platform/headless/HeadlessGameList.h"

#include <algorithm>

#include "platform/GuiCall.h"

namespace pricorne {

HeadlessGameList::HeadlessGameList(GuiThread& gui, const FormLayout& layout) : gui_(gui), colours_(ListColours(layout))
{ }

int HeadlessGameList::RowCount() const
{
    return ReadOnGui(gui_, [&] { return table_.RowCount(); });
}

int HeadlessGameList::InsertRow(const std::string& column0)
{
    return ReadOnGui(gui_, [&] { return table_.InsertRow(column0); });
}

void HeadlessGameList::SetCell(int row, int column, const std::string& text)
{
    RunOnGui(gui_, [&] { table_.SetCell(row, column, text); });
}

std::string HeadlessGameList::Cell(int row, int column) const
{
    return ReadOnGui(gui_, [&] { return table_.Cell(row, column); });
}

std::vector<std::string> HeadlessGameList::ColumnTexts(int column) const
{
    return ReadOnGui(gui_, [&] { return table_.ColumnTexts(column); });
}

int HeadlessGameList::FindRowByColumn0(const std::string& text) const
{
    return ReadOnGui(gui_, [&] { return table_.FindRowByColumn0(text); });
}

int HeadlessGameList::FindRowInColumn(int column, const std::string& text) const
{
    return ReadOnGui(gui_, [&] { return table_.FindRowInColumn(column, text); });
}

bool HeadlessGameList::IsRowSelected(int row) const
{
    return ReadOnGui(gui_, [&] { return table_.IsRowSelected(row); });
}

std::vector<int> HeadlessGameList::SelectedRows() const
{
    return ReadOnGui(gui_, [&] { return table_.SelectedRows(); });
}

void HeadlessGameList::SelectRow(int row)
{
    RunOnGui(gui_, [&] { table_.SetRowSelected(row, true); });
}

void HeadlessGameList::DeselectRow(int row)
{
    RunOnGui(gui_, [&] { table_.SetRowSelected(row, false); });
}

int HeadlessGameList::CurrentRow() const
{
    // The current row is whatever the table reports as its lowest selected row, which need not be
    // focusedRow_.
    return ReadOnGui(gui_, [&] { return table_.LowestSelectedRow(); });
}

void HeadlessGameList::SetCurrentRow(int row)
{
    RunOnGui(gui_, [&] {
        // An out-of-range row is ignored: nothing is selected, the focus stays and the handler
        // does not run. Rows already selected stay selected, which is why ClickRow clears the
        // selection first.
        if (row < 0 || row >= table_.RowCount())
            return;
        table_.SetRowSelected(row, true);
        focusedRow_ = row;
        // The handler runs after the focus has moved, so it sees the new focused row.
        if (rowFocused_)
            rowFocused_();
    });
}

void HeadlessGameList::MakeRowVisible(int row)
{
    RunOnGui(gui_, [&] { lastRowMadeVisible_ = row; });
}

void HeadlessGameList::SortRowsByKey(const std::vector<std::int64_t>& keys, bool descending)
{
    RunOnGui(gui_, [&] {
        const std::vector<int> moved = table_.SortRowsByKey(keys, descending);
        // Without a focused row, or when the table reports no moves, the focus is left where it
        // is.
        if (focusedRow_ < 0 || moved.empty())
            return;
        // The new focus is the index at which moved holds the old focused row: with moved = {2, 0,
        // 1} and focus 0, the focus becomes 1.
        focusedRow_ = static_cast<int>(std::find(moved.begin(), moved.end(), focusedRow_) - moved.begin());
    });
}

void HeadlessGameList::SetEnabled(bool enabled)
{
    RunOnGui(gui_, [&] { enabled_ = enabled; });
}

bool HeadlessGameList::IsEnabled() const
{
    return ReadOnGui(gui_, [&] { return enabled_; });
}

void HeadlessGameList::SetFocus()
{
    RunOnGui(gui_, [&] { hasFocus_ = true; });
}

// The colours are const and fixed by the layout, so they are read without going through the GUI
// thread.
Rgb HeadlessGameList::TextColour() const { return colours_.text; }

Rgb HeadlessGameList::TextBackgroundColour() const { return colours_.background; }

void HeadlessGameList::SetRowFocusHandler(std::function<void()> handler)
{
    RunOnGui(gui_, [&] { rowFocused_ = std::move(handler); });
}

bool HeadlessGameList::HasFocus() const
{
    return ReadOnGui(gui_, [&] { return hasFocus_; });
}

int HeadlessGameList::LastRowMadeVisible() const
{
    return ReadOnGui(gui_, [&] { return lastRowMadeVisible_; });
}

int HeadlessGameList::FocusedRow() const
{
    return ReadOnGui(gui_, [&] { return focusedRow_; });
}

void HeadlessGameList::ClearSelection()
{
    RunOnGui(gui_, [&] {
        // Only deselects rows; focusedRow_ is left as it is, so FocusedRow can name a row that is
        // no longer selected.
        for (int row : table_.SelectedRows())
            table_.SetRowSelected(row, false);
    });
}

}  // namespace pricorne
