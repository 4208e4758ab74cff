/*
 * Shows the watchlist as a dialog that is built on the first Show and refilled on each Show and on
 * SetRows while it is visible. Column 0 of each row carries the game's offer id in a data role, so
 * the buttons and a refill find the selected game by id, not by row. Public calls do their work on
 * the GUI thread through gui_.
 */
#include "platform/qt/QtWatchlistWindow.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "platform/GuiCall.h"
#include "platform/qt/QtText.h"

namespace pricorne {

namespace {

// Column 0's data role for the offer id; Qt::UserRole is the first role Qt leaves to the program.
constexpr int kOfferIdRole = Qt::UserRole;

QStringList HeaderTexts()
{
    QStringList headers;
    for (const std::string& header : WatchlistWindow::Headers())
        headers << ToQString(header);
    return headers;
}

}  // namespace

QtWatchlistWindow::QtWatchlistWindow(GuiThread& gui, QWidget* parent) : gui_(gui), parent_(parent) { }

QtWatchlistWindow::~QtWatchlistWindow() = default;

void QtWatchlistWindow::Build(QWidget* parent)
{
    // The table, the buttons and the layout all have the dialog as parent, so they are deleted
    // with it.
    dialog_ = std::make_unique<QDialog>(parent);
    dialog_->setWindowTitle(ToQString(Caption()));
    dialog_->resize(760, 360);
    table_ = new QTableWidget(0, static_cast<int>(Headers().size()), dialog_.get());
    table_->setObjectName(kTableName);
    table_->setHorizontalHeaderLabels(HeaderTexts());
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The index i names button i and picks its event: 0 removes the game, 1 changes its target,
    // and any other index shows it in the list. A click with no row selected, or before any Show
    // has set events_, does nothing.
    for (std::size_t i = 0; i < Buttons().size(); ++i) {
        auto* button = new QPushButton(ToQString(Buttons()[i]), dialog_.get());
        button->setObjectName(kButtonNames[i]);
        buttons->addWidget(button);
        QObject::connect(button, &QPushButton::clicked, dialog_.get(), [this, i] {
            const std::string offerId = SelectedOfferId();
            if (offerId.empty() || !events_)
                return;
            if (i == 0)
                events_->OnRemoveWatched(offerId);
            else if (i == 1)
                events_->OnChangeTarget(offerId);
            else
                events_->OnShowInList(offerId);
        });
    }
    auto* layout = new QVBoxLayout(dialog_.get());
    layout->addWidget(table_);
    layout->addLayout(buttons);
}

void QtWatchlistWindow::Fill(const std::vector<WatchlistRow>& rows)
{
    // The selection is read before the rows are replaced and is restored by offer id, so a game
    // that moved to another row stays selected.
    const std::string selected = SelectedOfferId();
    table_->setRowCount(0);
    table_->setRowCount(static_cast<int>(rows.size()));
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        const WatchlistRow& game = rows[static_cast<std::size_t>(row)];
        const std::string* texts[] = {
            &game.name, &game.target, &game.cheapestRegion, &game.cheapestYuan, &game.allTimeLow, &game.lastChecked};
        for (int column = 0; column < static_cast<int>(std::size(texts)); ++column) {
            auto* item = new QTableWidgetItem(ToQString(*texts[column]));
            if (column == 0)
                item->setData(kOfferIdRole, ToQString(game.offerId));
            table_->setItem(row, column, item);
        }
        if (!selected.empty() && game.offerId == selected)
            table_->selectRow(row);
    }
}

std::string QtWatchlistWindow::SelectedOfferId() const
{
    if (!table_)
        return {};
    const QList<QTableWidgetItem*> items = table_->selectedItems();
    // Whole-row selection selects every cell of the row; only the column 0 cell holds the id.
    for (const QTableWidgetItem* item : items)
        if (item->column() == 0)
            return FromQString(item->data(kOfferIdRole).toString());
    return {};
}

void QtWatchlistWindow::Show(const std::vector<WatchlistRow>& rows, WatchlistWindowEvents& events)
{
    RunOnGui(gui_, [&] {
        // Each Show replaces events_, so clicks go to the latest caller's events.
        events_ = &events;
        if (!dialog_)
            Build(parent_);
        Fill(rows);
        dialog_->show();
        dialog_->raise();
        dialog_->activateWindow();
    });
}

void QtWatchlistWindow::SetRows(const std::vector<WatchlistRow>& rows)
{
    RunOnGui(gui_, [&] {
        // A hidden or never-built dialog is not refilled; the next Show fills it.
        if (dialog_ && dialog_->isVisible())
            Fill(rows);
    });
}

bool QtWatchlistWindow::IsShown() const
{
    return ReadOnGui(gui_, [&] { return dialog_ && dialog_->isVisible(); });
}

}  // namespace pricorne
