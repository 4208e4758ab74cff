// The desktop program in this process, on the Qt platform, against the
// stand-in store, whose catalogue writes names with JSON escapes: the list,
// the search and the ranking caption show the names decoded; a click on a
// region's column header sorts by the offers' prices in yuan; checking
// another display mode rewrites the queried rows at once; the status line
// counts the rows, the selection and the search's matches.

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include <atomic>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "DevStoreProcess.h"
#include "ExampleRates.h"
#include "GuiDriver.h"
#include "GuiTestSupport.h"
#include "app/MainWindowHandlers.h"
#include "app/Program.h"
#include "app/WindowLayouts.h"
#include "platform/ControlNames.h"
#include "platform/qt/QtPlatform.h"
#include "prices/PriceCellText.h"
#include "prices/PriceRanking.h"
#include "prices/RateBoxes.h"
#include "support/ProgramSettings.h"
#include "support/TextHelpers.h"

using namespace pricorne;
using namespace pricorne::guitest;

namespace {

constexpr int kBoundMs = 120'000;
// The focus moves at once on an active window; a much longer wait only hides
// a window that lost its activation.
constexpr int kFocusBoundMs = 10'000;
constexpr int kQueriedRows = 40;

// One run of the program, its catalogue loaded.
struct Run {
    explicit Run(ChooserEnding language)
        : platform(MainWindowLayout(), ChooserLayout(), [](const QUrl&) { return true; }),
          program(platform.Interfaces().desktop),
          handlers(platform.Interfaces(), program, LoadProgramSettings().settings.hosts)
    {
        program.CreateGlobals();
        handlers.SetWorkFinishedHandler([this] { ++finished; });
        driver.SetChooserScript({QString(), language});
        platform.OpenMainWindow(handlers);
        loaded = GuiDriver::WaitFor([this] { return handlers.CatalogueLoaded(); }, kBoundMs);
        // Focus goes only to an active window, and the search box reads its
        // text on Enter only while it has the focus.
        platform.MainWindow().activateWindow();
        active = QTest::qWaitForWindowActive(&platform.MainWindow());
    }

    GameList& List() { return platform.Interfaces().list; }
    Form& Window() { return platform.Interfaces().mainWindow; }
    QWidget& Control(const std::string& name) { return *platform.MainWindow().Control(name); }
    const PriceCache& Prices() { return program.Globals()->prices; }

    // Selects rows 0 to count-1 and queries their prices through the list's menu.
    bool Query(int count)
    {
        TypeExampleRates(Window());
        for (int row = 0; row < count && row < List().RowCount(); ++row)
            List().SelectRow(row);
        const int before = finished;
        driver.QueueMenuChoice(ToQString(GBK("查询选中游戏的价格")));
        handlers.OnListRightClick();
        return GuiDriver::WaitFor([&] { return finished > before; }, kBoundMs);
    }

    // Types `text` into the search box and presses Enter. Empty when done,
    // else why the box could not take the focus.
    QString Search(const QString& text)
    {
        QWidget& window = platform.MainWindow();
        // A popup or message box that closed may have left no window active,
        // and only an active window's box takes the focus.
        if (!window.isActiveWindow()) {
            window.activateWindow();
            if (!QTest::qWaitForWindowActive(&window))
                return QStringLiteral("the main window is not active; the active one is ") + ActiveWindowName();
        }
        auto* box = FindControl<QLineEdit>(window, mainwindow::kSearchBox);
        box->setFocus(Qt::MouseFocusReason);
        if (!GuiDriver::WaitFor([box] { return box->hasFocus(); }, kFocusBoundMs))
            return QStringLiteral("the search box did not take the focus; the active window is ") + ActiveWindowName();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
        return {};
    }

    static QString ActiveWindowName()
    {
        QWidget* active = QApplication::activeWindow();
        return active ? QString::fromLatin1(active->metaObject()->className()) + " " + active->windowTitle()
                      : QStringLiteral("none");
    }

    void ClickHeader(int column) { GuiDriver::ClickHeader(platform.List().View(), column); }

    GuiDriver driver;
    QtPlatform platform;
    Program program;
    MainWindowHandlers handlers;
    std::atomic<int> finished{0};
    bool loaded = false;
    bool active = false;
};

// True when no name of the list shows a JSON escape.
bool NoNameShowsAnEscape(GameList& list)
{
    for (const std::string& name : list.ColumnTexts(kNameColumn))
        if (name.find("\\u") != std::string::npos || name.find("\\\"") != std::string::npos ||
            name.find("\\/") != std::string::npos)
            return false;
    return true;
}

}  // namespace

class StoreRunTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        store_ = std::make_unique<testkit::DevStoreProcess>(std::vector<std::string>{"--offers", "400"});
        QVERIFY(store_->IsRunning());
        dataFolder_ = std::filesystem::temp_directory_path() / ("pricorne-store-run-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataFolder_);
        store_->PointProgramHere(dataFolder_.string());
        run_ = std::make_unique<Run>(ChooserEnding::English);
        QVERIFY(run_->loaded);
        QVERIFY(run_->active);
        QVERIFY(run_->Query(kQueriedRows));
    }

    void cleanupTestCase()
    {
        run_.reset();
        store_.reset();
        std::filesystem::remove_all(dataFolder_);
    }

    void englishNamesAreDecodedInTheListTheSearchAndTheRanking()
    {
        GameList& list = run_->List();
        QVERIFY(NoNameShowsAnEscape(list));
        // A name the store wrote with an escaped ampersand ("\u0026").
        int ampersand = -1;
        for (int row = 0; row < list.RowCount() && ampersand < 0; ++row)
            if (list.Cell(row, kNameColumn).find(" & ") != std::string::npos)
                ampersand = row;
        QVERIFY(ampersand >= 0);
        const std::string name = list.Cell(ampersand, kNameColumn);
        const QString unsearched = run_->Search(ToQString(AsciiLower(name)));
        QVERIFY2(unsearched.isEmpty(), qPrintable(unsearched));
        QVERIFY(!list.SelectedRows().empty());
        QCOMPARE(list.Cell(0, kNameColumn), name);
        list.SetCurrentRow(0);
        QCOMPARE(run_->Window().Text(mainwindow::kRankingGroup), GBK("当前选中游戏的价格排序 - ") + name);
    }

    void aRegionsHeaderSortsByTheYuanPriceRowsWithoutOneLast()
    {
        GameList& list = run_->List();
        const Region& region = RegionByIndex(8);  // 美元区
        const std::optional<Decimal> rate = ParseRate(run_->Window().Text(region.rateBox));
        const auto prices = [&] {
            std::vector<std::optional<Decimal>> yuan;
            for (const std::string& id : list.ColumnTexts(kOfferIdColumn)) {
                const PriceRecord* record = run_->Prices().Find(id);
                const auto slot = static_cast<std::size_t>(region.number - 1);
                yuan.push_back(
                    record && record->IsPriced(slot) ? ToYuan(record->prices[slot].amount, rate) : std::nullopt);
            }
            return yuan;
        };
        for (const bool descending : {false, true}) {
            run_->ClickHeader(region.priceColumn);
            const std::vector<std::optional<Decimal>> yuan = prices();
            int priced = 0;
            for (std::size_t row = 0; row < yuan.size(); ++row) {
                if (!yuan[row])
                    continue;
                QCOMPARE(static_cast<int>(row), priced);  // every priced row before every other
                ++priced;
                if (row > 0)
                    QVERIFY(descending ? *yuan[row - 1] >= *yuan[row] : *yuan[row - 1] <= *yuan[row]);
            }
            QVERIFY(priced > 1);
            QVERIFY(*yuan.front() != *yuan[static_cast<std::size_t>(priced - 1)]);
            QHeaderView* header = run_->platform.List().View().horizontalHeader();
            QCOMPARE(header->sortIndicatorSection(), region.priceColumn);
            QCOMPARE(header->sortIndicatorOrder(), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        }
    }

    void checkingADisplayModeRewritesTheQueriedRowsAtOnce()
    {
        GameList& list = run_->List();
        const std::pair<const std::string*, PriceDisplayMode> modes[] = {
            {&mainwindow::kSourceOnly, PriceDisplayMode::SourceOnly},
            {&mainwindow::kSourceAndRmb, PriceDisplayMode::SourceAndYuan},
            {&mainwindow::kRmbOnly, PriceDisplayMode::YuanOnly},
        };
        for (const auto& [radio, mode] : modes) {
            QTest::mouseClick(&run_->Control(*radio), Qt::LeftButton, {}, QPoint(5, 5));
            QVERIFY(run_->Window().IsChecked(*radio));
            int rewritten = 0;
            for (int row = 0; row < list.RowCount(); ++row) {
                const PriceRecord* record = run_->Prices().Find(list.Cell(row, kOfferIdColumn));
                if (!record)
                    continue;
                ++rewritten;
                for (const Region& region : RegionTable()) {
                    const RegionPrice& price = record->prices[static_cast<std::size_t>(region.number - 1)];
                    QCOMPARE(list.Cell(row, region.priceColumn),
                        PriceCellText(
                            mode, price, ToYuan(price.amount, ParseRate(run_->Window().Text(region.rateBox)))));
                }
            }
            QCOMPARE(rewritten, kQueriedRows);
            const int current = list.CurrentRow();
            const PriceRecord* record = run_->Prices().Find(list.Cell(current, kOfferIdColumn));
            QCOMPARE(run_->Window().Text(mainwindow::kPriceLabel),
                RankingCaption(record, ReadRateBoxes(run_->Window()), mode));
        }
    }

    void theStatusLineCountsRowsSelectionAndMatches()
    {
        GameList& list = run_->List();
        const std::string rows = GBK("共 ") + std::to_string(list.RowCount()) + GBK(" 项");
        QString unsearched = run_->Search(QStringLiteral("battlefield"));
        QVERIFY2(unsearched.isEmpty(), qPrintable(unsearched));
        const int matches = static_cast<int>(list.SelectedRows().size());
        QVERIFY(matches > 0);
        std::string status = run_->Window().Text(mainwindow::kStatusLabel);
        QCOMPARE(status.rfind(rows, 0), 0u);
        QVERIFY(status.find(GBK("已选中 ") + std::to_string(matches) + GBK(" 项")) != std::string::npos);
        QVERIFY(status.find(GBK("搜索到 ") + std::to_string(matches) + GBK(" 项")) != std::string::npos);
        QVERIFY(status.find(GBK("上次查询 ")) != std::string::npos);

        unsearched = run_->Search(QStringLiteral("no such game anywhere"));
        QVERIFY2(unsearched.isEmpty(), qPrintable(unsearched));
        status = run_->Window().Text(mainwindow::kStatusLabel);
        QVERIFY(status.find(GBK("已选中 0 项")) != std::string::npos);
        QVERIFY(status.find(GBK("未找到")) != std::string::npos);

        // The user's own selection is counted as it changes.
        GameListView& view = run_->platform.List().View();
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
            QPoint(view.columnViewportPosition(kNameColumn) + 10, view.rowViewportPosition(2) + 5));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier,
            QPoint(view.columnViewportPosition(kNameColumn) + 10, view.rowViewportPosition(4) + 5));
        QTRY_VERIFY(run_->Window().Text(mainwindow::kStatusLabel).find(GBK("已选中 3 项")) != std::string::npos);
    }

private:
    std::unique_ptr<testkit::DevStoreProcess> store_;
    std::filesystem::path dataFolder_;
    std::unique_ptr<Run> run_;
};

QTEST_MAIN(StoreRunTest)
#include "StoreRunTest.moc"
