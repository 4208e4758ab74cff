/*
 * Connects the main window's events to the subsystems. The constructor builds the shared
 * PriceRecorder, the rate fetch whose save callback stores the rates and notes them in the
 * recorder, the status line and the history actions. OnMainWindowCreated must run before the
 * handlers that use globals_, priceQuery_ and watchlist_: it creates them, and until then those
 * handlers do nothing. OnMainWindowFirstActivated scans discounts with the scan controls disabled,
 * then gives a worker its own copies of everything the catalogue load needs.
 */
#include "app/MainWindowHandlers.h"

#include "app/Program.h"
#include "app/RegionLanguageChooser.h"
#include "app/UpdateNotice.h"
#include "app/WatchlistHandlers.h"
#include "app/WindowLayouts.h"
#include "catalogue/CatalogueLoader.h"
#include "catalogue/OnSaleScanner.h"
#include "catalogue/StoreEndpoints.h"
#include "core/RegionTable.h"
#include "listtools/GameListSearch.h"
#include "listtools/GameListSorts.h"
#include "platform/ControlNames.h"
#include "platform/GameListColumns.h"
#include "prices/PriceColumnSort.h"
#include "prices/RateBoxes.h"
#include "prices/SelectedGamePanel.h"
#include "prices/StoreAddress.h"
#include "rates/ExchangeRates.h"
#include "support/FailureLog.h"
#include "support/ProgramInfo.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace pricorne {

MainWindowHandlers::MainWindowHandlers(const Platform& platform, Program& program, ServiceHosts hosts)
    : platform_(platform),
      program_(program),
      hosts_(std::move(hosts)),
      recorder_(std::make_shared<PriceRecorder>(platform_, platform_.desktop.ProgramFolder())),
      rateFetch_(platform_, hosts_.rates,
          [platform = platform_, recorder = recorder_](const CurrencyRates& rates, std::string& error) {
              const bool saved =
                  ExchangeRates(platform.mainWindow, platform.desktop.ProgramFolder()).SaveRates(rates, error);
              // The recorder is told even when saving failed; the save result alone goes back to
              // the fetch.
              recorder->NoteRatesFetched();
              return saved;
          }),
      statusLine_(platform_.mainWindow, platform_.list),
      historyActions_(platform_, platform_.desktop.ProgramFolder(), UtcSecondsNow)
{
    // A currency the fetch could not update goes to the program's log, with
    // the request failures themselves.
    rateFetch_.SetFailureLog(
        [host = hosts_.rates](const std::string& line) { LogFailure("rate page", host, FailureKind::Other, line); });
}

MainWindowHandlers::~MainWindowHandlers() = default;

const std::string& MainWindowHandlers::PageNotOpenedText()
{
    return GBK("无法打开浏览器, 请复制下面的地址到浏览器中打开:");
}

void MainWindowHandlers::SetWorkFinishedHandler(std::function<void()> handler)
{
    workFinished_ = std::move(handler);
    // The rate fetch takes the handler as it is; the query gets it wrapped so that the status line
    // is updated first. When no query exists yet, OnMainWindowCreated wraps workFinished_ when it
    // makes one.
    rateFetch_.SetFinishedHandler(workFinished_);
    if (priceQuery_)
        priceQuery_->SetFinishedHandler(QueryFinishedHandler());
}

std::function<void()> MainWindowHandlers::QueryFinishedHandler()
{
    // `then` copies workFinished_ as it is now, so a later handler reaches the query only because
    // SetWorkFinishedHandler sets the query's handler again.
    return [this, then = workFinished_] {
        // This runs on the query's worker, so the status line, which is GUI state, is updated
        // through Invoke.
        platform_.gui.Invoke([this] {
            statusLine_.SetLastQueryTime(ClockTimeNow());
            statusLine_.Refresh();
        });
        if (then)
            then();
    };
}

void MainWindowHandlers::OnMainWindowCreated()
{
    const auto globals = program_.Globals();
    // Without the run's globals no query, watchlist or chooser is set up; the later handlers check
    // globals_, priceQuery_ and watchlist_ for this.
    if (!globals)
        return;
    globals_ = globals;
    priceQuery_ = std::make_unique<PriceQuery>(platform_, globals->prices, hosts_.storeApi);
    priceQuery_->SetFinishedHandler(QueryFinishedHandler());
    // Captures the shared flag and the recorder instead of this, since it runs on the query
    // worker; the answers count only when some offer was asked and some region answered.
    priceQuery_->SetAnswersHandler([recorder = recorder_, answered = queryAnswered_](const QueryAnswers& answers) {
        *answered = answers.askedAnyOffer && answers.AnyRegionAnswered();
        recorder->RecordQuery(answers);
    });
    watchlist_ = std::make_unique<WatchlistHandlers>(
        platform_, platform_.watchlist, globals->prices, platform_.desktop.ProgramFolder());
    RegionLanguageChooser chooser(globals->catalogue.CatalogueLanguage, globals->ChosenRegionName);
    platform_.chooser.RunChooser(chooser);

    globals->ProgramVersion = kProgramVersion;
    // Built from the window caption as it stands when the window is created.
    globals->TitleWithVersion = platform_.mainWindow.Text(kWindow) + globals->ProgramVersion;
    // Selected rows are painted white on orange by the platform's list
    // itself, so there is no colouring to install here.
    ShowUpdateNotice(platform_.gui, platform_.dialogs, hosts_.maker, globals->ProgramVersion);
    // On top and back at once: brings the window in front of the others.
    platform_.mainWindow.SetAlwaysOnTop(true);
    platform_.mainWindow.SetAlwaysOnTop(false);
    // Reads the name the chooser has just set, so it must come after RunChooser.
    globals->catalogue.CatalogueRegion = RegionCodeByName(globals->ChosenRegionName);
    recorder_->OpenStore();
}

void MainWindowHandlers::OnMainWindowFirstActivated()
{
    const auto globals = program_.Globals();
    if (!globals)
        return;
    platform_.gui.Wait(1000);
    const StoreEndpoints endpoints(hosts_.storeApi);
    // The scan's requests go out aside from the GUI thread, which keeps the
    // window painted, movable and closable; the controls that would start
    // work of their own meanwhile wait until the scan has ended, which it
    // does before the catalogue load begins.
    SetScanControlsEnabled(false);
    platform_.gui.RunAside([&] { OnSaleScanner(platform_.mainWindow, endpoints, globals->catalogue).ScanOnSale(); });
    // The controls come back only after RunAside has returned, so they stay disabled for as long
    // as the scan runs.
    SetScanControlsEnabled(true);

    // The worker keeps its own copies: the run's state stays alive for it
    // even when the run ends while it is downloading.
    platform_.gui.StartWorker(
        [platform = platform_, endpoints, globals, hooks = MakeCatalogueHooks(), loaded = catalogueLoaded_] {
            CatalogueLoader(platform, endpoints, globals->gzip, globals->catalogue, hooks, globals->TitleWithVersion)
                .LoadCatalogue();
            // The flag is set through Invoke, so the change happens on the GUI thread, where
            // CatalogueLoaded reads it.
            platform.gui.Invoke([&loaded] { *loaded = true; });
        });
}

void MainWindowHandlers::SetScanControlsEnabled(bool enabled)
{
    // The list's enabled state also gates header sorts and display-mode rewrites, which both check
    // IsEnabled.
    platform_.list.SetEnabled(enabled);
    for (const std::string* control : {&mainwindow::kSearchBox, &mainwindow::kSortBox, &mainwindow::kUpdateRatesButton})
        platform_.mainWindow.SetEnabled(*control, enabled);
}

CatalogueHooks MainWindowHandlers::MakeCatalogueHooks()
{
    // The hooks are, in order: loading the stored rates, the first sort by discount, and ending
    // the program. A rate file that cannot be read is shown in a message, and the load goes on
    // without rates.
    return {[platform = platform_, recorder = recorder_] {
                const std::string folder = platform.desktop.ProgramFolder();
                std::string error;
                if (!ExchangeRates(platform.mainWindow, folder).LoadRates(error))
                    platform.dialogs.ShowMessage(GBK("提示"), GBK("本地汇率文件无法读取,已按没有汇率处理: ") +
                                                                  Utf8ToAnsi(ExchangeRates::RateFilePath(folder)) +
                                                                  " (" + error + ")");
                // Noted whether or not the load succeeded.
                recorder->NoteRatesLoaded();
            },
        [&list = platform_.list] { SortByDiscount(list); },
        [&program = program_](int code) { program.EndProgram(code); }};
}

// Destroying the window ends the run with code 0, as Exit does.
void MainWindowHandlers::OnMainWindowDestroying() { program_.EndProgram(0); }

void MainWindowHandlers::OnExitClicked() { program_.EndProgram(0); }

void MainWindowHandlers::OnAboutClicked() { OpenPage("https://" + hosts_.maker + "/"); }

void MainWindowHandlers::OpenPage(const std::string& address)
{
    if (!platform_.desktop.OpenWebPage(address))
        platform_.dialogs.ShowAddress(GBK("提示"), PageNotOpenedText(), address);
}

void MainWindowHandlers::OnSearchBoxFocus()
{
    Form& window = platform_.mainWindow;
    // The box is cleared only when it holds exactly the hint, so typed text survives when the box
    // gets the focus again.
    if (window.Text(mainwindow::kSearchBox) != SearchBoxHint())
        return;
    window.SetText(mainwindow::kSearchBox, "");
    window.SetTextColour(mainwindow::kSearchBox, kTypedColour);
}

void MainWindowHandlers::OnSearchBoxBlur()
{
    Form& window = platform_.mainWindow;
    // The hint comes back only into an empty box.
    if (!window.Text(mainwindow::kSearchBox).empty())
        return;
    window.SetText(mainwindow::kSearchBox, SearchBoxHint());
    window.SetTextColour(mainwindow::kSearchBox, kHintColour);
}

void MainWindowHandlers::OnSearchKey(int key)
{
    // The shared search sees every key, but the match count changes only on Enter.
    pricorne::OnSearchKey(platform_.gui, platform_.mainWindow, platform_.list, key);
    if (key != kEnterKey)
        return;
    // The search selects exactly the rows it matched; an empty box is no search.
    const std::string text = platform_.mainWindow.Text(mainwindow::kSearchBox);
    // A box that still shows the hint counts as no search, so the status line shows no match
    // count.
    const bool searched = !text.empty() && text != SearchBoxHint();
    statusLine_.SetSearchMatches(
        searched ? std::optional<int>(static_cast<int>(platform_.list.SelectedRows().size())) : std::nullopt);
    statusLine_.Refresh();
}

void MainWindowHandlers::OnSortChosen() { pricorne::OnSortChosen(platform_.mainWindow, platform_.list); }

void MainWindowHandlers::OnListRightClick()
{
    switch (platform_.dialogs.PopupMenu(MainWindowLayout().popupMenuItems)) {
    case kMenuQueryPrices:
        if (priceQuery_)
            priceQuery_->StartPriceQuery();
        break;
    case kMenuQueryByAddress:
        if (priceQuery_)
            QueryByStoreAddress(platform_, *priceQuery_);
        break;
    case kMenuPriceHistory:
        historyActions_.ShowCurrentGameHistory();
        break;
    case kMenuExportPrices:
        exported_ = historyActions_.ExportSelectedPrices();
        break;
    case kMenuViewStorePage:
        OnViewStorePage();
        break;
    case kMenuWatchGame:
        if (watchlist_)
            watchlist_->WatchCurrentGame();
        break;
    case kMenuWatchlist:
        if (watchlist_)
            watchlist_->ShowWatchlist();
        break;
    default:
        break;
    }
}

void MainWindowHandlers::OnRowFocused()
{
    if (globals_)
        ShowSelectedGame(platform_.mainWindow, platform_.list, globals_->prices);
    statusLine_.Refresh();
}

void MainWindowHandlers::OnSelectionChanged() { statusLine_.Refresh(); }

void MainWindowHandlers::OnListHeaderClicked(int column, bool descending)
{
    GameList& list = platform_.list;
    if (!list.IsEnabled())
        return;
    // Region price columns are checked first; a matching column returns even without globals, so
    // it never falls through to the switch.
    for (const Region& region : RegionTable()) {
        if (region.priceColumn != column)
            continue;
        if (globals_)
            SortByRegionPrice(list, globals_->prices, region, ReadRateBoxes(platform_.mainWindow), descending);
        return;
    }
    switch (column) {
    case kTypeColumn:
        SortByTypeHeader(list, descending);
        break;
    case kNameColumn:
        SortByNameHeader(list, descending);
        break;
    case kReleaseDateColumn:
        SortByDateHeader(list, descending);
        break;
    default:
        break;
    }
}

void MainWindowHandlers::OnDisplayModeChosen()
{
    // While the list is disabled, or before the window's creation has set up globals and the
    // query, a mode change is ignored.
    if (!globals_ || !priceQuery_ || !platform_.list.IsEnabled())
        return;
    const std::vector<std::string> ids = platform_.list.ColumnTexts(kOfferIdColumn);
    std::vector<int> queried;
    // Only rows whose offer id has a price record are rewritten; for example, with records for the
    // ids in rows 1 and 3 of five, `queried` is {1, 3}.
    for (std::size_t row = 0; row < ids.size(); ++row)
        if (globals_->prices.Find(ids[row]))
            queried.push_back(static_cast<int>(row));
    priceQuery_->WritePriceCells(queried);
    ShowSelectedGame(platform_.mainWindow, platform_.list, globals_->prices);
}

void MainWindowHandlers::OnUpdateRatesClicked() { rateFetch_.OnUpdateRatesClicked(); }

std::array<std::optional<RegionFailure>, kRegionCount> MainWindowHandlers::LastQueryFailures() const
{
    // Before the window is created, every region reads as having no failure.
    return priceQuery_ ? priceQuery_->LastFailures() : std::array<std::optional<RegionFailure>, kRegionCount>{};
}

void MainWindowHandlers::OnViewStorePage()
{
    const GameList& list = platform_.list;
    // The address is built from the store's web host and the current row's offer path cell.
    OpenPage(StorePageAddress(hosts_.storeWeb, list.Cell(list.CurrentRow(), kOfferPathColumn)));
}

}  // namespace pricorne
