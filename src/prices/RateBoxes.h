#pragma once
// The 18 rate boxes as the price query uses them: the check before a query
// starts, which refuses empty boxes and boxes that hold no usable rate, and
// the rates the price cells are converted with.

#include <array>

#include "prices/RegionTable.h"

namespace pricorne {

class Dialogs;
class Form;

// True when every rate box holds a usable rate (see ReadRate). Otherwise
// tells the user why the query cannot start: that rates are missing when a
// box is empty, or which currencies' rates are invalid. Each box is marked
// invalid when it holds text that is no rate, and unmarked otherwise.
bool CheckRateBoxes(Form& window, Dialogs& dialogs);

// The rate of every box in region order; 0, which converts no price, for a
// box that holds no usable rate.
std::array<float, kRegionCount> ReadRateBoxes(const Form& window);

}  // namespace pricorne
