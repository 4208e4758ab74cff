#pragma once
// Rates a user might type into the 18 rate boxes (units of each region's
// currency per yuan), for runs that query prices without fetching rates.

#include "core/RegionTable.h"
#include "platform/Form.h"

namespace pricorne::guitest {

inline void TypeExampleRates(Form& window)
{
    static constexpr const char* kRates[kRegionCount] = {"4.45", "1.16", "165.2", "0.2", "15.6", "9.7", "4.9", "0.14",
        "0.13", "0.11", "0.21", "0.56", "1.45", "1.48", "0.7", "11.6", "2.6", "0.19"};
    for (const Region& region : RegionTable())
        window.SetText(region.rateBox, kRates[region.number - 1]);
}

}  // namespace pricorne::guitest
