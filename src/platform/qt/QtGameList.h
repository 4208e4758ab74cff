#pragma once
// The GameList interface on a GameListModel and its GameListView. The
// table's selection flags are the list's selection: the program's reads and
// writes use them at once, the user's clicks and keys reach them through
// the view's selection model, and the program's own changes are copied
// into the view's selection model once per turn of the event loop (a search
// selecting thousands of rows costs one update of the view, not thousands).
//
// A row gains the focus when the program makes it the current row (the
// row-focus handler runs at once) or when the user moves the view's current
// row (the handler runs on the next turn of the event loop, once the view
// has updated the selection that goes with the move).

#include <QPointer>

#include <functional>

#include "platform/FormLayout.h"
#include "platform/GameList.h"
#include "platform/GuiThread.h"
#include "platform/qt/GameListModel.h"
#include "platform/qt/GameListView.h"
#include "platform/qt/SelectedRowDelegate.h"

class QItemSelection;

namespace pricorne {

class QtGameList : public GameList {
public:
    // The colours of selected rows, whatever the list's own colours.
    static constexpr RowColours kSelectedRowColours{MakeRgb(255, 255, 255), MakeRgb(235, 106, 56)};

    // Builds the model and the view from `layout`'s list control and
    // columns; the view is handed over to the window that shows it.
    QtGameList(GuiThread& gui, const FormLayout& layout);
    ~QtGameList() override;
    QtGameList(const QtGameList&) = delete;
    QtGameList& operator=(const QtGameList&) = delete;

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
    void SetRowFocusHandler(std::function<void()> handler) { rowFocused_ = std::move(handler); }
    // Runs on the GUI thread when the user has changed the selection.
    void SetSelectionHandler(std::function<void()> handler) { userSelected_ = std::move(handler); }

    GameListView& View() { return *view_; }

    // GUI thread: brings the view up to date with the rows and the
    // selection at once, rather than on the next turn of the event loop.
    void UpdateView();

private:
    void SetSelected(int row, bool selected);
    void ScheduleViewUpdate();
    void OnUserSelection(const QItemSelection& selected, const QItemSelection& deselected);
    void OnUserCurrentRow();

    GuiThread& gui_;
    RowColours colours_;
    GameListModel model_;
    QPointer<GameListView> view_;  // deleted with its window, or here
    std::function<void()> rowFocused_;
    std::function<void()> userSelected_;
    bool viewUpdatePending_ = false;
    bool selectionChanged_ = false;  // the view's selection model lags behind the flags
    bool updatingView_ = false;  // the view's signals come from the program, not the user
};

}  // namespace pricorne
