/*
 * Holds a GameTable and a count of the rows the view has been told of. AppendRow writes to the
 * table at once, but the view learns of new rows only through ShowAppendedRows, run from a
 * single-shot timer or straight away before a sort. rowCount and data look only at rows below that
 * count.
 */
#include "platform/qt/GameListModel.h"

#include <QTimer>

#include "platform/qt/QtText.h"

namespace pricorne {

GameListModel::GameListModel(std::vector<ListColumnLayout> columns, std::vector<QPixmap> headerImages, QObject* parent)
    : QAbstractTableModel(parent),
      columns_(std::move(columns)),
      headerImages_(std::move(headerImages))
{ }

// The view sees shownRows_, not the table's count, so it never asks for a row whose insertion has
// not been announced.
int GameListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shownRows_; }

int GameListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GameTable::kColumnCount;
}

QVariant GameListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shownRows_)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return ToQString(table_.Cell(index.row(), index.column()));
    case kSelectedRole:
        return table_.IsRowSelected(index.row());
    default:
        return {};
    }
}

QVariant GameListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns_.size()))
        return {};
    const ListColumnLayout& column = columns_[static_cast<std::size_t>(section)];
    switch (role) {
    case Qt::DisplayRole:
        return ToQString(column.header);
    case Qt::DecorationRole:
        // A header image number of -1, or one beyond the images given, shows no image.
        if (column.headerImage >= 0 && column.headerImage < static_cast<int>(headerImages_.size()))
            return headerImages_[static_cast<std::size_t>(column.headerImage)];
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

bool GameListModel::IsShownColumn(int column) const
{
    return column >= 0 && column < static_cast<int>(columns_.size()) &&
           columns_[static_cast<std::size_t>(column)].width > 0;
}

int GameListModel::AppendRow(const std::string& column0)
{
    const int row = table_.InsertRow(column0);
    // Only the first append since the last announcement starts the timer: 300 rows appended in one
    // batch make one timer and one insertion.
    if (!announcementPending_) {
        announcementPending_ = true;
        QTimer::singleShot(kAnnouncementDelayMs, this, [this] { ShowAppendedRows(); });
    }
    return row;
}

void GameListModel::ShowAppendedRows()
{
    announcementPending_ = false;
    const int rows = table_.RowCount();
    // Nothing is announced when a sort has already run ShowAppendedRows before the timer fired.
    if (rows == shownRows_)
        return;
    // Example: 10 rows shown and 310 in the table announce rows 10 to 309.
    beginInsertRows(QModelIndex(), shownRows_, rows - 1);
    shownRows_ = rows;
    endInsertRows();
}

void GameListModel::SetCell(int row, int column, const std::string& text)
{
    table_.SetCell(row, column, text);
    // Changes to rows not yet announced need no signal: the view reads them when their insertion
    // arrives.
    if (row >= 0 && row < shownRows_ && IsShownColumn(column))
        emit dataChanged(index(row, column), index(row, column), {Qt::DisplayRole});
}

void GameListModel::SetRowSelected(int row, bool selected) { table_.SetRowSelected(row, selected); }

std::vector<int> GameListModel::SortRows(const std::vector<std::int64_t>& keys, bool descending)
{
    // Every table row must be known to the view before the permutation, so the layout change and
    // the persistent indexes cover all rows.
    ShowAppendedRows();
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<int> moved = table_.SortRowsByKey(keys, descending);
    if (!moved.empty()) {
        // moved[k] is the former row of new row k.
        std::vector<int> newRow(moved.size());
        // Inverts the permutation: moved = {2, 0, 1} gives newRow[2] = 0, newRow[0] = 1, newRow[1]
        // = 2.
        for (std::size_t k = 0; k < moved.size(); ++k)
            newRow[static_cast<std::size_t>(moved[k])] = static_cast<int>(k);
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        // Each persistent index keeps its column and moves to its row's new position.
        for (const QModelIndex& old : before)
            after.append(index(newRow[static_cast<std::size_t>(old.row())], old.column()));
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return moved;
}

}  // namespace pricorne
