#include "app/MainWindowHandlers.h"

#include "app/Program.h"
#include "app/RegionLanguageChooser.h"
#include "app/UpdateNotice.h"
#include "app/WatchlistHandlers.h"
#include "app/WindowLayouts.h"
#include "catalogue/CatalogueLoader.h"
#include "catalogue/OnSaleScanner.h"
#include "catalogue/StoreEndpoints.h"
#include "listtools/GameListSearch.h"
#include "listtools/GameListSorts.h"
#include "platform/ControlNames.h"
#include "platform/GameListColumns.h"
#include "prices/RegionTable.h"
#include "prices/SelectedGamePanel.h"
#include "prices/StoreAddress.h"
#include "rates/ExchangeRates.h"
#include "support/ProgramInfo.h"
#include "support/FailureLog.h"
#include "support/TextEncoding.h"

#include <utility>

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
                     recorder->NoteRatesFetched();
                     return saved;
                 })
{
    // A currency the fetch could not update goes to the program's log, with
    // the request failures themselves.
    rateFetch_.SetFailureLog([host = hosts_.rates](const std::string& line) {
        LogFailure("rate page", host, FailureKind::Other, line);
    });
}

MainWindowHandlers::~MainWindowHandlers() = default;

void MainWindowHandlers::SetWorkFinishedHandler(std::function<void()> handler)
{
    workFinished_ = std::move(handler);
    rateFetch_.SetFinishedHandler(workFinished_);
    if (priceQuery_)
        priceQuery_->SetFinishedHandler(workFinished_);
}

void MainWindowHandlers::OnMainWindowCreated()
{
    const auto globals = program_.Globals();
    if (!globals)
        return;
    globals_ = globals;
    priceQuery_ = std::make_unique<PriceQuery>(platform_, globals->prices, hosts_.storeApi);
    priceQuery_->SetFinishedHandler(workFinished_);
    priceQuery_->SetAnswersHandler([recorder = recorder_](const QueryAnswers& answers) {
        recorder->RecordQuery(answers);
    });
    watchlist_ = std::make_unique<WatchlistHandlers>(platform_, platform_.watchlist, globals->prices,
                                                     platform_.desktop.ProgramFolder());
    RegionLanguageChooser chooser(globals->catalogue.CatalogueLanguage, globals->ChosenRegionName);
    platform_.chooser.RunChooser(chooser);

    globals->ProgramVersion = kProgramVersion;
    globals->TitleWithVersion = platform_.mainWindow.Text(kWindow) + globals->ProgramVersion;
    // Selected rows are painted white on orange by the platform's list
    // itself, so there is no colouring to install here.
    ShowUpdateNotice(platform_.gui, platform_.dialogs, hosts_.maker, globals->ProgramVersion);
    // On top and back at once: brings the window in front of the others.
    platform_.mainWindow.SetAlwaysOnTop(true);
    platform_.mainWindow.SetAlwaysOnTop(false);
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
    SetScanControlsEnabled(true);

    // The worker keeps its own copies: the run's state stays alive for it
    // even when the run ends while it is downloading.
    platform_.gui.StartWorker([platform = platform_, endpoints, globals, hooks = MakeCatalogueHooks(),
                               loaded = catalogueLoaded_] {
        CatalogueLoader(platform, endpoints, globals->gzip, globals->catalogue, hooks, globals->TitleWithVersion)
            .LoadCatalogue();
        platform.gui.Invoke([&loaded] { *loaded = true; });
    });
}

void MainWindowHandlers::SetScanControlsEnabled(bool enabled)
{
    platform_.list.SetEnabled(enabled);
    for (const std::string* control : {&mainwindow::kSearchBox, &mainwindow::kSortBox, &mainwindow::kUpdateRatesButton})
        platform_.mainWindow.SetEnabled(*control, enabled);
}

CatalogueHooks MainWindowHandlers::MakeCatalogueHooks()
{
    return {[platform = platform_, recorder = recorder_] {
                const std::string folder = platform.desktop.ProgramFolder();
                std::string error;
                if (!ExchangeRates(platform.mainWindow, folder).LoadRates(error))
                    platform.dialogs.ShowMessage(GBK("提示"), GBK("本地汇率文件无法读取,已按没有汇率处理: ") +
                                                                  Utf8ToAnsi(ExchangeRates::RateFilePath(folder)) +
                                                                  " (" + error + ")");
                recorder->NoteRatesLoaded();
            },
            [&list = platform_.list] { SortByDiscount(list); },
            [&program = program_](int code) { program.EndProgram(code); }};
}

void MainWindowHandlers::OnMainWindowDestroying() { program_.EndProgram(0); }

void MainWindowHandlers::OnExitClicked() { program_.EndProgram(0); }

void MainWindowHandlers::OnAboutClicked() { platform_.desktop.OpenWebPage("https://" + hosts_.maker + "/"); }

void MainWindowHandlers::OnSearchBoxFocus()
{
    Form& window = platform_.mainWindow;
    if (window.Text(mainwindow::kSearchBox) != SearchBoxHint())
        return;
    window.SetText(mainwindow::kSearchBox, "");
    window.SetTextColour(mainwindow::kSearchBox, kTypedColour);
}

void MainWindowHandlers::OnSearchBoxBlur()
{
    Form& window = platform_.mainWindow;
    if (!window.Text(mainwindow::kSearchBox).empty())
        return;
    window.SetText(mainwindow::kSearchBox, SearchBoxHint());
    window.SetTextColour(mainwindow::kSearchBox, kHintColour);
}

void MainWindowHandlers::OnSearchKey(int key)
{
    pricorne::OnSearchKey(platform_.gui, platform_.mainWindow, platform_.list, key);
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

void MainWindowHandlers::OnRowFocused() { ShowSelectedGame(platform_.mainWindow, platform_.list); }

void MainWindowHandlers::OnUpdateRatesClicked() { rateFetch_.OnUpdateRatesClicked(); }

void MainWindowHandlers::OnViewStorePage()
{
    const GameList& list = platform_.list;
    platform_.desktop.OpenWebPage(StorePageAddress(hosts_.storeWeb, list.Cell(list.CurrentRow(), kOfferPathColumn)));
}

}  // namespace pricorne
