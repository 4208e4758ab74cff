#pragma once
// The on-sale scan: asks the store's search for every product filtered as on
// sale, the first page alone and then the pages its count of products calls
// for, several at once, and collects each product's store path into
// CatalogueState::OnSalePaths and the store's count into OnSaleTotal. Runs
// once per run, aside from the GUI thread, before the catalogue worker
// starts; the window's caption counts the products read so far.

#include "catalogue/StoreEndpoints.h"
#include "support/HttpBatch.h"

#include <chrono>
#include <cstddef>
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
    // answers a full page cannot keep the scan going for ever: 30,000
    // products, ten times the most the store has ever had on sale at once.
    static constexpr int kMaxPages = 1000;
    // Pages asked for beyond those the first page's count of products calls
    // for, in case products come on sale while the scan runs.
    static constexpr int kExtraPages = 2;
    // The largest answer page read. A page of 30 products is a few KiB; one
    // of several MiB is not a page of this search.
    static constexpr std::size_t kPageMaxBytes = std::size_t{4} << 20;
    // The most JSON nodes of a page read. A page of 30 products has some
    // 400; a page of this many is an attack on memory, not a page.
    static constexpr std::size_t kPageMaxNodes = 100'000;
    // No page is asked for once the collected paths reach this size. A path
    // is some 60 bytes, so this holds every path of kMaxPages pages many
    // times over; only a store that sends oversized paths reaches it. The
    // list may pass it by the paths of one page.
    static constexpr std::size_t kListMaxBytes = std::size_t{8} << 20;
    // The pages asked for at once after the first: two for each connection
    // the batch may open to the store, so that a connection always has its
    // next page waiting. At most this many answers (kPageMaxBytes each) are
    // held at once.
    static constexpr int kPagesInFlight = 2 * static_cast<int>(HttpBatch::kMaxConnectionsPerHost);

    // The longest the whole scan may take, the start of the run waiting for
    // it: a store that answers each page slowly cannot hold the start for
    // longer. An honest scan of a few thousand products takes seconds.
    static constexpr std::chrono::milliseconds kScanDeadline{60'000};

    OnSaleScanner(Form& mainWindow, const StoreEndpoints& endpoints, CatalogueState& state, int maxPages = kMaxPages,
        std::chrono::milliseconds deadline = kScanDeadline);

    // Reads pages, in page order, while each one reports a full page of
    // products, up to as many pages as the first page's count of products
    // calls for (plus kExtraPages, and never beyond the page limit or
    // kListMaxBytes of paths); a page that fails or does not parse ends the
    // scan quietly, keeping what was collected before it. The pages after
    // the first are asked for kPagesInFlight at a time, so a few beyond the
    // one that ends the scan may have been asked for; their answers are
    // not read. The result is the one of asking page after page. The scan
    // ends, keeping what it read, once its deadline has passed: no page is
    // asked for after it, and none is waited for past it.
    void ScanOnSale();

private:
    Form& mainWindow_;
    const StoreEndpoints& endpoints_;
    CatalogueState& state_;
    int maxPages_;
    std::chrono::milliseconds deadline_;
};

}  // namespace pricorne
