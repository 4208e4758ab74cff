// pricorne-screenshots: runs the desktop program against the store the
// PRICORNE_* variables name, on whatever display Qt is given (the offscreen
// platform or Xvfb), and writes PNGs of what a user sees: the chooser, the
// main window once the catalogue is in the list, the main window after a
// price query of the first rows, the same window sorted by a region's price
// column at 1920x1080 (a maximised window on a full-HD screen) and at
// 1280x720, and the price history window of a game with two years of
// recorded daily prices. Usage: pricorne-screenshots FOLDER

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "ExampleRates.h"
#include "GuiDriver.h"
#include "PriceHistoryFixtures.h"
#include "app/MainWindowHandlers.h"
#include "app/Program.h"
#include "app/WindowLayouts.h"
#include "core/RegionTable.h"
#include "history/HistoryView.h"
#include "history/PriceStore.h"
#include "platform/ControlNames.h"
#include "platform/qt/DesktopAppearance.h"
#include "platform/qt/PriceHistoryWindow.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"
#include "support/ProgramSettings.h"
#include "support/TextEncoding.h"

namespace {

using namespace pricorne;
using guitest::GuiDriver;

constexpr int kLoadBoundMs = 120'000;
constexpr int kQueryBoundMs = 30'000;
constexpr int kQueriedRows = 30;
constexpr int kPriceColumnOfFirstRegion = 6;
constexpr int kSortedRegion = 8;  // 美元区

bool Save(const QImage& image, const QDir& folder, const char* name)
{
    const QString path = folder.filePath(QLatin1String(name));
    const bool saved = image.save(path);
    std::printf("%s %s\n", saved ? "wrote" : "could not write", path.toLocal8Bit().constData());
    return saved;
}

// The history window of `name` after two years of daily queries, recorded
// in a store of its own so the program's data folder is left alone.
bool SaveHistoryShot(const std::string& name, const QDir& folder)
{
    constexpr int kDays = 730;
    constexpr std::int64_t kToday = 1'797'120'000;
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("pricorne-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    PriceStore store;
    std::string error;
    std::vector<PriceEntry> entries;
    bool ok = store.Open(data.string(), PriceStore::Access::ReadWrite, error);
    for (int d = 0; ok && d < kDays; ++d)
        ok = store.Record(testkit::DailyQuery("Origin.OFR.50.0000001", name, d, kDays, kToday), error);
    ok = ok && store.History("Origin.OFR.50.0000001", entries, error);
    store.Close();
    std::filesystem::remove_all(data);
    if (!ok) {
        std::printf("could not record the history: %s\n", error.c_str());
        return false;
    }
    PriceHistoryWindow window(BuildHistoryView(name, entries, kToday));
    window.show();
    return Save(GuiDriver::Shot(window), folder, "history.png");
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    ApplyDesktopAppearance(application);
    if (argc != 2) {
        std::fputs("usage: pricorne-screenshots FOLDER\n", stderr);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path()))
        return 1;

    GuiDriver driver;
    bool ok = true;
    driver.SetChooserObserver([&](QWidget& chooser) { ok &= Save(GuiDriver::Shot(chooser), folder, "chooser.png"); });

    // Pages the program opens are not opened here.
    auto* platform = new QtPlatform(MainWindowLayout(), ChooserLayout(), [](const QUrl&) { return true; });
    auto* program = new Program(platform->Interfaces().desktop);
    auto* handlers = new MainWindowHandlers(platform->Interfaces(), *program, LoadProgramSettings().settings.hosts);
    const int code = program->StartProgram(*handlers, [&](MainWindowEvents& events) {
        platform->OpenMainWindow(events);
        if (!GuiDriver::WaitFor([&] { return handlers->CatalogueLoaded(); }, kLoadBoundMs)) {
            std::fputs("the catalogue did not load\n", stderr);
            return 1;
        }
        FormWindow& window = platform->MainWindow();
        ok &= Save(GuiDriver::Shot(window), folder, "main-loaded.png");

        guitest::TypeExampleRates(platform->MainForm());
        GameList& list = platform->List();
        for (int row = 1; row < kQueriedRows && row < list.RowCount(); ++row)
            list.SelectRow(row);
        driver.QueueMenuChoice(ToQString(GBK("查询选中游戏的价格")));
        events.OnListRightClick();
        const bool queried = GuiDriver::WaitFor(
            [&] { return list.IsEnabled() && !list.Cell(0, kPriceColumnOfFirstRegion).empty(); }, kQueryBoundMs);
        if (queried) {
            list.SetCurrentRow(0);
            ok &= Save(GuiDriver::Shot(window), folder, "main-queried.png");
            ok &= SaveHistoryShot(list.Cell(0, 3), folder);

            GuiDriver::ClickHeader(platform->List().View(), RegionByIndex(kSortedRegion).priceColumn);
            list.SetCurrentRow(0);
            for (const QSize size : {QSize(1920, 1080), QSize(1280, 720)}) {
                window.resize(size);
                GuiDriver::WaitFor([&] { return window.size() == size; }, kQueryBoundMs);
                const std::string name =
                    "main-" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png";
                ok &= Save(GuiDriver::Shot(window), folder, name.c_str());
            }
        } else {
            std::puts("skipped main-queried.png: the list's menu did not run a price query");
        }
        return ok ? 0 : 1;
    });
    platform->Interfaces().desktop.Exit(code);
}
