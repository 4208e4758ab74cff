#pragma once
// A headless main window holding just the controls the price query, the
// ranking panel and the address lookup use, filled with the stand-in store's
// catalogue, for the tests that run those routines against the devstore.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "Catalogue.h"
#include "DevStoreProcess.h"
#include "ScopedEnvironment.h"
#include "core/PriceCache.h"
#include "core/RegionTable.h"
#include "platform/headless/HeadlessPlatform.h"
#include "prices/PriceCellText.h"
#include "prices/PriceQuery.h"

namespace pricorne::testkit {

// The window's layout: game list, rate boxes, display-mode radio buttons,
// ranking and language panel.
FormLayout PriceWindowLayout();

// A stand-in store, the same catalogue as a model to compare with, and a
// headless window whose list holds the catalogue's offers as the program
// lists them (one row per offer id, letter case ignored).
class PriceWindow {
public:
    static constexpr unsigned kSeed = 11;
    static constexpr int kOffers = 420;

    explicit PriceWindow(std::vector<std::string> extraStoreArgs = {});

    DevStoreProcess& Store() { return store_; }
    HeadlessPlatform& Window() { return platform_; }
    PriceCache& Cache() { return cache_; }

    // Sets every rate box to `rate`.
    void SetAllRates(const std::string& rate);
    // Selects exactly these rows.
    void Select(const std::vector<int>& rows);
    // The row whose column 0 is `offerId`, or -1.
    int RowOf(const std::string& offerId);

    // Runs `action` on the GUI thread, then the loop until a query of
    // `query` has finished; false when none finished (the action refused).
    // `onCaption` hears, on the GUI thread, every text the ranking label
    // shows meanwhile, starting with the one it showed before.
    using CaptionHandler = std::function<void(const std::string& caption)>;
    bool RunQuery(PriceQuery& query, const std::function<void()>& action, const CaptionHandler& onCaption = {});

    // What the store's model says of an offer in region n on a first query:
    // its amount, an entry without one, or no entry.
    RegionPrice ModelPrice(const std::string& offerId, int n) const;
    // The cell of that model price in `mode` at `rate`.
    std::string ModelCell(const std::string& offerId, int n, PriceDisplayMode mode,
        const std::optional<Decimal>& rate = std::nullopt) const;

    // The ranking caption the panel must show for `row` now: the row's
    // record ranked at the rates of the boxes, in the mode checked.
    std::string ExpectedRanking(int row);

    // Rating requests the store has logged so far.
    std::vector<LoggedRequest> RatingRequests() const;

private:
    DevStoreProcess store_;
    ScopedEnvironment caFile_;
    devstore::Catalogue model_;
    HeadlessPlatform platform_;
    PriceCache cache_;
};

// The price cells of a row, region 1 first.
std::array<std::string, kRegionCount> PriceCells(GameList& list, int row);

}  // namespace pricorne::testkit
