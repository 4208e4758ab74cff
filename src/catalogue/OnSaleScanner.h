#pragma once
// The on-sale scan: asks the store's search for every product filtered as on
// sale, page after page, and collects each product's store path into
// CatalogueState::OnSalePaths and the store's count into OnSaleTotal. Runs
// once per run, on the GUI thread, before the catalogue worker starts.

#include "catalogue/StoreEndpoints.h"

namespace pricorne {

class Form;
struct CatalogueState;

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
