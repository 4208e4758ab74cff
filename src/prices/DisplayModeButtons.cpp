/*
 * Maps the window's three display-mode radio buttons to a PriceDisplayMode, testing them in a
 * fixed order so that the first checked one wins.
 */
#include "prices/DisplayModeButtons.h"

#include "platform/ControlNames.h"
#include "platform/Form.h"

namespace pricorne {

std::optional<PriceDisplayMode> CheckedDisplayMode(const Form& window)
{
    if (window.IsChecked(mainwindow::kSourceAndRmb))
        return PriceDisplayMode::SourceAndYuan;
    if (window.IsChecked(mainwindow::kSourceOnly))
        return PriceDisplayMode::SourceOnly;
    if (window.IsChecked(mainwindow::kRmbOnly))
        return PriceDisplayMode::YuanOnly;
    return std::nullopt;
}

}  // namespace pricorne
