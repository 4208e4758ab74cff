#pragma once
// The whole Qt platform: the GUI thread (the thread of the QApplication),
// the main window ("MainWindow") with its game list, the dialogs, the
// chooser and the desktop, built from the program's two window layouts and
// handed out as one Platform. Construct it on the GUI thread after the
// QApplication.
//
// It runs the main window's handlers in the order a window gives them: the
// creation handler while the window is not shown yet (the chooser comes
// first), then the window is shown, and once it has been shown the first
// activation handler; then the application's event loop until the run ends.

#include <memory>

#include "platform/FormLayout.h"
#include "platform/Platform.h"
#include "platform/qt/FormWindow.h"
#include "platform/qt/QtChooserHost.h"
#include "platform/qt/QtDesktop.h"
#include "platform/qt/QtDialogs.h"
#include "platform/qt/QtForm.h"
#include "platform/qt/QtGameList.h"
#include "platform/qt/QtGuiThread.h"
#include "platform/qt/QtWatchlistWindow.h"
#include "platform/qt/WindowSettings.h"

namespace pricorne {

class MainWindowConnector;

class QtPlatform {
public:
    static constexpr const char* kMainWindowName = "MainWindow";

    // `settings` may be null: nothing is remembered.
    QtPlatform(const FormLayout& mainWindowLayout, const FormLayout& chooserLayout,
        QtDesktop::UrlOpener opener = nullptr, std::unique_ptr<WindowSettings> settings = nullptr);
    ~QtPlatform();
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    Platform& Interfaces() { return platform_; }
    QtGuiThread& Gui() { return gui_; }
    FormWindow& MainWindow() { return *window_; }
    QtForm& MainForm() { return form_; }
    QtGameList& List() { return list_; }
    QtWatchlistWindow& Watchlist() { return watchlist_; }

    // Once per platform: wires the window to `events` (kept until the
    // platform is gone), runs the creation handler and shows the window; the
    // first activation follows on the event loop.
    void OpenMainWindow(MainWindowEvents& events);
    // OpenMainWindow, then the application's event loop; its exit code.
    int RunMainWindow(MainWindowEvents& events);

    // GUI thread: keeps the main window's place, size and column widths.
    void SaveWindowState();

private:
    std::unique_ptr<WindowSettings> settings_;
    QtGuiThread gui_;
    QtGameList list_;
    std::unique_ptr<FormWindow> window_;
    QtForm form_;
    QtDialogs dialogs_;
    QtChooserHost chooser_;
    QtDesktop desktop_;
    // Stands beside the window; destroyed before it.
    QtWatchlistWindow watchlist_;
    Platform platform_;
    // Destroyed before the window it wires.
    std::unique_ptr<MainWindowConnector> connector_;
};

}  // namespace pricorne
