#include "cli/WatchRates.h"

#include "platform/headless/HeadlessPlatform.h"
#include "prices/RateBoxes.h"
#include "rates/ExchangeRates.h"
#include "rates/RateFetch.h"

namespace pricorne {

RateBook ReadWatchRates(
    HeadlessPlatform& platform, const std::string& folder, const std::string& ratesHost, bool fetchFirst)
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
    return ReadRateBoxes(platform.MainWindow());
}

}  // namespace pricorne
