#pragma once
// The handlers the program gives its two windows. The platform calls them on
// the GUI thread when the event happens.

namespace pricorne {

class Form;

// The key code of Enter, as OnSearchKey receives it.
constexpr int kEnterKey = 13;

// Events of the main window and its controls.
class MainWindowEvents {
public:
    virtual ~MainWindowEvents() = default;

    virtual void OnMainWindowCreated() = 0;
    virtual void OnMainWindowFirstActivated() = 0;
    virtual void OnMainWindowDestroying() = 0;
    virtual void OnExitClicked() = 0;
    virtual void OnAboutClicked() = 0;
    virtual void OnSearchBoxFocus() = 0;
    virtual void OnSearchBoxBlur() = 0;
    // A key pressed in the search box.
    virtual void OnSearchKey(int key) = 0;
    // The sort box's drop-down list closed.
    virtual void OnSortChosen() = 0;
    virtual void OnListRightClick() = 0;
    // A row of the game list gained the focus.
    virtual void OnRowFocused() = 0;
    // The user changed which rows of the game list are selected.
    virtual void OnSelectionChanged() = 0;
    // A column's header was clicked: the list is to be sorted by that
    // column, descending or not.
    virtual void OnListHeaderClicked(int column, bool descending) = 0;
    // Another display-mode radio button was checked.
    virtual void OnDisplayModeChosen() = 0;
    virtual void OnUpdateRatesClicked() = 0;
};

// Events of the region and language chooser; `chooser` is its window.
class ChooserEvents {
public:
    virtual ~ChooserEvents() = default;

    virtual void OnChooserCreated(Form& chooser) = 0;
    virtual void OnTraditionalChineseClicked(Form& chooser) = 0;
    virtual void OnEnglishClicked(Form& chooser) = 0;
    // Runs however the chooser is closed, its close box included.
    virtual void OnChooserDestroying(Form& chooser) = 0;
};

}  // namespace pricorne
