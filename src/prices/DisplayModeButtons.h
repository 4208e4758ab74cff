#pragma once
// The three radio buttons that choose how price cells and the ranking show
// an amount.

#include <optional>

#include "prices/PriceCellText.h"

namespace pricorne {

class Form;

// The mode of the first checked button, in the order the window lists them;
// nothing when none is checked.
std::optional<PriceDisplayMode> CheckedDisplayMode(const Form& window);

}  // namespace pricorne
