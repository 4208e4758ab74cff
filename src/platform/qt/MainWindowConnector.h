#pragma once
// Wires the main window's controls to the program's handlers: closing the
// window, its first activation, the search box's focus, blur and keys, the
// sort box's list closing, the three buttons, the display-mode radio buttons
// being checked, and the game list's right click, header clicks, row focus
// and the user's changes of its selection. Keys reach the search box's handler before the box
// itself sees them; Enter and Return both come as 13. It must be destroyed
// before the window, so no handler runs while the window is torn down.

#include <QObject>

#include "platform/WindowEvents.h"

namespace pricorne {

class FormWindow;
class QtGameList;

class MainWindowConnector : public QObject {
public:
    MainWindowConnector(FormWindow& window, QtGameList& list, MainWindowEvents& events);

    // The key code the search box's handler is given for a Qt key: 13 for
    // Enter and Return, Qt's own code below 128 (letters and digits are
    // numbered as the window system numbers them), 0 for the others.
    static int KeyCode(int qtKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainWindowEvents& events_;
    QObject* searchBox_ = nullptr;
};

}  // namespace pricorne
