// The main window on the Qt platform: its controls as laid out, the game
// list's columns and header images, the search box's hint, the list's popup
// menu and its handlers, and the colours of selected rows.

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <set>

#include "GuiDriver.h"
#include "GuiTestSupport.h"
#include "app/MainWindowHandlers.h"
#include "app/Program.h"
#include "app/RegionLanguageChooser.h"
#include "app/WindowLayouts.h"
#include "core/RegionTable.h"
#include "listtools/GameListSorts.h"
#include "platform/ControlNames.h"
#include "platform/qt/DesktopAppearance.h"
#include "platform/qt/HeaderImages.h"
#include "platform/qt/QtPlatform.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowSettings.h"

using namespace pricorne;
using namespace pricorne::guitest;

namespace {

// None of these hosts is contacted: the platform's opener only records addresses. The pages
// expected below are built from store.example and maker.example.
const ServiceHosts kHosts{"api.example", "store.example", "rates.example", "maker.example"};

// A platform whose pages are recorded, and the program's handlers on it. The
// run's state is never created, so the creation and first-activation
// handlers return at once and nothing is fetched.
struct Window {
    // With `settingsFile`, the window's state is kept there.
    explicit Window(const QString& settingsFile = {})
        : platform(
              MainWindowLayout(), ChooserLayout(),
              [this](const QUrl& url) {
                  // Every address the window asks to open is recorded. openerWorks decides what
                  // the opener reports back; with false, the window shows the address box instead.
                  opened << url.toString();
                  return openerWorks;
              },
              settingsFile.isEmpty() ? nullptr : std::make_unique<WindowSettings>(settingsFile)),
          program(platform.Interfaces().desktop),
          handlers(platform.Interfaces(), program, kHosts)
    { }

    // The window must be exposed and active before focus changes, key clicks and real mouse clicks
    // behave as they would for a user.
    void Open()
    {
        platform.OpenMainWindow(handlers);
        QVERIFY(QTest::qWaitForWindowExposed(&platform.MainWindow()));
        platform.MainWindow().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&platform.MainWindow()));
    }

    // The name must be one of the layout's controls; the pointer is dereferenced without a check.
    QWidget& Control(const std::string& name) { return *platform.MainWindow().Control(name); }

    void RightClickList()
    {
        GameListView& view = platform.List().View();
        // A right-click carries both a viewport position and a global position. Sending the event
        // straight to the viewport opens the list's popup menu without moving the mouse.
        const QPoint at(40, view.viewport()->height() - 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &event);
    }

    // opened and openerWorks are declared before platform, so they already exist when the platform
    // receives the opener lambda that writes to them.
    QStringList opened;
    bool openerWorks = true;
    QtPlatform platform;
    Program program;
    MainWindowHandlers handlers;
};

// The y coordinate of the middle of a row in the list's viewport.
int RowMiddle(GameListView& view, int row) { return view.rowViewportPosition(row) + view.rowHeight(row) / 2; }

// An x coordinate inside a column but right of any text it holds.
int ColumnRightEnd(GameListView& view, int column)
{
    // Two pixels inside the column's right edge: a spot where the background shows, used for pixel
    // samples and for clicks that must not land on text.
    return view.columnViewportPosition(column) + view.columnWidth(column) - 2;
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Each control in the layout gets one data row, named by its UTF-8 name and holding its index.
    void everyControlStandsWhereTheLayoutPutsIt_data()
    {
        QTest::addColumn<int>("control");
        const FormLayout& layout = MainWindowLayout();
        for (int i = 0; i < static_cast<int>(layout.controls.size()); ++i)
            QTest::newRow(AnsiToUtf8(layout.controls[static_cast<std::size_t>(i)].name).c_str()) << i;
    }

    void everyControlStandsWhereTheLayoutPutsIt()
    {
        QFETCH(int, control);
        const ControlLayout& expected = MainWindowLayout().controls[static_cast<std::size_t>(control)];
        Window window;
        QWidget* widget = window.platform.MainWindow().Control(expected.name);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), QRect(expected.left, expected.top, expected.width, expected.height));
        // isVisibleTo checks the control against the main window, so the test holds without the
        // window ever being shown.
        QVERIFY(widget->isVisibleTo(&window.platform.MainWindow()));
        QCOMPARE(widget->objectName(), QString::fromStdString(AnsiToUtf8(expected.name)));
        // A control with an empty parent in the layout sits directly on the main window; any other
        // sits inside the control it names.
        QWidget* parent = expected.parent.empty() ? &window.platform.MainWindow()
                                                  : window.platform.MainWindow().Control(expected.parent);
        QCOMPARE(widget->parentWidget(), parent);
        if (expected.kind != ControlKind::DropDown && expected.kind != ControlKind::List)
            QCOMPARE(window.platform.MainForm().Text(expected.name), expected.text);
    }

    void theWindowStartsWithItsDesignTimeState()
    {
        Window window;
        FormWindow& main = window.platform.MainWindow();
        Form& form = window.platform.MainForm();
        QCOMPARE(form.Text(kWindow), std::string("Pricorne Ver."));
        QCOMPARE(main.windowTitle(), QStringLiteral("Pricorne Ver."));
        // The size compared here is the design size of 1309 by 726 less two frame borders in each
        // direction and the caption bar in height, which leaves the client area.
        QCOMPARE(main.size(),
            QSize(1309 - 2 * FormWindow::kFrameBorder, 726 - 2 * FormWindow::kFrameBorder - FormWindow::kCaptionBar));
        QVERIFY(form.IsChecked(mainwindow::kRmbOnly));
        QVERIFY(!form.IsChecked(mainwindow::kSourceOnly));
        QVERIFY(!form.IsChecked(mainwindow::kSourceAndRmb));
        auto* sortBox = FindControl<QComboBox>(main, mainwindow::kSortBox);
        // The sort box has four items, and the fourth (index 3) is preselected, matching the text
        // checked next.
        QCOMPARE(sortBox->count(), 4);
        QCOMPARE(sortBox->currentIndex(), 3);
        QCOMPARE(form.Text(mainwindow::kSortBox), GBK("按是否打折排序"));
        // The search box starts out showing its hint in the hint colour, not as typed text.
        QCOMPARE(form.TextColour(mainwindow::kSearchBox), MainWindowHandlers::kHintColour);
        QCOMPARE(form.Text(mainwindow::kSearchBox), GBK("输入游戏的部分名称并按下回车进行搜索"));
        // The search box stands above the list and covers none of it; the
        // status line stands below it.
        const QRect list = window.Control(mainwindow::kGameList).geometry();
        const QRect searchBox = window.Control(mainwindow::kSearchBox).geometry();
        QVERIFY(!list.intersects(searchBox));
        QVERIFY(searchBox.bottom() < list.top());
        QVERIFY(window.Control(mainwindow::kStatusLabel).geometry().top() > list.bottom());
        // Every region's rate box exists and starts empty; ExampleRates fills these same boxes in
        // full runs.
        for (const Region& region : RegionTable()) {
            QVERIFY(main.Control(region.rateBox));
            QCOMPARE(form.Text(region.rateBox), std::string());
        }
    }

    void theRadioButtonsAreOneGroup()
    {
        Window window;
        Form& form = window.platform.MainForm();
        // Checking one radio button clears the others, both when done through Form and when done
        // by a real click.
        form.SetChecked(mainwindow::kSourceOnly, true);
        QVERIFY(!form.IsChecked(mainwindow::kRmbOnly));
        QVERIFY(form.IsChecked(mainwindow::kSourceOnly));
        FindControl<QAbstractButton>(window.platform.MainWindow(), mainwindow::kSourceAndRmb)->click();
        QVERIFY(!form.IsChecked(mainwindow::kSourceOnly));
        QVERIFY(form.IsChecked(mainwindow::kSourceAndRmb));
    }

    void theListHasTheLayoutsColumnsAndHeaderImages()
    {
        Window window;
        GameListView& view = window.platform.List().View();
        const auto& columns = MainWindowLayout().listColumns;
        QCOMPARE(view.model()->columnCount(), static_cast<int>(columns.size()));
        QCOMPARE(view.model()->columnCount(), GameList::kColumnCount);
        // The set holds a hash of each header image's pixels. Identical images give one entry, so
        // its size counts the distinct images; two different images with colliding hashes would
        // also count as one.
        std::set<size_t> distinctImages;
        for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
            const ListColumnLayout& column = columns[static_cast<std::size_t>(c)];
            // A width of 0 in the layout means the column is hidden; only visible columns have
            // their width compared.
            QCOMPARE(view.isColumnHidden(c), column.width == 0);
            if (column.width > 0)
                QCOMPARE(view.columnWidth(c), column.width);
            QCOMPARE(view.model()->headerData(c, Qt::Horizontal).toString(), ToQString(column.header));
            const QPixmap image = view.model()->headerData(c, Qt::Horizontal, Qt::DecorationRole).value<QPixmap>();
            // A negative headerImage in the layout means the column has no header image.
            QCOMPARE(image.isNull(), column.headerImage < 0);
            if (image.isNull())
                continue;
            QCOMPARE(image.size(), QSize(kHeaderImageWidth, kHeaderImageHeight));
            const QImage pixels = image.toImage();
            distinctImages.insert(qHashBits(pixels.constBits(), static_cast<size_t>(pixels.sizeInBytes())));
        }
        // Every region's flag and the two icons differ from one another.
        QCOMPARE(static_cast<int>(distinctImages.size()), kHeaderImageCount);
    }

    void theSearchBoxShowsItsHintOnlyWhileEmptyAndUnfocused()
    {
        Window window;
        window.Open();
        Form& form = window.platform.MainForm();
        auto* box = FindControl<QLineEdit>(window.platform.MainWindow(), mainwindow::kSearchBox);
        GameListView& list = window.platform.List().View();
        const std::string hint = GBK("输入游戏的部分名称并按下回车进行搜索");

        box->setFocus(Qt::MouseFocusReason);
        // QTRY_COMPARE is needed because focus changes reach the box through the event loop, not
        // at the moment setFocus returns.
        QTRY_COMPARE(form.Text(mainwindow::kSearchBox), std::string());
        QCOMPARE(form.TextColour(mainwindow::kSearchBox), MainWindowHandlers::kTypedColour);

        list.setFocus(Qt::MouseFocusReason);
        QTRY_COMPARE(form.Text(mainwindow::kSearchBox), hint);
        QCOMPARE(form.TextColour(mainwindow::kSearchBox), MainWindowHandlers::kHintColour);

        // Once text has been typed, it stays when focus leaves, still in the typed colour; only an
        // empty box gets the hint back.
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(box, QStringLiteral("battle"));
        list.setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(!box->hasFocus());
        QCOMPARE(form.Text(mainwindow::kSearchBox), std::string("battle"));
        QCOMPARE(form.TextColour(mainwindow::kSearchBox), MainWindowHandlers::kTypedColour);
    }

    void aRateBoxMarkedInvalidIsTintedUntilTheMarkIsTakenAway()
    {
        Window window;
        window.Open();
        Form& form = window.platform.MainForm();
        // Boxes 8 and 9 are neighbours, so the check on box 9 shows that a mark stays on the box
        // it was set on.
        const std::string boxName = RegionByIndex(8).rateBox;
        auto* box = FindControl<QLineEdit>(window.platform.MainWindow(), boxName);
        const QColor field = box->palette().color(QPalette::Active, QPalette::Base);

        form.SetMarkedInvalid(boxName, true);
        QVERIFY(form.IsMarkedInvalid(boxName));
        const QColor tinted = box->palette().color(QPalette::Active, QPalette::Base);
        QVERIFY(tinted != field);
        // The tint must be reddish: its red channel is higher than both green and blue.
        QVERIFY(tinted.red() > tinted.green() && tinted.red() > tinted.blue());
        QVERIFY(!box->toolTip().isEmpty());
        QVERIFY(!form.IsMarkedInvalid(RegionByIndex(9).rateBox));

        form.SetMarkedInvalid(boxName, false);
        QVERIFY(!form.IsMarkedInvalid(boxName));
        // Removing the mark restores exactly the original base colour and clears the tooltip.
        QCOMPARE(box->palette().color(QPalette::Active, QPalette::Base), field);
        QVERIFY(box->toolTip().isEmpty());
    }

    void theListsMenuOffersItsItemsAndOpensTheFirstSelectedRowsPage_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QString>("page");
        // The page opened is that of the lowest selected row, not the row selected first: rows 4
        // and 2 open /game/2, since FillRows gives row n the path /game/n. With no selection, the
        // store's root page opens.
        QTest::newRow("two rows selected")
            << QList<int>{4, 2} << QStringLiteral("https://store.example/usa/zh-tw/store/game/2");
        QTest::newRow("no row selected") << QList<int>{} << QStringLiteral("https://store.example/usa/zh-tw/store");
    }

    void theListsMenuOffersItsItemsAndOpensTheFirstSelectedRowsPage()
    {
        QFETCH(QList<int>, selected);
        QFETCH(QString, page);
        Window window;
        FillRows(window.platform.List(), 6);
        window.Open();
        for (int row : selected)
            window.platform.List().SelectRow(row);
        GuiDriver driver;
        // The choice is queued before the right-click. The check right after RightClickList
        // depends on the menu's loop running inside sendEvent until the driver has answered it.
        driver.QueueMenuChoice(ToQString(GBK("在网页中查看")));
        window.RightClickList();
        QCOMPARE(static_cast<int>(driver.Menus().size()), 1);
        QStringList items;
        for (const std::string& item : MainWindowLayout().popupMenuItems)
            items << ToQString(item);
        QCOMPARE(driver.Menus().front(), items);
        // The menu has nine items, the fifth of them a separator.
        QCOMPARE(items.size(), 9);
        QCOMPARE(items[4], QStringLiteral("-"));
        QCOMPARE(window.opened, QStringList{page});
    }

    void aDismissedMenuOrADisabledListDoesNothing()
    {
        Window window;
        FillRows(window.platform.List(), 3);
        window.Open();
        GuiDriver driver;
        // An empty choice matches no item, so the driver dismisses the menu; nothing is opened.
        driver.QueueMenuChoice(QString());
        window.RightClickList();
        QCOMPARE(static_cast<int>(driver.Menus().size()), 1);

        // For this part, a real mouse click is used instead of a sent context-menu event, so the
        // disabled state is honoured. The 50 ms wait gives the driver at least two ticks in which
        // to notice a menu if one had opened.
        window.platform.List().SetEnabled(false);
        driver.QueueMenuChoice(ToQString(GBK("在网页中查看")));
        // The window system gives a disabled widget no mouse events.
        QTest::mouseClick(window.platform.List().View().viewport(), Qt::RightButton);
        QTest::qWait(50);
        QCOMPARE(static_cast<int>(driver.Menus().size()), 1);
        QVERIFY(window.opened.isEmpty());
    }

    void pickingAnItemInTheSortBoxSortsTheList_data()
    {
        QTest::addColumn<bool>("byMouse");
        QTest::newRow("by keyboard") << false;
        QTest::newRow("by mouse") << true;
    }

    void pickingAnItemInTheSortBoxSortsTheList()
    {
        QFETCH(bool, byMouse);
        Window window;
        GameList& list = window.platform.List();
        // Only column 3 is filled, and the rows are inserted out of alphabetical order so that
        // sorting is visible.
        for (const char* name : {"Crysis", "Apex Legends", "Battlefield 1"})
            list.SetCell(list.InsertRow(name), 3, name);
        window.Open();
        auto* box = FindControl<QComboBox>(window.platform.MainWindow(), mainwindow::kSortBox);
        // The popup must be visible before an item in it can be chosen by key or by click.
        box->showPopup();
        QAbstractItemView* items = box->view();
        QTRY_VERIFY(items->isVisible());
        // "按游戏名称排序": by the names' first letters.
        const QModelIndex byName = box->model()->index(2, 0);
        items->setCurrentIndex(byName);
        if (byMouse)
            QTest::mouseClick(items->viewport(), Qt::LeftButton, {}, items->visualRect(byName).center());
        else
            QTest::keyClick(items, Qt::Key_Return);
        // The sort follows the box's activation through the event loop, hence QTRY_COMPARE.
        QTRY_COMPARE(list.Cell(0, 3), std::string("Apex Legends"));
        QCOMPARE(box->currentIndex(), 2);
        QCOMPARE(list.ColumnTexts(3), (std::vector<std::string>{"Apex Legends", "Battlefield 1", "Crysis"}));
    }

    void enterInTheSearchBoxSelectsTheMatchingRowsFirst()
    {
        Window window;
        GameList& list = window.platform.List();
        for (const char* name : {"Crysis", "Battlefield 1", "Apex Legends", "Battlefield V"})
            list.SetCell(list.InsertRow(name), 3, name);
        window.Open();
        auto* box = FindControl<QLineEdit>(window.platform.MainWindow(), mainwindow::kSearchBox);
        box->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClicks(box, QStringLiteral("battle"));
        QTest::keyClick(box, Qt::Key_Return);
        // "battle" matches both Battlefield rows. They move to the top and are the only rows
        // selected.
        QCOMPARE(list.SelectedRows(), (std::vector<int>{0, 1}));
        QCOMPARE(list.Cell(0, 3).substr(0, 11), std::string("Battlefield"));
        QCOMPARE(list.Cell(1, 3).substr(0, 11), std::string("Battlefield"));
        // Column 25 ends as "1" for the two matches and "999" for the other rows.
        QCOMPARE(list.ColumnTexts(25), (std::vector<std::string>{"1", "1", "999", "999"}));
    }

    void theAboutButtonOpensTheMakersHomePage()
    {
        Window window;
        window.Open();
        GuiDriver driver;
        QTest::mouseClick(&window.Control(mainwindow::kAboutButton), Qt::LeftButton);
        // With a working opener, the about button opens the maker's page directly, and no address
        // box appears.
        QCOMPARE(window.opened, QStringList{QStringLiteral("https://maker.example/")});
        QVERIFY(driver.AddressMessages().empty());
    }

    void aPageTheOpenerCannotOpenIsShownForCopying_data()
    {
        QTest::addColumn<bool>("about");
        QTest::addColumn<QString>("page");
        QTest::newRow("about") << true << QStringLiteral("https://maker.example/");
        QTest::newRow("store page") << false << QStringLiteral("https://store.example/usa/zh-tw/store/game/1");
    }

    void aPageTheOpenerCannotOpenIsShownForCopying()
    {
        QFETCH(bool, about);
        QFETCH(QString, page);
        Window window;
        // With a failing opener, the address is shown in a box for copying instead.
        window.openerWorks = false;
        FillRows(window.platform.List(), 3);
        window.Open();
        window.platform.List().SelectRow(1);
        GuiDriver driver;
        // The clipboard is cleared first, so copied proves that the box's copy button put the page
        // on it.
        QGuiApplication::clipboard()->clear();
        if (about) {
            QTest::mouseClick(&window.Control(mainwindow::kAboutButton), Qt::LeftButton);
        } else {
            driver.QueueMenuChoice(ToQString(GBK("在网页中查看")));
            window.RightClickList();
        }
        QCOMPARE(window.opened, QStringList{page});
        QCOMPARE(static_cast<int>(driver.AddressMessages().size()), 1);
        const SeenAddressMessage& message = driver.AddressMessages().front();
        QCOMPARE(message.title, QStringLiteral("提示"));
        QCOMPARE(message.text, ToQString(MainWindowHandlers::PageNotOpenedText()));
        QCOMPARE(message.address, page);
        QVERIFY(message.addressReadOnly);
        QCOMPARE(message.copied, page);
        // The address box is not a QMessageBox, so the plain message list stays empty.
        QVERIFY(driver.Messages().empty());
    }

    void theListTakesWhatTheWindowGainsAndThePanelsKeepTheirArrangement_data()
    {
        QTest::addColumn<QSize>("size");
        // The sizes are screen sizes less a 40-pixel panel. A size of 1 by 1 is raised to the
        // window's minimum size.
        QTest::newRow("maximised on 1920 x 1080") << QSize(1920, 1080 - 40);
        QTest::newRow("1280 x 720") << QSize(1280, 720 - 40);
        QTest::newRow("the minimum") << QSize(1, 1);
    }

    void theListTakesWhatTheWindowGainsAndThePanelsKeepTheirArrangement()
    {
        QFETCH(QSize, size);
        Window window;
        FormWindow& main = window.platform.MainWindow();
        const auto geometryOf = [&](const std::string& name) { return window.Control(name).geometry(); };
        const QSize before = main.size();
        const QRect list = geometryOf(mainwindow::kGameList);
        std::vector<std::pair<std::string, QRect>> panels;
        for (const std::string* name : {&mainwindow::kSortGroup, &mainwindow::kRankingGroup, &mainwindow::kRateGroup,
                 &mainwindow::kUpdateRatesButton, &mainwindow::kLanguageGroup, &mainwindow::kStatusLabel})
            panels.emplace_back(*name, geometryOf(*name));
        window.Open();
        main.resize(FormWindow::ClientSize(size.width(), size.height()));
        // grown is taken from the window's actual size after resize, so it is also correct when
        // the minimum size clamped the request. It is negative where the window shrank.
        const QSize grown = main.size() - before;
        // The minimum fits a 1280 x 720 screen with a panel of 40 pixels.
        QVERIFY(main.minimumSize().width() <= FormWindow::ClientSize(1280, 720).width());
        QVERIFY(main.minimumSize().height() <= FormWindow::ClientSize(1280, 720 - 40).height());
        // The list keeps its top-left corner and takes the whole change in width and height.
        QCOMPARE(geometryOf(mainwindow::kGameList), list.adjusted(0, 0, grown.width(), grown.height()));
        for (const auto& [name, design] : panels) {
            const QRect now = geometryOf(name);
            // Each panel keeps its x and its height and moves down by exactly the height the
            // window gained, so the panels keep their arrangement below the list.
            QCOMPARE(now.topLeft(), design.topLeft() + QPoint(0, grown.height()));
            QCOMPARE(now.height(), design.height());
            // Every panel stays inside the window, clear of the list.
            QVERIFY(main.rect().contains(now));
            QVERIFY(!now.intersects(geometryOf(mainwindow::kGameList)));
        }
        // No group box overlaps another or the status line (the rate button
        // sits on the rate group's edge by design).
        const std::string* boxes[] = {&mainwindow::kSortGroup, &mainwindow::kRankingGroup, &mainwindow::kRateGroup,
            &mainwindow::kLanguageGroup, &mainwindow::kStatusLabel};
        for (std::size_t a = 0; a < std::size(boxes); ++a)
            for (std::size_t b = a + 1; b < std::size(boxes); ++b)
                QVERIFY2(!geometryOf(*boxes[a]).intersects(geometryOf(*boxes[b])),
                    (AnsiToUtf8(*boxes[a]) + " / " + AnsiToUtf8(*boxes[b])).c_str());
        const QRect price = geometryOf(mainwindow::kPriceLabel);
        // The price label's right edge stays 9 pixels short of the ranking group's width at every
        // window size.
        QCOMPARE(price.right(), geometryOf(mainwindow::kRankingGroup).width() - 9);
    }

    void theWindowAndTheChooserRememberTheirStateBetweenRuns()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString file = folder.filePath(QStringLiteral("window.ini"));
        {
            Window window(file);
            window.Open();
            // The geometry, the column width and the chooser's answer are all changed from their
            // defaults, so the second window can only show them if they were stored.
            window.platform.MainWindow().setGeometry(QRect(120, 90, 1500, 900));
            window.platform.List().View().setColumnWidth(3, 333);
            GuiDriver driver;
            driver.SetChooserScript({QStringLiteral("加拿大"), ChooserEnding::English});
            std::string language;
            std::string region;
            RegionLanguageChooser chooser(language, region);
            // RunChooser returns only after the driver has picked 加拿大 and pressed the English
            // button.
            window.platform.Interfaces().chooser.RunChooser(chooser);
            QCOMPARE(ToQString(region), QStringLiteral("加拿大"));
            // SaveWindowState writes to the file before this window is destroyed at the end of the
            // block.
            window.platform.SaveWindowState();
        }
        Window again(file);
        GuiDriver driver;
        driver.SetChooserScript({QString(), ChooserEnding::CloseBox});
        QString preselected;
        bool englishIsDefault = false;
        driver.SetChooserObserver([&](QWidget& chooser) {
            preselected = FindControl<QComboBox>(chooser, chooser::kRegionBox)->currentText();
            englishIsDefault = FindControl<QPushButton>(chooser, chooser::kEnglishButton)->isDefault();
        });
        std::string language;
        std::string region;
        RegionLanguageChooser chooser(language, region);
        // Closing the chooser with its close box still leaves the remembered region in region.
        again.platform.Interfaces().chooser.RunChooser(chooser);
        QCOMPARE(preselected, QStringLiteral("加拿大"));
        QVERIFY(englishIsDefault);
        QCOMPARE(ToQString(region), QStringLiteral("加拿大"));
        again.Open();
        QCOMPARE(again.platform.MainWindow().size(), QSize(1500, 900));
        QCOMPARE(again.platform.List().View().columnWidth(3), 333);
        // Column 6 was never resized, so it keeps its layout width; only the changed width is
        // restored.
        QCOMPARE(again.platform.List().View().columnWidth(6), MainWindowLayout().listColumns[6].width);
    }

    void withoutSettingsNothingIsRemembered()
    {
        Window window;
        GuiDriver driver;
        driver.SetChooserScript({QString(), ChooserEnding::CloseBox});
        QString preselected;
        driver.SetChooserObserver([&](QWidget& chooser) {
            preselected = FindControl<QComboBox>(chooser, chooser::kRegionBox)->currentText();
        });
        std::string language;
        std::string region;
        RegionLanguageChooser chooser(language, region);
        window.platform.Interfaces().chooser.RunChooser(chooser);
        // With no settings file, the chooser preselects its default region.
        QCOMPARE(preselected, QStringLiteral("台湾"));
    }

    void aHeaderClickSortsByItsColumnAndAgainDescending_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("ascending");  // the names in order
        // zhàn, zhí, zhì, zhì, then Latin: ICU's Chinese order.
        QTest::newRow("name, by full pinyin")
            << 3
            << QStringList{QStringLiteral("战地风云"), QStringLiteral("植物大战僵尸"), QStringLiteral("质量效应2"),
                   QStringLiteral("質量效應"), QStringLiteral("Apex")};
        QTest::newRow("date, undated last")
            << 5
            << QStringList{QStringLiteral("质量效应2"), QStringLiteral("Apex"), QStringLiteral("战地风云"),
                   QStringLiteral("質量效應"), QStringLiteral("植物大战僵尸")};
    }

    void aHeaderClickSortsByItsColumnAndAgainDescending()
    {
        QFETCH(int, column);
        QFETCH(QStringList, ascending);
        Window window;
        QtGameList& list = window.platform.List();
        // Insertion order matches neither expected order, so each sort must really move rows. The
        // first row has no date.
        const std::pair<const char*, const char*> rows[] = {
            {"植物大战僵尸", ""},
            {"質量效應", "2021-05-14"},
            {"战地风云", "2018-11-20"},
            {"Apex", "2016-10-28"},
            {"质量效应2", "2010-01-26"},
        };
        for (const auto& [name, date] : rows) {
            const int row = list.InsertRow(name);
            // Names are stored through Utf8ToAnsi and read back with ToQString, so the sort works
            // on the list's own encoding.
            list.SetCell(row, 3, Utf8ToAnsi(name));
            list.SetCell(row, 5, date);
        }
        window.Open();
        // UpdateView brings the inserted rows into the view before its header is clicked.
        list.UpdateView();
        QHeaderView* header = list.View().horizontalHeader();
        const auto names = [&] {
            QStringList shown;
            for (const std::string& name : list.ColumnTexts(3))
                shown << ToQString(name);
            return shown;
        };
        const auto click = [&] { GuiDriver::ClickHeader(list.View(), column); };
        click();
        QCOMPARE(names(), ascending);
        QCOMPARE(header->sortIndicatorSection(), column);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        click();
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        // A worked example for the date column. Ascending is 2010, 2016, 2018, 2021, undated.
        // Reversed, it becomes undated, 2021, 2018, 2016, 2010. Rotating by one then moves the
        // undated row back to the end.
        if (column == 5)  // the undated row stays last
            std::rotate(descending.begin(), descending.begin() + 1, descending.end());
        QCOMPARE(names(), descending);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        // Another order takes the indicator away.
        SortByDiscount(list);
        // A section of -1 means no header shows a sort indicator.
        QCOMPARE(header->sortIndicatorSection(), -1);
    }

    void selectedRowsAreWhiteOnOrangeInEveryColumnWithOrWithoutFocus_data()
    {
        QTest::addColumn<bool>("listHasFocus");
        QTest::newRow("list focused") << true;
        QTest::newRow("search box focused") << false;
    }

    void selectedRowsAreWhiteOnOrangeInEveryColumnWithOrWithoutFocus()
    {
        QFETCH(bool, listHasFocus);
        Window window;
        QtGameList& list = window.platform.List();
        FillRows(list, 8);
        window.Open();
        GameListView& view = list.View();
        list.SelectRow(1);
        list.SelectRow(3);
        // The user's ctrl-click on row 3 deselects it and makes it the current row.
        list.UpdateView();
        // The click lands at the right end of column 3, away from any text, on row 3, which was
        // selected just before.
        QTest::mouseClick(
            view.viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(ColumnRightEnd(view, 3), RowMiddle(view, 3)));
        QCOMPARE(list.SelectedRows(), std::vector<int>{1});
        QCOMPARE(view.currentIndex().row(), 3);
        if (listHasFocus)
            view.setFocus();
        else
            window.Control(mainwindow::kSearchBox).setFocus();
        QTRY_COMPARE(view.hasFocus(), listHasFocus);

        const QImage image = GuiDriver::Shot(*view.viewport());
        // QRgb carries alpha in its top byte; the mask keeps only red, green and blue so that
        // Pixel's results compare equal.
        const QRgb orange = QColor(235, 106, 56).rgb() & 0xFFFFFF;
        const QRgb white = 0xFFFFFF;
        for (const int column : {1, 3, 6, 12, 23}) {
            // Columns that do not end within the grabbed viewport are skipped, since their
            // right-end pixel is not in the image.
            if (view.columnViewportPosition(column) + view.columnWidth(column) > image.width())
                continue;
            const int x = ColumnRightEnd(view, column);
            QCOMPARE(Pixel(image, x, RowMiddle(view, 1)), orange);
            for (const int row : {0, 2, 3})
                QCOMPARE(Pixel(image, x, RowMiddle(view, row)), white);
            // No focus rectangle on the current row, at its edges.
            QCOMPARE(Pixel(image, x, view.rowViewportPosition(3)), white);
            QCOMPARE(Pixel(image, x, view.rowViewportPosition(3) + view.rowHeight(3) - 1), white);
        }
        // Text: white in the selected row, dark in the others.
        const auto textPixels = [&](int row, auto test) {
            // textPixels counts the pixels in column 3 of the given row that pass the test, across
            // the full row height.
            int count = 0;
            for (int x = view.columnViewportPosition(3); x < ColumnRightEnd(view, 3); ++x)
                for (int y = view.rowViewportPosition(row); y < view.rowViewportPosition(row) + view.rowHeight(row);
                     ++y)
                    count += test(QColor(image.pixel(x, y)));
            return count;
        };
        // More than 20 near-white pixels in selected row 1 show white text. Row 2 must have more
        // than 20 dark text pixels and no orange at all.
        QVERIFY(textPixels(1, [](const QColor& c) { return c.red() > 250 && c.green() > 250 && c.blue() > 250; }) > 20);
        QVERIFY(textPixels(2, [](const QColor& c) { return c.lightness() < 80; }) > 20);
        QCOMPARE(textPixels(2, [&](const QColor& c) { return (c.rgb() & 0xFFFFFF) == orange; }), 0);
    }

    void chineseTextIsDrawnWithTheCjkFont()
    {
        // The application's font is restored right away, so the rest of the tests run with the
        // font they started with.
        const QFont before = QApplication::font();
        ApplyDesktopAppearance(*qApp);
        const QFont font = QApplication::font();
        QApplication::setFont(before);
        // The check depends on a font installed on the machine; without it the test is skipped,
        // not failed.
        if (!QFontDatabase::families().contains(QStringLiteral("WenQuanYi Micro Hei")))
            QSKIP("WenQuanYi Micro Hei is not installed (scripts/setup.sh installs it)");
        QCOMPARE(QFontInfo(font).family(), QStringLiteral("WenQuanYi Micro Hei"));
        const QFontMetrics metrics(font);
        // Every character here must be in the font itself, so that none is drawn from a fallback
        // font.
        for (const QChar c : QStringLiteral("选择游戏名称显示语言及数据区域戰地風雲"))
            QVERIFY(metrics.inFont(c));
    }

    void rowsHaveOneHeight()
    {
        Window window;
        FillRows(window.platform.List(), 3);
        // A cell with a line break would make the row taller if heights followed the content. The
        // fixed resize mode keeps it at kRowHeight.
        window.platform.List().SetCell(1, 3, "A name\nover two lines");
        window.platform.List().UpdateView();
        GameListView& view = window.platform.List().View();
        QCOMPARE(view.rowHeight(0), GameListView::kRowHeight);
        QCOMPARE(view.rowHeight(1), GameListView::kRowHeight);
        QCOMPARE(view.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    }
};

// QTEST_MAIN creates the application that the windows need, then runs every slot once per row of
// its _data function.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
