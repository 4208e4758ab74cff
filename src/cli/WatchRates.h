#pragma once
// The rates a watch converts with, without a window: the rate boxes of a
// headless main window, filled from the rate file in the program's folder
// or, when asked, by the rate button's own fetch first (which saves them as
// it does in the window).

#include <string>

#include "core/RateBook.h"

namespace pricorne {

class HeadlessPlatform;

// The 18 rates; none for a region whose rate is missing or is not a number
// above 0, which then takes no part.
RateBook ReadWatchRates(
    HeadlessPlatform& platform, const std::string& folder, const std::string& ratesHost, bool fetchFirst);

}  // namespace pricorne
