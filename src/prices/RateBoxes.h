#pragma once
// The 18 rate boxes as the price query uses them: the check before a query
// starts, which refuses empty boxes and boxes that hold no usable rate, and
// the rates the prices are converted with.

#include "core/RateBook.h"

namespace pricorne {

class Dialogs;
class Form;

// True when every rate box holds a usable rate (see ParseRate). Otherwise
// tells the user why the query cannot start: that rates are missing when a
// box is empty, or which currencies' rates are invalid. Each box is marked
// invalid when it holds text that is no rate, and unmarked otherwise.
bool CheckRateBoxes(Form& window, Dialogs& dialogs);

// The rate of every box; none for a box that holds no usable rate.
RateBook ReadRateBoxes(const Form& window);

}  // namespace pricorne
