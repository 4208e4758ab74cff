/*
 * Connects the main window's controls and the game list to one MainWindowEvents object. The
 * constructor looks up each control by its form name, skips any control that is missing or is
 * another widget type, and installs lambdas that call the matching handler. For the search box,
 * this object becomes its event filter, so eventFilter turns focus changes and key presses into
 * handler calls while the box still handles each event itself. The lambdas capture the events
 * object by reference, so that object must outlive the window and the list.
 */
#include "platform/qt/MainWindowConnector.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>

#include "platform/ControlNames.h"
#include "platform/WindowEvents.h"
#include "platform/qt/DropDownBox.h"
#include "platform/qt/FormWindow.h"
#include "platform/qt/QtGameList.h"

namespace pricorne {

namespace {
constexpr int kFirstNonAsciiKey = 0x80;
}  // namespace

MainWindowConnector::MainWindowConnector(FormWindow& window, QtGameList& list, MainWindowEvents& events)
    : events_(events)
{
    // These handlers capture only the events object, not this connector.
    window.SetDestroyingHandler([&events] { events.OnMainWindowDestroying(); });
    window.SetFirstActivationHandler([&events] { events.OnMainWindowFirstActivated(); });

    // The assignment inside the condition leaves searchBox_ null when there is no search box. The
    // filter then matches no watched object and passes every event on.
    if ((searchBox_ = window.Control(mainwindow::kSearchBox)))
        searchBox_->installEventFilter(this);
    if (auto* sortBox = dynamic_cast<DropDownBox*>(window.Control(mainwindow::kSortBox)))
        sortBox->SetListClosedHandler([&events] { events.OnSortChosen(); });

    // The member-function pointer selects the handler, so each button needs only one call below. A
    // button that is missing, or is not a QPushButton, is skipped without notice.
    const auto onClick = [&](const std::string& button, void (MainWindowEvents::*handler)()) {
        if (auto* widget = qobject_cast<QPushButton*>(window.Control(button)))
            connect(widget, &QPushButton::clicked, this, [&events, handler] { (events.*handler)(); });
    };
    onClick(mainwindow::kAboutButton, &MainWindowEvents::OnAboutClicked);
    onClick(mainwindow::kExitButton, &MainWindowEvents::OnExitClicked);
    onClick(mainwindow::kUpdateRatesButton, &MainWindowEvents::OnUpdateRatesClicked);

    // All three display-mode radio buttons report through the same handler. The handler is not
    // told which mode was chosen.
    for (const std::string* mode : {&mainwindow::kRmbOnly, &mainwindow::kSourceOnly, &mainwindow::kSourceAndRmb})
        if (auto* radio = qobject_cast<QRadioButton*>(window.Control(*mode)))
            connect(radio, &QRadioButton::toggled, this, [&events](bool checked) {
                // toggled fires for the button being unchecked as well as the one being checked.
                // Reporting only the checked side means one switch of mode gives one call, not
                // two.
                if (checked)
                    events.OnDisplayModeChosen();
            });

    list.View().SetRightClickHandler([&events] { events.OnListRightClick(); });
    list.View().SetHeaderClickHandler(
        [&events](int column, bool descending) { events.OnListHeaderClicked(column, descending); });
    list.SetRowFocusHandler([&events] { events.OnRowFocused(); });
    list.SetSelectionHandler([&events] { events.OnSelectionChanged(); });
}

// For example, Qt::Key_A (0x41) gives 65, and Qt::Key_Escape (0x01000000) is at or above 128, so
// it gives 0. Negative values also give 0.
int MainWindowConnector::KeyCode(int qtKey)
{
    if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter)
        return kEnterKey;
    return qtKey >= 0 && qtKey < kFirstNonAsciiKey ? qtKey : 0;
}

bool MainWindowConnector::eventFilter(QObject* watched, QEvent* event)
{
    // Events of any other watched object pass through untouched.
    if (watched != searchBox_)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        // A popup menu taking the keyboard for a moment is no change of focus.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            events_.OnSearchBoxFocus();
        break;
    // The same popup rule as FocusIn, so the focus and blur reports stay paired.
    case QEvent::FocusOut:
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason)
            events_.OnSearchBoxBlur();
        break;
    case QEvent::KeyPress:
        // Every key press is reported, including keys that KeyCode maps to 0.
        events_.OnSearchKey(KeyCode(static_cast<QKeyEvent*>(event)->key()));
        break;
    default:
        break;
    }
    // The filter never consumes an event, so the search box still processes each focus change and
    // key after the handler has run.
    return false;
}

}  // namespace pricorne
