#pragma once
// The on-sale scan: asks the store's search for every product filtered as on
// sale, page after page, and collects each product's store path into
// CatalogueState::OnSalePaths and the store's count into OnSaleTotal. Runs
// once per run, on the GUI thread, before the catalogue worker starts.

#include "catalogue/StoreEndpoints.h"

#include <cstdint>
#include <optional>
#include <string>

namespace pricorne {

class Form;
class JsonDocument;
struct CatalogueState;

// Reads one answer page of the on-sale search into `state`: the store's count
// into OnSaleTotal and each product's path, then CR LF, onto OnSalePaths.
// Returns the page's "games.numVisible" as an integer (0 when missing or not
// a number), or nothing when the text does not parse; `state` is then
// untouched. `page` is the document the scan reuses from page to page.
std::optional<std::int32_t> ReadOnSalePage(std::string pageText, JsonDocument& page, CatalogueState& state);

class OnSaleScanner {
public:
    // Pages beyond this many are not asked for, so a store that always
    // answers a full page cannot keep the scan going for ever.
    static constexpr int kMaxPages = 10000;

    OnSaleScanner(Form& mainWindow, const StoreEndpoints& endpoints, CatalogueState& state,
                  int maxPages = kMaxPages);

    // Fetches pages while each one reports a full page of products; a page
    // that fails or does not parse ends the scan quietly, keeping what was
    // collected before it.
    void ScanOnSale();

private:
    Form& mainWindow_;
    const StoreEndpoints& endpoints_;
    CatalogueState& state_;
    int maxPages_;
};

}  // namespace pricorne
