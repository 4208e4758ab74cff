#pragma once
// The catalogue's part of the start-up, on the catalogue worker: the on-sale
// scan runs on a thread of its own beside the feed's download. Without a
// usable kept scan (a first start, or one kept more than a day ago) the
// list is filled once both are in, with the new scan's flags. With one, the
// list is filled at once with the kept flags, and once the new scan has
// ended, its flags and its count in the summary caption replace them in
// place: the rows keep their order, the current row and the selection. A
// scan that read every page it asked for is kept for the next start. A load
// that ends the run waits for the scan's thread first.

#include "app/ProgramGlobals.h"
#include "catalogue/CatalogueHooks.h"
#include "catalogue/StoreEndpoints.h"
#include "platform/Platform.h"

#include <functional>
#include <memory>

namespace pricorne {

class CatalogueLoader;
struct OnSaleScanResult;

class CatalogueStartUp {
public:
    // Without `listsWithKeptScan` every start waits for its scan, as a first
    // one does (the scan is still kept for the starts that do not wait).
    CatalogueStartUp(const Platform& platform, const StoreEndpoints& endpoints, std::shared_ptr<ProgramGlobals> globals,
        CatalogueHooks hooks, bool listsWithKeptScan = true);

    // The whole of it; `listed` runs on the worker once the list is filled,
    // before a kept scan's flags are brought up to date.
    void Run(const std::function<void()>& listed);

private:
    // Writes a later scan's flags and count over the kept ones.
    void ApplyLaterScan(const CatalogueLoader& loader, const CatalogueState& scanned);
    // Keeps a whole scan for the next start; a failure goes to the log.
    void KeepScan(const OnSaleScanResult& scan) const;

    Platform platform_;
    const StoreEndpoints& endpoints_;
    std::shared_ptr<ProgramGlobals> globals_;
    CatalogueHooks hooks_;
    bool listsWithKeptScan_;
};

}  // namespace pricorne
