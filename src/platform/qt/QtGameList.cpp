/*
 * Keeps the game list's rows and selection flags in the model's GameTable, and mirrors them into
 * the view. A selection made by the program sets the flags at once and schedules one deferred
 * UpdateView through a zero-delay timer. Many SelectRow calls therefore cost one view update, and
 * the view is also brought up to date just before user input. updatingView_ marks the list's own
 * changes to the view's selection model, so the signal handlers pass on only the user's changes.
 * Each public read or write runs on the GUI thread.
 */
#include "platform/qt/QtGameList.h"

#include <QItemSelectionModel>
#include <QTimer>

#include "platform/GuiCall.h"
#include "platform/qt/HeaderImages.h"

namespace pricorne {

QtGameList::QtGameList(GuiThread& gui, const FormLayout& layout)
    : gui_(gui),
      colours_(ListColours(layout)),
      model_(layout.listColumns, HeaderImages()),
      view_(new GameListView(model_, new SelectedRowDelegate(colours_, kSelectedRowColours)))
{
    // Pending changes reach the view before the user acts, so a click works on the current
    // selection.
    view_->SetBeforeInputHandler([this] { UpdateView(); });
    QItemSelectionModel* selection = view_->selectionModel();
    QObject::connect(selection, &QItemSelectionModel::selectionChanged, view_,
        [this](const QItemSelection& selected, const QItemSelection& deselected) {
            // Only the user's changes update the flags. The list's own view updates are ignored.
            if (!updatingView_)
                OnUserSelection(selected, deselected);
        });
    QObject::connect(selection, &QItemSelectionModel::currentRowChanged, view_, [this] {
        // The current row is reported from a zero-delay timer, after the event that moved it has
        // finished. A move made while the view takes focus is not reported.
        if (!updatingView_ && !view_->TakingFocus())
            QTimer::singleShot(0, view_, [this] { OnUserCurrentRow(); });
    });
}

QtGameList::~QtGameList() { delete view_; }

int QtGameList::RowCount() const
{
    return ReadOnGui(gui_, [&] { return model_.Table().RowCount(); });
}

int QtGameList::InsertRow(const std::string& column0)
{
    return ReadOnGui(gui_, [&] { return model_.AppendRow(column0); });
}

void QtGameList::SetCell(int row, int column, const std::string& text)
{
    RunOnGui(gui_, [&] { model_.SetCell(row, column, text); });
}

std::string QtGameList::Cell(int row, int column) const
{
    return ReadOnGui(gui_, [&] { return model_.Table().Cell(row, column); });
}

std::vector<std::string> QtGameList::ColumnTexts(int column) const
{
    return ReadOnGui(gui_, [&] { return model_.Table().ColumnTexts(column); });
}

int QtGameList::FindRowByColumn0(const std::string& text) const
{
    return ReadOnGui(gui_, [&] { return model_.Table().FindRowByColumn0(text); });
}

int QtGameList::FindRowInColumn(int column, const std::string& text) const
{
    return ReadOnGui(gui_, [&] { return model_.Table().FindRowInColumn(column, text); });
}

bool QtGameList::IsRowSelected(int row) const
{
    return ReadOnGui(gui_, [&] { return model_.Table().IsRowSelected(row); });
}

std::vector<int> QtGameList::SelectedRows() const
{
    return ReadOnGui(gui_, [&] { return model_.Table().SelectedRows(); });
}

void QtGameList::SelectRow(int row)
{
    RunOnGui(gui_, [&] { SetSelected(row, true); });
}

void QtGameList::DeselectRow(int row)
{
    RunOnGui(gui_, [&] { SetSelected(row, false); });
}

int QtGameList::CurrentRow() const
{
    return ReadOnGui(gui_, [&] { return model_.Table().LowestSelectedRow(); });
}

void QtGameList::SetCurrentRow(int row)
{
    RunOnGui(gui_, [&] {
        // A row out of range is ignored.
        if (row < 0 || row >= model_.Table().RowCount())
            return;
        SetSelected(row, true);
        // Appended rows are shown first, so a newly appended row can be indexed.
        model_.ShowAppendedRows();
        updatingView_ = true;
        // NoUpdate moves the current index without touching the selection. The guard keeps
        // currentRowChanged from reporting this change, and the focus handler is called directly
        // instead.
        view_->selectionModel()->setCurrentIndex(
            model_.index(row, view_->FirstShownColumn()), QItemSelectionModel::NoUpdate);
        updatingView_ = false;
        if (rowFocused_)
            rowFocused_();
    });
}

void QtGameList::MakeRowVisible(int row)
{
    RunOnGui(gui_, [&] {
        if (row < 0 || row >= model_.Table().RowCount())
            return;
        model_.ShowAppendedRows();
        view_->scrollTo(model_.index(row, view_->FirstShownColumn()));
    });
}

void QtGameList::SortRowsByKey(const std::vector<std::int64_t>& keys, bool descending)
{
    RunOnGui(gui_, [&] {
        model_.ShowAppendedRows();
        updatingView_ = true;
        // The view's selection is cleared only when a flag change is still waiting for UpdateView.
        if (selectionChanged_) {
            // The view's selection is out of date anyway: it is dropped
            // before the sort and taken from the flags once after it.
            view_->selectionModel()->clearSelection();
        }
        model_.SortRows(keys, descending);
        updatingView_ = false;
        // A sort the program started, rather than a header click, removes the header's sort arrow.
        if (!view_->SortingByHeader())
            view_->ClearSortIndicator();
    });
}

void QtGameList::SetEnabled(bool enabled)
{
    RunOnGui(gui_, [&] { view_->setEnabled(enabled); });
}

bool QtGameList::IsEnabled() const
{
    // The list's own state, not the state of its window.
    return ReadOnGui(gui_, [&] { return !view_->testAttribute(Qt::WA_ForceDisabled); });
}

void QtGameList::SetFocus()
{
    RunOnGui(gui_, [&] { view_->setFocus(Qt::OtherFocusReason); });
}

// The colours are fixed at construction, so they are read without the GUI thread.
Rgb QtGameList::TextColour() const { return colours_.text; }

Rgb QtGameList::TextBackgroundColour() const { return colours_.background; }

void QtGameList::SetSelected(int row, bool selected)
{
    // No change means no flag write and no scheduled update.
    if (model_.Table().IsRowSelected(row) == selected)
        return;
    model_.SetRowSelected(row, selected);
    selectionChanged_ = true;
    ScheduleViewUpdate();
}

void QtGameList::ScheduleViewUpdate()
{
    // One pending timer covers any number of changes until UpdateView runs.
    if (viewUpdatePending_)
        return;
    viewUpdatePending_ = true;
    QTimer::singleShot(0, view_, [this] { UpdateView(); });
}

void QtGameList::UpdateView()
{
    viewUpdatePending_ = false;
    model_.ShowAppendedRows();
    if (!selectionChanged_)
        return;
    selectionChanged_ = false;
    // The flags as ranges of consecutive rows, handed to the view at once.
    QItemSelection selection;
    const int lastColumn = GameTable::kColumnCount - 1;
    const std::vector<int> rows = model_.Table().SelectedRows();
    // Consecutive rows merge into one range across all columns. For example, rows 2, 3, 4, 7 give
    // ranges 2–4 and 7–7.
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t end = i + 1;
        while (end < rows.size() && rows[end] == rows[end - 1] + 1)
            ++end;
        selection.select(model_.index(rows[i], 0), model_.index(rows[end - 1], lastColumn));
        i = end;
    }
    updatingView_ = true;
    // ClearAndSelect replaces the view's whole selection with the flags. The guard keeps this from
    // reading as a user change.
    view_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    updatingView_ = false;
}

void QtGameList::OnUserSelection(const QItemSelection& selected, const QItemSelection& deselected)
{
    // Deselected rows are cleared first, then selected rows are set, and the handler is told once
    // at the end.
    for (const QItemSelectionRange& range : deselected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            model_.SetRowSelected(row, false);
    for (const QItemSelectionRange& range : selected)
        for (int row = range.top(); row <= range.bottom(); ++row)
            model_.SetRowSelected(row, true);
    if (userSelected_)
        userSelected_();
}

void QtGameList::OnUserCurrentRow()
{
    // A disabled list does not report row focus.
    if (rowFocused_ && view_->isEnabled())
        rowFocused_();
}

}  // namespace pricorne
