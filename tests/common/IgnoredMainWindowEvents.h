#pragma once
// Main window events that are all ignored, for tests that need a handler
// object but none of its calls; derive and override the few a test counts.

#include "platform/WindowEvents.h"

namespace pricorne::testkit {

class IgnoredMainWindowEvents : public MainWindowEvents {
public:
    void OnMainWindowCreated() override { }
    void OnMainWindowFirstActivated() override { }
    void OnMainWindowDestroying() override { }
    void OnExitClicked() override { }
    void OnAboutClicked() override { }
    void OnSearchBoxFocus() override { }
    void OnSearchBoxBlur() override { }
    void OnSearchKey(int) override { }
    void OnSortChosen() override { }
    void OnListRightClick() override { }
    void OnRowFocused() override { }
    void OnSelectionChanged() override { }
    void OnListHeaderClicked(int, bool) override { }
    void OnDisplayModeChosen() override { }
    void OnUpdateRatesClicked() override { }
};

}  // namespace pricorne::testkit
