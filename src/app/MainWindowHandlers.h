#pragma once
// The handlers of the main window. Its creation asks the chooser for language
// and region, fixes the version and shows the maker's announcement; its first
// activation scans the store's discounts (aside from the GUI thread, which
// stays responsive) and then starts the catalogue load on a worker. The
// other handlers drive the search box's hint, the list's popup menu (price
// query, lookup by store address, price history, price export, store page),
// the About and Exit buttons
// and the rate button, and hand the sort box, the search and the focused
// row's panel on to the subsystems that own them.

#include "app/PriceHistoryActions.h"
#include "app/PriceRecorder.h"
#include "app/ProgramGlobals.h"
#include "app/StatusLine.h"
#include "catalogue/CatalogueHooks.h"
#include "platform/Platform.h"
#include "prices/PriceQuery.h"
#include "rates/RateFetch.h"
#include "support/ServiceDefaults.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace pricorne {

class Program;
class WatchlistHandlers;

class MainWindowHandlers : public MainWindowEvents {
public:
    // Colours of the search box's text: the hint's silver, typed text's orange.
    static constexpr Rgb kHintColour = MakeRgb(192, 192, 192);
    static constexpr Rgb kTypedColour = MakeRgb(235, 106, 56);

    // `hosts` are the services the handlers address: the maker's site for the
    // announcement and the About page, the store's API and web site. The
    // platform and `program` must outlive the workers the handlers start,
    // as they do in a process that ends around its workers.
    MainWindowHandlers(const Platform& platform, Program& program, ServiceHosts hosts);
    ~MainWindowHandlers() override;

    void OnMainWindowCreated() override;
    void OnMainWindowFirstActivated() override;
    void OnMainWindowDestroying() override;
    void OnExitClicked() override;
    void OnAboutClicked() override;
    void OnSearchBoxFocus() override;
    void OnSearchBoxBlur() override;
    void OnSearchKey(int key) override;
    void OnSortChosen() override;
    void OnListRightClick() override;
    void OnRowFocused() override;
    void OnSelectionChanged() override;
    // Sorts by the column: a region's price column by the offers' prices in
    // yuan, the name column by the names' full reading, the date column by
    // date, the type column by type rank.
    void OnListHeaderClicked(int column, bool descending) override;
    // Rewrites the price cells of every row whose offer has prices in the
    // checked mode, and the ranking with them; not while a query runs, whose
    // end writes the cells in the mode checked then.
    void OnDisplayModeChosen() override;
    void OnUpdateRatesClicked() override;

    // Opens the store page of the list's current row (the store's front page
    // when no row is selected).
    void OnViewStorePage();

    // The message shown when the desktop cannot open a page; its address follows.
    static const std::string& PageNotOpenedText();

    // True once the catalogue worker has filled the list (set on the GUI
    // thread). A run that the load ended never gets here.
    bool CatalogueLoaded() const { return *catalogueLoaded_; }

    // The regions that failed in the last price query that ended, with why;
    // none before the first.
    std::array<std::optional<RegionFailure>, kRegionCount> LastQueryFailures() const;

    // Runs on the worker at the very end of every price query and rate fetch
    // started from now on; for drivers that wait for them to finish.
    void SetWorkFinishedHandler(std::function<void()> handler);

    // Whether the last price query asked for some offer and got an answer
    // from some region, the last rate fetch some rate and the last export
    // its file; true before any.
    // For drivers that say whether their command did its job.
    bool LastWorkDone() const { return *queryAnswered_ && rateFetch_.LastFetchGotARate() && exported_; }

private:
    // What the catalogue load calls back: the stored rates, the first sort
    // and the end of the run.
    CatalogueHooks MakeCatalogueHooks();
    // The controls kept from use while the on-sale scan runs: the list and
    // its popup menu, the search and sort boxes and the rate button.
    void SetScanControlsEnabled(bool enabled);
    // What runs at the end of a price query: the status line's query time,
    // then the handler for drivers as it is now.
    std::function<void()> QueryFinishedHandler();
    // Opens a page in the browser; when that fails, shows the address so the
    // user can open it by hand.
    void OpenPage(const std::string& address);

    Platform platform_;
    Program& program_;
    ServiceHosts hosts_;
    // The run's state, held from the window's creation on: the price query
    // keeps its answers in it, and its workers must not outlive it.
    std::shared_ptr<ProgramGlobals> globals_;
    std::unique_ptr<PriceQuery> priceQuery_;
    // The popup items of the watchlist and the buttons of its window.
    std::unique_ptr<WatchlistHandlers> watchlist_;
    // Shared with the catalogue and rate workers, which note where rates came from.
    std::shared_ptr<PriceRecorder> recorder_;
    RateFetch rateFetch_;
    StatusLine statusLine_;
    PriceHistoryActions historyActions_;
    std::function<void()> workFinished_;
    // Whether the last query's answers held anything; shared with its worker.
    std::shared_ptr<std::atomic<bool>> queryAnswered_ = std::make_shared<std::atomic<bool>>(true);
    bool exported_ = true;
    // Shared with the catalogue worker, which may outlive these handlers.
    std::shared_ptr<std::atomic<bool>> catalogueLoaded_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace pricorne
