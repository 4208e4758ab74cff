#pragma once
// The window "关注列表" as a Qt dialog beside the main window: a table of the
// watched games, one row each, selected by whole rows, and three buttons
// that act on the selected game. Every operation runs on the GUI thread.

#include <memory>

#include "platform/GuiThread.h"
#include "platform/WatchlistWindow.h"

class QDialog;
class QTableWidget;
class QWidget;

namespace pricorne {

class QtWatchlistWindow : public WatchlistWindow {
public:
    // Object names of the table and of the buttons, in Buttons() order.
    static constexpr const char* kTableName = "watchlistTable";
    static constexpr const char* kButtonNames[] = {"removeWatched", "changeTarget", "showInList"};

    // `parent` is the main window the dialog stands beside.
    QtWatchlistWindow(GuiThread& gui, QWidget* parent);
    ~QtWatchlistWindow() override;

    void Show(const std::vector<WatchlistRow>& rows, WatchlistWindowEvents& events) override;
    void SetRows(const std::vector<WatchlistRow>& rows) override;
    bool IsShown() const override;

    // The dialog, once shown; for tests and screenshots.
    QDialog* Dialog() const { return dialog_.get(); }

private:
    void Build(QWidget* parent);
    void Fill(const std::vector<WatchlistRow>& rows);
    // The offer id of the selected row; empty when none is selected.
    std::string SelectedOfferId() const;

    GuiThread& gui_;
    QWidget* parent_;
    std::unique_ptr<QDialog> dialog_;
    QTableWidget* table_ = nullptr;
    WatchlistWindowEvents* events_ = nullptr;
};

}  // namespace pricorne
