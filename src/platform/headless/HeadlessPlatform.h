#pragma once
// The whole headless platform: the GUI thread (the constructing thread), the
// main window, its game list, the dialogs, the chooser and the desktop, built
// from the program's two window layouts and handed out as one Platform.
//
// It runs the main window's handlers in the order a real window gives them:
// creation, then the first activation (once), then the event loop; and it
// drives the controls the way a user does, each action delivered only when
// its control takes input. Every driver call runs on the GUI thread as an
// entry point of the loop, so a handler that ends the run (Desktop::Exit)
// comes back here; from then on RunEnded() holds and no handler runs again.

#include <string>

#include "platform/FormLayout.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessChooserHost.h"
#include "platform/headless/HeadlessDesktop.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessForm.h"
#include "platform/headless/HeadlessGameList.h"
#include "platform/headless/HeadlessGuiThread.h"
#include "platform/headless/HeadlessWatchlistWindow.h"

namespace pricorne {

class HeadlessPlatform {
public:
    HeadlessPlatform(const FormLayout& mainWindowLayout, const FormLayout& chooserLayout);
    HeadlessPlatform(const HeadlessPlatform&) = delete;
    HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

    Platform& Interfaces() { return platform_; }
    HeadlessGuiThread& Gui() { return gui_; }
    HeadlessForm& MainWindow() { return mainWindow_; }
    HeadlessGameList& List() { return list_; }
    HeadlessDialogs& Dialogs() { return dialogs_; }
    HeadlessChooserHost& Chooser() { return chooser_; }
    HeadlessDesktop& Desktop() { return desktop_; }
    HeadlessWatchlistWindow& Watchlist() { return watchlist_; }

    // Creates the window for `events` (kept until the platform is gone) and
    // activates it: OnMainWindowCreated, then OnMainWindowFirstActivated.
    // False when the run ended meanwhile.
    bool OpenMainWindow(MainWindowEvents& events);
    // OpenMainWindow, then the event loop until the run ends or a quit is
    // requested; the exit code.
    int RunMainWindow(MainWindowEvents& events);

    // The user's actions; each returns true when it was delivered (its
    // control took input and the run had not ended).
    // Focus into the search box, type `text` over its content, press Enter.
    bool SearchFor(const std::string& text);
    // Leaves the search box (it loses the focus).
    bool LeaveSearchBox();
    // Picks item `index` of the sort box and closes its drop-down list.
    bool ChooseSortItem(int index);
    // Right-clicks the list and picks the menu item whose text is `item`
    // (an unknown text dismisses the menu); a choice no menu took is dropped.
    bool ChooseListMenuItem(const std::string& item);
    // Clicks one of the window's buttons: exit, about or update rates.
    bool ClickButton(const std::string& button);
    // Clicks a row: it alone is selected, and gains the focus.
    bool ClickRow(int row);
    // Clicks a column's header, asking for that order.
    bool ClickHeader(int column, bool descending);
    // Checks one of the display-mode radio buttons.
    bool CheckDisplayMode(const std::string& radio);
    // Closes the window with its close box.
    bool CloseMainWindow();

    bool RunEnded() const { return gui_.RunEnded(); }

private:
    // Runs `action` as a loop entry point when `control` takes input.
    bool Deliver(const std::string& control, const std::function<void()>& action);

    HeadlessGuiThread gui_;
    HeadlessForm mainWindow_;
    HeadlessGameList list_;
    HeadlessDialogs dialogs_;
    HeadlessChooserHost chooser_;
    HeadlessDesktop desktop_;
    HeadlessWatchlistWindow watchlist_;
    Platform platform_;
    MainWindowEvents* events_ = nullptr;
    bool activated_ = false;
};

}  // namespace pricorne
