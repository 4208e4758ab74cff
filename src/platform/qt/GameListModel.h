#pragma once
// The game list's rows as a Qt table model over one GameTable: no item
// object per cell, a cell's text is converted when the view asks for it.
//
// Rows appended while the GUI thread is busy (a batch of the catalogue load
// appends hundreds in one go) are announced to the view together, shortly
// after the first of them, or at once when an operation on the view needs
// them: at most one insertion per batch, not one per row. A sort permutes the rows
// and moves the view's persistent indexes (selection, current row) with them.
// Columns of width 0 are hidden and never drawn, so changes to their cells
// (a search writes one in every row) are not announced.

#include <QAbstractTableModel>
#include <QPixmap>

#include <cstdint>
#include <vector>

#include "platform/FormLayout.h"
#include "platform/GameTable.h"

namespace pricorne {

class GameListModel : public QAbstractTableModel {
public:
    // True for a row whose selection flag is set.
    static constexpr int kSelectedRole = Qt::UserRole + 1;

    // `headerImages` are indexed by the columns' header image numbers.
    GameListModel(std::vector<ListColumnLayout> columns, std::vector<QPixmap> headerImages, QObject* parent = nullptr);

    const GameTable& Table() const { return table_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const std::vector<ListColumnLayout>& Columns() const { return columns_; }

    int AppendRow(const std::string& column0);
    void SetCell(int row, int column, const std::string& text);
    // Sets a row's selection flag. The view is not told: it redraws rows as
    // its own selection model changes, which follows the flags (QtGameList).
    void SetRowSelected(int row, bool selected);
    // Reorders the rows (see GameTable::SortRowsByKey); the permutation
    // applied, empty when nothing moved.
    std::vector<int> SortRows(const std::vector<std::int64_t>& keys, bool descending);

    // Appended rows wait at most this long for their announcement, so a
    // load's batches reach the view (and make it draw) a few dozen times a
    // second rather than once per batch.
    static constexpr int kAnnouncementDelayMs = 25;

    // Announces the rows appended since the last announcement.
    void ShowAppendedRows();

private:
    bool IsShownColumn(int column) const;

    GameTable table_;
    const std::vector<ListColumnLayout> columns_;
    const std::vector<QPixmap> headerImages_;
    int shownRows_ = 0;  // rows the view knows of
    bool announcementPending_ = false;
};

}  // namespace pricorne
