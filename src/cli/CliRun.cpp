/*
 * Drives a headless copy of the program through the same handlers the window uses. Run scripts the
 * language chooser and turns message boxes and opened pages into flushed records. It then starts
 * the program, and inside the start-up callback it waits for the catalogue, types the rates,
 * carries out the command and waits for any work that started. An export, if asked for, goes
 * through the list's menu afterwards. Snapshot and failed-region records are appended last, unless
 * the program ended the run itself.
 */
#include "cli/CliRun.h"

#include "app/MainWindowHandlers.h"
#include "app/Program.h"
#include "app/WindowLayouts.h"
#include "core/RegionTable.h"
#include "platform/ControlNames.h"
#include "platform/GameListColumns.h"
#include "platform/headless/HeadlessPlatform.h"
#include "prices/PriceCellText.h"

#include <set>

namespace pricorne {

namespace {

// Any answer not mapped to a button closes the box.
ChooserScript::Ending EndingFor(ChooserAnswer answer)
{
    switch (answer) {
    case ChooserAnswer::TraditionalChinese:
        return ChooserScript::Ending::TraditionalChineseButton;
    case ChooserAnswer::English:
        return ChooserScript::Ending::EnglishButton;
    case ChooserAnswer::CloseBox:
        break;
    }
    return ChooserScript::Ending::CloseBox;
}

}  // namespace

CliRun::CliRun(const CliArguments& arguments, const ServiceHosts& hosts, CliRecordWriter& out)
    : arguments_(arguments),
      hosts_(hosts),
      out_(out)
{ }

int CliRun::Run(HeadlessPlatform& platform)
{
    // The script and observers are set before the program starts, because the start-up already
    // shows the chooser and may show messages.
    platform.Chooser().SetScript({arguments_.region, EndingFor(arguments_.language)});
    platform.Dialogs().SetMessageObserver([this](const ShownMessage& message) {
        out_.Write("message", {message.title, message.text});
    });
    platform.Desktop().SetWebPageObserver([this](const std::string& address) { out_.Write("open", {address}); });

    Program program(platform.Desktop());
    MainWindowHandlers handlers(platform.Interfaces(), program, hosts_);
    // Set on the GUI thread, so the loop waiting for it wakes to see it.
    bool workFinished = false;
    handlers.SetWorkFinishedHandler(
        [&platform, &workFinished] { platform.Gui().Invoke([&workFinished] { workFinished = true; }); });
    return program.StartProgram(handlers, [&](MainWindowEvents& events) {
        HeadlessGuiThread& gui = platform.Gui();
        // If the window does not open, or the loop stops before the catalogue loads, the status is
        // the GUI thread's exit code when the catalogue did load, and kNoCatalogue otherwise.
        if (!platform.OpenMainWindow(events) || !gui.RunUntil([&] { return handlers.CatalogueLoaded(); }))
            return handlers.CatalogueLoaded() ? gui.ExitCode() : kNoCatalogue;
        TypeRates(platform);
        const bool started = CarryOutCommand(platform);
        if (started)
            gui.RunUntil([&] { return workFinished; });
        // For a prices command whose query never started: started is false and CommandStartsWork
        // is true, so done is false and the run returns kCommandFailed. A list command starts no
        // work, so done stays true.
        bool done = started || !CommandStartsWork();
        // The export runs after any query has finished, so it saves the prices just fetched. It is
        // skipped when the program has already ended the run.
        if (!arguments_.exportPath.empty() && !platform.RunEnded()) {
            platform.Dialogs().QueueSavePath(arguments_.exportPath);
            platform.ChooseListMenuItem(MainWindowLayout().popupMenuItems[kMenuExportPrices]);
        }
        if (platform.RunEnded())
            return gui.ExitCode();
        // A command that did run still fails when the handlers report its last work as not done.
        done = done && handlers.LastWorkDone();
        WriteSnapshot(platform);
        WriteFailedRegions(handlers.LastQueryFailures());
        return done ? 0 : kCommandFailed;
    });
}

void CliRun::TypeRates(HeadlessPlatform& platform) const
{
    // A currency code that matches no region is skipped without a message.
    for (const auto& [code, value] : arguments_.rates)
        if (const Region* region = RegionByCurrency(code))
            platform.MainWindow().SetText(region->rateBox, value);
}

bool CliRun::CarryOutCommand(HeadlessPlatform& platform) const
{
    const std::vector<std::string>& menu = MainWindowLayout().popupMenuItems;
    switch (arguments_.command) {
    case CliCommand::List:
        if (arguments_.sortItem)
            platform.ChooseSortItem(*arguments_.sortItem);
        if (arguments_.search)
            platform.SearchFor(*arguments_.search);
        // List only sorts and filters the rows already loaded, so there is no work to wait for.
        return false;
    case CliCommand::Prices:
        SelectRows(platform);
        if (!arguments_.mode.empty())
            platform.MainWindow().SetChecked(arguments_.mode, true);
        platform.ChooseListMenuItem(menu[kMenuQueryPrices]);
        // A query that started keeps the list disabled until it ends.
        return !platform.List().IsEnabled();
    case CliCommand::Address:
        platform.Dialogs().QueueTextAnswer(arguments_.address);
        platform.ChooseListMenuItem(menu[kMenuQueryByAddress]);
        return !platform.List().IsEnabled();
    case CliCommand::Rates:
        platform.ClickButton(mainwindow::kUpdateRatesButton);
        // A fetch that started keeps the rate button disabled until it ends.
        return !platform.MainWindow().IsEnabled(mainwindow::kUpdateRatesButton);
    case CliCommand::History:
        break;  // carried out without a run
    case CliCommand::Watch:
        break;  // runs without a window: WatchRun
    }
    return false;
}

bool CliRun::CommandStartsWork() const
{
    return arguments_.command == CliCommand::Prices || arguments_.command == CliCommand::Address ||
           arguments_.command == CliCommand::Rates;
}

void CliRun::SelectRows(HeadlessPlatform& platform) const
{
    // A set makes duplicate ids harmless and gives quick lookup. An id that matches no row selects
    // nothing.
    const std::set<std::string> ids(arguments_.selectIds.begin(), arguments_.selectIds.end());
    HeadlessGameList& list = platform.List();
    // Clearing first drops any earlier selection, so only the listed rows end up selected.
    list.ClearSelection();
    const std::vector<std::string> offerIds = list.ColumnTexts(kOfferIdColumn);
    for (std::size_t row = 0; row < offerIds.size(); ++row)
        if (ids.count(offerIds[row]))
            list.SelectRow(static_cast<int>(row));
}

void CliRun::WriteFailedRegions(const std::array<std::optional<RegionFailure>, kRegionCount>& failures)
{
    for (const Region& region : RegionTable())
        if (const std::optional<RegionFailure>& failure = failures[static_cast<std::size_t>(region.number - 1)])
            out_.Append("failed", {region.regionCode, FailureText(*failure)});
}

void CliRun::WriteSnapshot(HeadlessPlatform& platform)
{
    const HeadlessForm& window = platform.MainWindow();
    out_.Append("caption", {window.Text(kWindow)});
    out_.Append("group4", {window.Text(mainwindow::kRankingGroup)});
    out_.Append("price", {window.Text(mainwindow::kPriceLabel)});
    out_.Append("language", {window.Text(mainwindow::kLanguageLabel)});
    out_.Append("rates", {window.Text(mainwindow::kRateGroup)});
    for (const Region& region : RegionTable())
        out_.Append("rate", {region.currencyCode, window.Text(region.rateBox)});
    const GameList& list = platform.List();
    for (int row = 0; row < list.RowCount(); ++row) {
        // The first field is the selection flag, "1" or "0", followed by every column's cell text.
        std::vector<std::string> fields{list.IsRowSelected(row) ? "1" : "0"};
        for (int column = 0; column < GameList::kColumnCount; ++column)
            fields.push_back(list.Cell(row, column));
        out_.Append("row", fields);
    }
}

}  // namespace pricorne
