/*
 * Runs the catalogue's part of the start-up. Run may load a kept on-sale scan, then starts a fresh
 * scan on a jthread that fills a private CatalogueState, and gives the loader hooks that either
 * wait for that scan or use the kept flags at once. Once the list is filled and `listed` has run,
 * a whole scan is written over the kept flags by ApplyLaterScan and stored by KeepScan. The scan
 * thread, `scanned` and `whole` are locals shared by reference with the hooks, so every path joins
 * the thread before Run returns.
 */
#include "app/CatalogueStartUp.h"

#include "catalogue/CatalogueLoader.h"
#include "catalogue/KeptOnSaleScan.h"
#include "catalogue/OnSaleFlags.h"
#include "catalogue/OnSalePathIndex.h"
#include "catalogue/OnSaleScanner.h"
#include "history/UtcTime.h"
#include "platform/ControlNames.h"
#include "support/FailureLog.h"
#include "support/HttpRequest.h"

#include <optional>
#include <thread>
#include <utility>

namespace pricorne {

CatalogueStartUp::CatalogueStartUp(const Platform& platform, const StoreEndpoints& endpoints,
    std::shared_ptr<ProgramGlobals> globals, CatalogueHooks hooks, bool listsWithKeptScan)
    : platform_(platform),
      endpoints_(endpoints),
      globals_(std::move(globals)),
      hooks_(std::move(hooks)),
      listsWithKeptScan_(listsWithKeptScan)
{ }

void CatalogueStartUp::Run(const std::function<void()>& listed)
{
    CatalogueState& state = globals_->catalogue;
    const std::string search = endpoints_.OnSalePageAddress(0);
    // Without `listsWithKeptScan_` this is nullopt, so every start takes the path of a first
    // start.
    const std::optional<OnSaleScanResult> kept =
        listsWithKeptScan_ ? KeptOnSaleScan(platform_.desktop.ProgramFolder()).Load(search, UtcSecondsNow())
                           : std::nullopt;

    // The scan fills a state of its own, taken over once it has ended.
    CatalogueState scanned;
    bool whole = false;
    // The thread writes `scanned` and `whole` through references, and they are read only after a
    // join, so the two threads never touch them at once.
    std::jthread scan([&] {
        OnSaleScanner scanner(platform_.mainWindow, endpoints_, scanned);
        // Over a listed catalogue the caption is the summary's.
        scanner.SetShowsProgress(!kept);
        whole = scanner.ScanOnSale();
    });
    CatalogueHooks hooks = hooks_;
    // The scan's thread ends before the run does.
    hooks.endProgram = [&scan, end = hooks_.endProgram](int code) {
        if (scan.joinable())
            scan.join();
        if (end)
            end(code);
    };
    if (kept) {
        state.OnSaleTotal = kept->total;
        state.OnSalePaths = kept->paths;
    } else {
        // Without kept flags the loader calls this to wait: it joins the scan, then copies the
        // scan's count and paths into the shared state.
        hooks.awaitOnSale = [&] {
            scan.join();
            state.OnSaleTotal = scanned.OnSaleTotal;
            state.OnSalePaths = scanned.OnSalePaths;
        };
    }
    CatalogueLoader loader(platform_, endpoints_, globals_->gzip, state, hooks, globals_->TitleWithVersion);
    loader.LoadCatalogue();
    listed();

    // awaitOnSale may already have joined the thread, and joining a jthread that is not joinable
    // throws, hence the check.
    if (scan.joinable())
        scan.join();
    // A scan that did not read every page is neither applied nor kept, so kept flags stay on show.
    if (!whole)
        return;
    if (kept)
        ApplyLaterScan(loader, scanned);
    // The moves come after ApplyLaterScan has copied from `scanned`.
    KeepScan({search, UtcSecondsNow(), std::move(scanned.OnSaleTotal), std::move(scanned.OnSalePaths)});
}

void CatalogueStartUp::ApplyLaterScan(const CatalogueLoader& loader, const CatalogueState& scanned)
{
    CatalogueState& state = globals_->catalogue;
    // The caption is read before and after the state changes, so `keptCaption` is the text shown
    // with the kept count, and the comparison below can tell whether the window still shows it.
    const std::string keptCaption = loader.SummaryCaption();
    state.OnSaleTotal = scanned.OnSaleTotal;
    state.OnSalePaths = scanned.OnSalePaths;
    const std::string caption = loader.SummaryCaption();
    const OnSalePathIndex onSale(state.OnSalePaths);
    // The list's flags and the window caption are changed only through the GUI thread's Invoke.
    platform_.gui.Invoke([&] {
        OnSaleFlags::Refresh(platform_.list, onSale);
        // A caption that says something else meanwhile is left to what wrote it.
        if (platform_.mainWindow.Text(kWindow) == keptCaption)
            platform_.mainWindow.SetText(kWindow, caption);
    });
}

void CatalogueStartUp::KeepScan(const OnSaleScanResult& scan) const
{
    std::string error;
    if (!KeptOnSaleScan(platform_.desktop.ProgramFolder()).Store(scan, error))
        LogFailure("on-sale scan", HttpRequest::HostOfAddress(scan.search), FailureKind::Other,
            "the scan is not kept: " + error);
}

}  // namespace pricorne
