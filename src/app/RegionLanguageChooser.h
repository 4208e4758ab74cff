#pragma once
// The handlers of the chooser shown at the start of every run: the user picks
// the catalogue's data region and presses the button of the language its
// names come in. The answers land in the two texts given at construction.

#include "platform/WindowEvents.h"

#include <string>

namespace pricorne {

class RegionLanguageChooser : public ChooserEvents {
public:
    // `catalogueLanguage` gets "繁中" or "英文" (left as it is when the
    // chooser is closed without a button); `chosenRegionName` gets the text
    // of the region box's current item however the chooser is closed.
    RegionLanguageChooser(std::string& catalogueLanguage, std::string& chosenRegionName);

    void OnChooserCreated(Form& chooser) override;
    void OnTraditionalChineseClicked(Form& chooser) override;
    void OnEnglishClicked(Form& chooser) override;
    void OnChooserDestroying(Form& chooser) override;

private:
    void Choose(Form& window, const std::string& language);
    static std::string CurrentRegionName(const Form& window);

    std::string& catalogueLanguage_;
    std::string& chosenRegionName_;
};

}  // namespace pricorne
