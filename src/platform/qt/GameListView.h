#pragma once
// The game list's view: a report of rows with a header, several rows
// selectable, whole rows selected at once, rows of one fixed height, no grid,
// the columns' widths from the layout (a width of 0 hides a column), cells
// painted by SelectedRowDelegate. A right click anywhere on it (rows, empty
// space or header) is passed on. A click on a column's header is passed on
// as a sort request: ascending for a column not sorted by its header yet,
// then flipping at each click, with the usual indicator in the header.

#include <QTableView>

#include <functional>

namespace pricorne {

class GameListModel;

class GameListView : public QTableView {
public:
    static constexpr int kRowHeight = 20;

    // The view takes over `delegate`; the model stays its owner's.
    GameListView(GameListModel& model, QAbstractItemDelegate* delegate, QWidget* parent = nullptr);

    void SetRightClickHandler(std::function<void()> handler) { rightClick_ = std::move(handler); }
    // Runs when a column's header is clicked, with the column and the order asked for.
    void SetHeaderClickHandler(std::function<void(int column, bool descending)> handler)
    {
        headerClick_ = std::move(handler);
    }
    // True while the header click handler runs.
    bool SortingByHeader() const { return sortingByHeader_; }
    // Takes the indicator away: the rows are in another order now.
    void ClearSortIndicator();
    // Runs before the view handles a mouse press or a key, so the view acts
    // on an up-to-date selection.
    void SetBeforeInputHandler(std::function<void()> handler) { beforeInput_ = std::move(handler); }

    // True while the view takes the keyboard focus: a current row it picks
    // by itself then is no row the user moved to.
    bool TakingFocus() const { return takingFocus_; }

    // The first column the user can see, for scrolling a row into view.
    int FirstShownColumn() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    std::function<void()> rightClick_;
    std::function<void(int, bool)> headerClick_;
    bool sortingByHeader_ = false;
    std::function<void()> beforeInput_;
    bool takingFocus_ = false;
};

}  // namespace pricorne
