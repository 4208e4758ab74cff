/*
 * Drives the main window's handlers through the headless GUI thread. OpenMainWindow wires the
 * window's destroying and row-focus callbacks to the events, then runs creation and first
 * activation as one RunStep. Each user action goes through Deliver, which checks the run, the
 * window and the target control before running the action as a RunStep. Actions change controls
 * before calling their handler, so the handler reads the new state.
 */
#include "platform/headless/HeadlessPlatform.h"

#include "platform/ControlNames.h"
#include "platform/WindowEvents.h"

namespace pricorne {

// Members are built in declaration order with gui_ first, so every part receives a constructed GUI
// thread; platform_ comes last and refers to all of them.
HeadlessPlatform::HeadlessPlatform(const FormLayout& mainWindowLayout, const FormLayout& chooserLayout)
    : mainWindow_(gui_, mainWindowLayout),
      list_(gui_, mainWindowLayout),
      dialogs_(gui_),
      chooser_(gui_, chooserLayout),
      desktop_(gui_),
      watchlist_(gui_),
      platform_{gui_, mainWindow_, list_, dialogs_, chooser_, desktop_, watchlist_}
{ }

bool HeadlessPlatform::OpenMainWindow(MainWindowEvents& events)
{
    events_ = &events;
    // Both callbacks are set before the first RunStep, so a close or row focus during creation
    // already reaches the events.
    mainWindow_.SetDestroyingHandler([&events] { events.OnMainWindowDestroying(); });
    list_.SetRowFocusHandler([&events] { events.OnRowFocused(); });
    gui_.RunStep([this] {
        events_->OnMainWindowCreated();
        // activated_ limits the first-activation handler to one call even when OpenMainWindow is
        // called again.
        if (!activated_) {
            activated_ = true;
            events_->OnMainWindowFirstActivated();
        }
    });
    // If a creation handler ended the run, the caller skips the event loop.
    return !gui_.RunEnded();
}

int HeadlessPlatform::RunMainWindow(MainWindowEvents& events)
{
    if (OpenMainWindow(events))
        gui_.Run();
    return gui_.ExitCode();
}

bool HeadlessPlatform::Deliver(const std::string& control, const std::function<void()>& action)
{
    if (!events_ || gui_.RunEnded() || mainWindow_.IsClosed())
        return false;
    // An empty control name stands for the window itself and is judged by its enabled state alone;
    // a named control also needs its group box and the window enabled.
    const bool takesInput = control.empty() ? mainWindow_.IsEnabled(kWindow) : mainWindow_.TakesInput(control);
    if (!takesInput)
        return false;
    gui_.RunStep(action);
    return true;
}

bool HeadlessPlatform::SearchFor(const std::string& text)
{
    return Deliver(mainwindow::kSearchBox, [&] {
        events_->OnSearchBoxFocus();
        mainWindow_.SetText(mainwindow::kSearchBox, text);
        events_->OnSearchKey(kEnterKey);
    });
}

bool HeadlessPlatform::LeaveSearchBox()
{
    return Deliver(mainwindow::kSearchBox, [&] { events_->OnSearchBoxBlur(); });
}

bool HeadlessPlatform::ChooseSortItem(int index)
{
    return Deliver(mainwindow::kSortBox, [&] {
        mainWindow_.SetCurrentItem(mainwindow::kSortBox, index);
        events_->OnSortChosen();
    });
}

bool HeadlessPlatform::ChooseListMenuItem(const std::string& item)
{
    // Deliver checks only the window, so a disabled list is refused here.
    if (!list_.IsEnabled())
        return false;
    return Deliver(kWindow, [&] {
        // The choice is queued before the right click so the menu the handler shows can take it;
        // anything left over is discarded so it cannot answer a later menu.
        dialogs_.QueueMenuChoice(item);
        events_->OnListRightClick();
        dialogs_.DiscardMenuChoices();
    });
}

bool HeadlessPlatform::ClickButton(const std::string& button)
{
    // Only three buttons map to a handler; any other name is refused before Deliver.
    void (MainWindowEvents::*handler)() = nullptr;
    if (button == mainwindow::kExitButton)
        handler = &MainWindowEvents::OnExitClicked;
    else if (button == mainwindow::kAboutButton)
        handler = &MainWindowEvents::OnAboutClicked;
    else if (button == mainwindow::kUpdateRatesButton)
        handler = &MainWindowEvents::OnUpdateRatesClicked;
    if (!handler)
        return false;
    return Deliver(button, [&] { (events_->*handler)(); });
}

bool HeadlessPlatform::ClickRow(int row)
{
    // The list's state and the row range are checked here, since Deliver only checks the window.
    if (!list_.IsEnabled() || row < 0 || row >= list_.RowCount())
        return false;
    return Deliver(kWindow, [&] {
        list_.ClearSelection();
        list_.SetFocus();
        list_.SetCurrentRow(row);
        events_->OnSelectionChanged();
    });
}

bool HeadlessPlatform::ClickHeader(int column, bool descending)
{
    if (!list_.IsEnabled() || column < 0 || column >= GameList::kColumnCount)
        return false;
    return Deliver(kWindow, [&] { events_->OnListHeaderClicked(column, descending); });
}

bool HeadlessPlatform::CheckDisplayMode(const std::string& radio)
{
    return Deliver(radio, [&] {
        // Checking a radio button that is already checked still counts as delivered but runs no
        // handler.
        if (mainWindow_.IsChecked(radio))
            return;
        mainWindow_.SetChecked(radio, true);
        events_->OnDisplayModeChosen();
    });
}

bool HeadlessPlatform::CloseMainWindow()
{
    if (!events_ || gui_.RunEnded() || mainWindow_.IsClosed())
        return false;
    // Closing runs the destroying handler set in OpenMainWindow; unlike the other actions, it does
    // not depend on the window being enabled.
    gui_.RunStep([this] { mainWindow_.Close(); });
    return true;
}

}  // namespace pricorne
