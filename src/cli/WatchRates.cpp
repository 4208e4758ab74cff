#include "cli/WatchRates.h"

#include "platform/headless/HeadlessPlatform.h"
#include "rates/ExchangeRates.h"
#include "rates/RateFetch.h"
#include "support/TextHelpers.h"

#include <cmath>

namespace pricorne {

std::array<float, kRegionCount> ReadWatchRates(HeadlessPlatform& platform, const std::string& folder,
                                               const std::string& ratesHost, bool fetchFirst)
{
    HeadlessGuiThread& gui = platform.Gui();
    ExchangeRates rates(platform.MainWindow(), folder);
    // A file that cannot be used loads as a missing one: its regions have no rate.
    std::string loadError;
    gui.RunStep([&] { rates.LoadRates(loadError); });
    if (fetchFirst) {
        RateFetch fetch(platform.Interfaces(), ratesHost,
                        [&rates](const CurrencyRates& fetched, std::string& error) { return rates.SaveRates(fetched, error); });
        // Set on the GUI thread, so the loop waiting for it wakes to see it.
        bool fetched = false;
        fetch.SetFinishedHandler([&] { gui.Invoke([&fetched] { fetched = true; }); });
        gui.RunStep([&] { fetch.OnUpdateRatesClicked(); });
        gui.RunUntil([&] { return fetched; });
    }
    std::array<float, kRegionCount> values{};
    for (const Region& region : RegionTable()) {
        const float rate = ReadFloat32(platform.MainWindow().Text(region.rateBox));
        values[static_cast<std::size_t>(region.number - 1)] = std::isfinite(rate) && rate > 0 ? rate : 0.0f;
    }
    return values;
}

}  // namespace pricorne
