#pragma once
// The rates a watch converts with, without a window: the rate boxes of a
// headless main window, filled from the rate file in the program's folder
// or, when asked, by the rate button's own fetch first (which saves them as
// it does in the window).

#include <array>
#include <string>

#include "prices/RegionTable.h"

namespace pricorne {

class HeadlessPlatform;

// The 18 rates in region order; 0 for a region whose rate is missing or is
// not a number above 0, which then takes no part.
std::array<float, kRegionCount> ReadWatchRates(HeadlessPlatform& platform, const std::string& folder,
                                               const std::string& ratesHost, bool fetchFirst);

}  // namespace pricorne
