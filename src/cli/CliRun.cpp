#include "cli/CliRun.h"

#include "app/MainWindowHandlers.h"
#include "app/Program.h"
#include "platform/ControlNames.h"
#include "platform/headless/HeadlessPlatform.h"
#include "prices/RegionTable.h"

namespace pricorne {

namespace {

ChooserScript::Ending EndingFor(ChooserAnswer answer)
{
    switch (answer) {
    case ChooserAnswer::TraditionalChinese: return ChooserScript::Ending::TraditionalChineseButton;
    case ChooserAnswer::English: return ChooserScript::Ending::EnglishButton;
    case ChooserAnswer::CloseBox: break;
    }
    return ChooserScript::Ending::CloseBox;
}

}  // namespace

CliRun::CliRun(const CliArguments& arguments, CliRecordWriter& out) : arguments_(arguments), out_(out) {}

int CliRun::Run(HeadlessPlatform& platform)
{
    platform.Chooser().SetScript({arguments_.region, EndingFor(arguments_.language)});
    platform.Dialogs().SetMessageObserver(
        [this](const ShownMessage& message) { out_.Write("message", {message.title, message.text}); });
    platform.Desktop().SetWebPageObserver([this](const std::string& address) { out_.Write("open", {address}); });

    Program program(platform.Desktop());
    MainWindowHandlers handlers(platform.Interfaces(), program, ServiceHosts::FromEnvironment());
    return program.StartProgram(handlers, [&](MainWindowEvents& events) {
        HeadlessGuiThread& gui = platform.Gui();
        if (!platform.OpenMainWindow(events) || !gui.RunUntil([&] { return handlers.CatalogueLoaded(); }))
            return gui.ExitCode();
        TypeRates(platform);
        CarryOutCommand(platform);
        if (platform.RunEnded())
            return gui.ExitCode();
        WriteSnapshot(platform);
        return 0;
    });
}

void CliRun::TypeRates(HeadlessPlatform& platform) const
{
    for (const auto& [code, value] : arguments_.rates)
        for (const Region& region : RegionTable())
            if (region.currencyCode == code)
                platform.MainWindow().SetText(region.rateBox, value);
}

void CliRun::CarryOutCommand(HeadlessPlatform& platform) const
{
    // Only the list is at hand: the price query, the address lookup and the
    // rate fetch are refused before the run starts.
    if (arguments_.command != CliCommand::List)
        return;
    if (arguments_.sortItem)
        platform.ChooseSortItem(*arguments_.sortItem);
    if (arguments_.search)
        platform.SearchFor(*arguments_.search);
}

void CliRun::WriteSnapshot(HeadlessPlatform& platform)
{
    const HeadlessForm& window = platform.MainWindow();
    out_.Write("caption", {window.Text(kWindow)});
    out_.Write("group4", {window.Text(mainwindow::kRankingGroup)});
    out_.Write("price", {window.Text(mainwindow::kPriceLabel)});
    out_.Write("language", {window.Text(mainwindow::kLanguageLabel)});
    out_.Write("rates", {window.Text(mainwindow::kRateGroup)});
    for (const Region& region : RegionTable())
        out_.Write("rate", {region.currencyCode, window.Text(region.rateBox)});
    const GameList& list = platform.List();
    for (int row = 0; row < list.RowCount(); ++row) {
        std::vector<std::string> fields{list.IsRowSelected(row) ? "1" : "0"};
        for (int column = 0; column < GameList::kColumnCount; ++column)
            fields.push_back(list.Cell(row, column));
        out_.Write("row", fields);
    }
}

}  // namespace pricorne
