/*
 * Fills the two caller-owned texts from the chooser window. A language button stores its language,
 * copies the region box's current item text and closes the window. Destruction copies the region
 * text again, so it is set however the window is closed.
 */
#include "app/RegionLanguageChooser.h"

#include "platform/ControlNames.h"
#include "platform/Form.h"
#include "support/TextEncoding.h"

namespace pricorne {

RegionLanguageChooser::RegionLanguageChooser(std::string& catalogueLanguage, std::string& chosenRegionName)
    : catalogueLanguage_(catalogueLanguage),
      chosenRegionName_(chosenRegionName)
{ }

void RegionLanguageChooser::OnChooserCreated(Form& window) { window.SetAlwaysOnTop(true); }

void RegionLanguageChooser::OnTraditionalChineseClicked(Form& window) { Choose(window, GBK("繁中")); }

void RegionLanguageChooser::OnEnglishClicked(Form& window) { Choose(window, GBK("英文")); }

void RegionLanguageChooser::OnChooserDestroying(Form& window) { chosenRegionName_ = CurrentRegionName(window); }

void RegionLanguageChooser::Choose(Form& window, const std::string& language)
{
    catalogueLanguage_ = language;
    chosenRegionName_ = CurrentRegionName(window);
    window.Close();
}

std::string RegionLanguageChooser::CurrentRegionName(const Form& window)
{
    // Reads the item that the region box has selected at the moment of the call.
    return window.ItemText(chooser::kRegionBox, window.CurrentItem(chooser::kRegionBox));
}

}  // namespace pricorne
