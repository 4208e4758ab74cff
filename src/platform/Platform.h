#pragma once
// Everything the program calls on its platform, handed to the subsystems by
// reference. The Qt implementation shows real windows; the headless one keeps
// them in memory for the tests and the command-line driver.

#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/GameList.h"
#include "platform/GuiThread.h"
#include "platform/WatchlistWindow.h"
#include "platform/WindowEvents.h"

namespace pricorne {

// The modal chooser shown at start.
class ChooserHost {
public:
    virtual ~ChooserHost() = default;
    // Shows the chooser as a modal dialog; returns once it has been destroyed.
    virtual void RunChooser(ChooserEvents& events) = 0;
};

struct Platform {
    GuiThread& gui;
    Form& mainWindow;
    GameList& list;
    Dialogs& dialogs;
    ChooserHost& chooser;
    Desktop& desktop;
    WatchlistWindow& watchlist;
};

}  // namespace pricorne
