#pragma once
// The game list kept in memory on a GameTable: rows, selection, the current
// row, enabled state, focus and the list's colours. Setting the current row
// selects the row, gives it the focus and then runs the row-focus handler.
// It also records the last row made visible, so a test can tell where the
// list was scrolled. Every call goes through the GUI thread.

#include <functional>

#include "platform/FormLayout.h"
#include "platform/GameList.h"
#include "platform/GameTable.h"
#include "platform/GuiThread.h"

namespace pricorne {

class HeadlessGameList : public GameList {
public:
    // Colours from `layout`'s list control; black on white without one.
    HeadlessGameList(GuiThread& gui, const FormLayout& layout);

    int RowCount() const override;
    int InsertRow(const std::string& column0) override;
    void SetCell(int row, int column, const std::string& text) override;
    std::string Cell(int row, int column) const override;
    std::vector<std::string> ColumnTexts(int column) const override;
    int FindRowByColumn0(const std::string& text) const override;
    int FindRowInColumn(int column, const std::string& text) const override;
    bool IsRowSelected(int row) const override;
    std::vector<int> SelectedRows() const override;
    void SelectRow(int row) override;
    void DeselectRow(int row) override;
    int CurrentRow() const override;
    void SetCurrentRow(int row) override;
    void MakeRowVisible(int row) override;
    void SortRowsByKey(const std::vector<std::int64_t>& keys, bool descending) override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override;
    void SetFocus() override;
    Rgb TextColour() const override;
    Rgb TextBackgroundColour() const override;

    // Runs on the GUI thread when a row gains the focus.
    void SetRowFocusHandler(std::function<void()> handler);

    // What a test or the command-line driver looks at.
    bool HasFocus() const;
    // The row of the last MakeRowVisible, -1 before the first.
    int LastRowMadeVisible() const;
    // The row with the focus, -1 for none; it moves with its row in a sort.
    int FocusedRow() const;
    // Deselects every row.
    void ClearSelection();

private:
    GuiThread& gui_;
    GameTable table_;
    const RowColours colours_;  // fixed by the layout
    bool enabled_ = true;
    bool hasFocus_ = false;
    int focusedRow_ = -1;
    int lastRowMadeVisible_ = -1;
    std::function<void()> rowFocused_;
};

}  // namespace pricorne
