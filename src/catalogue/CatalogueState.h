#pragma once
// The catalogue's share of the program's run-wide state: what the chooser
// left for the download, the downloaded document, what the on-sale scan
// found and what the offer parser counted. A plain struct: the application
// holds it among its globals and hands it to the catalogue routines. The
// fields are written by one thread at a time, in the order of a run (the
// chooser and the on-sale scan on the GUI thread, then the catalogue worker),
// so nothing here is locked.

#include <cstdint>
#include <string>
#include <vector>

namespace pricorne {

struct CatalogueState {
    // "繁中" (GBK) selects the traditional Chinese feed; anything else, empty
    // text included, the English one.
    std::string CatalogueLanguage;
    // The two capitals of the feed's data region.
    std::string CatalogueRegion;
    // The whole catalogue document, UTF-8 bytes as downloaded; emptied once
    // parsed.
    std::string CatalogueText;

    // The store's count of discounted products, as the last search page gave it.
    std::string OnSaleTotal;
    // Every discounted product's store path followed by CR LF, in the order found.
    std::string OnSalePaths;

    // Listed offers by type.
    std::int32_t BaseGameCount = 0;
    std::int32_t DlcCount = 0;
    std::int32_t BundleCount = 0;
    std::int32_t InGamePurchaseCount = 0;
    std::int32_t SubscriptionCount = 0;

    // One entry per listed free offer: display name, " (", item name, ")".
    std::vector<std::string> FreeGames;
};

}  // namespace pricorne
