/*
 * Sets up a QTableView over a GameListModel and turns header clicks, right clicks, mouse presses,
 * key presses and focus gains into calls of handlers its owner sets. The flags sortingByHeader_
 * and takingFocus_ are true only for the span of one call, so code reached from it can tell what
 * caused it.
 */
#include "platform/qt/GameListView.h"

#include <QHeaderView>

#include "platform/qt/GameListModel.h"

namespace pricorne {

GameListView::GameListView(GameListModel& model, QAbstractItemDelegate* delegate, QWidget* parent) : QTableView(parent)
{
    setModel(&model);
    // Parented to the view, the delegate is deleted with it.
    delegate->setParent(this);
    setItemDelegate(delegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);

    QHeaderView* rows = verticalHeader();
    rows->hide();
    // Row heights are fixed at kRowHeight; the hidden row header cannot resize them.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(kRowHeight);
    rows->setMinimumSectionSize(kRowHeight);

    QHeaderView* header = horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setSortIndicator(-1, Qt::AscendingOrder);
    // The header has flipped its indicator when it reports the click.
    connect(header, &QHeaderView::sectionClicked, this, [this, header](int column) {
        if (!headerClick_)
            return;
        sortingByHeader_ = true;
        // The order is read from the header after its own click handling has flipped the
        // indicator.
        headerClick_(column, header->sortIndicatorOrder() == Qt::DescendingOrder);
        sortingByHeader_ = false;
    });
    header->setStretchLastSection(false);
    const auto& columns = model.Columns();
    for (int column = 0; column < static_cast<int>(columns.size()); ++column) {
        const int width = columns[static_cast<std::size_t>(column)].width;
        // A width of 0 or less hides the column, the same rule GameListModel uses to skip
        // announcing changes to its cells.
        if (width <= 0)
            setColumnHidden(column, true);
        else
            setColumnWidth(column, width);
    }

    // One handler for the rows, the empty space and the header; the click position is ignored.
    const auto rightClicked = [this](const QPoint&) {
        if (rightClick_)
            rightClick_();
    };
    setContextMenuPolicy(Qt::CustomContextMenu);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, rightClicked);
    connect(header, &QWidget::customContextMenuRequested, this, rightClicked);
}

void GameListView::mousePressEvent(QMouseEvent* event)
{
    // The handler runs before the base class acts on the press or the key.
    if (beforeInput_)
        beforeInput_();
    QTableView::mousePressEvent(event);
}

void GameListView::keyPressEvent(QKeyEvent* event)
{
    if (beforeInput_)
        beforeInput_();
    QTableView::keyPressEvent(event);
}

void GameListView::focusInEvent(QFocusEvent* event)
{
    // The flag covers the base class's focus handling, during which the view may set a current row
    // by itself.
    takingFocus_ = true;
    QTableView::focusInEvent(event);
    takingFocus_ = false;
}

void GameListView::ClearSortIndicator() { horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder); }

int GameListView::FirstShownColumn() const
{
    for (int column = 0; column < model()->columnCount(); ++column)
        if (!isColumnHidden(column))
            return column;
    // With every column hidden, column 0 is returned.
    return 0;
}

}  // namespace pricorne
