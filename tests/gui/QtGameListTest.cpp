// The Qt platform keeps the contract of the headless one: operations from a
// worker are applied on the GUI thread before they return; the list's
// selection, current row and row-focus event follow the program and the
// user alike; rows appended in a batch reach the view as one insertion; a
// sort carries cells, selection and the current row with their rows; the
// model keeps Qt's rules for item models all the while.

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

#include "GuiDriver.h"
#include "GuiTestSupport.h"
#include "app/WindowLayouts.h"
#include "listtools/GameListSearch.h"
#include "listtools/GameListSorts.h"
#include "platform/ControlNames.h"
#include "platform/qt/QtPlatform.h"

using namespace pricorne;
using namespace pricorne::guitest;

namespace {

// Drives the Qt game list and main window through the platform's interfaces, from a worker thread
// and from the GUI thread, and checks what the widgets then show. ListWindow builds a QtPlatform,
// fills and shows its list, and counts row-focus events through its events member; PaintCounter
// counts viewport repaints. Rows the list holds reach the view's model only when the list updates
// the view or runs an operation on it, so tests call UpdateView, or use QTRY_COMPARE, before they
// read the view. kBoundMs bounds every wait, both the worker wait in OnWorker and the repaint
// polling.
constexpr int kBoundMs = 10'000;

// A shown main window wired to events that count the row-focus events.
struct ListWindow {
    // The URL handler only returns true. The rows are filled and pushed to the view before the
    // window opens, and whether the window got exposed is stored for the tests that need it.
    explicit ListWindow(int rows) : platform(MainWindowLayout(), ChooserLayout(), [](const QUrl&) { return true; })
    {
        FillRows(platform.List(), rows);
        // The rows on the screen, as they are once the user sees the list.
        platform.List().UpdateView();
        platform.OpenMainWindow(events);
        exposed = QTest::qWaitForWindowExposed(&platform.MainWindow());
    }

    // Gives a point 10 pixels into column 3, at the row's vertical middle, in viewport
    // coordinates.
    QPoint RowPoint(int row)
    {
        GameListView& view = platform.List().View();
        return {view.columnViewportPosition(3) + 10, view.rowViewportPosition(row) + view.rowHeight(row) / 2};
    }

    void Click(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(platform.List().View().viewport(), Qt::LeftButton, modifiers, RowPoint(row));
    }

    // Rows the view's own selection model holds, ascending.
    std::vector<int> ViewSelectedRows()
    {
        platform.List().UpdateView();
        std::vector<int> rows;
        for (const QModelIndex& index : platform.List().View().selectionModel()->selectedRows())
            rows.push_back(index.row());
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // Runs `work` on a worker while the GUI thread goes on with its events.
    void OnWorker(const std::function<void()>& work)
    {
        std::atomic<bool> done{false};
        std::thread worker([&] {
            work();
            done = true;
        });
        const bool finished = GuiDriver::WaitFor([&] { return done.load(); }, kBoundMs);
        worker.join();
        QVERIFY(finished);
    }

    // Members are built in declaration order, so events exists before the platform that is given
    // it and is destroyed after that platform.
    CountingEvents events;
    QtPlatform platform;
    bool exposed = false;
};

// Counts the paint events a widget gets.
struct PaintCounter : QObject {
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    // Returning false lets every event go on to the widget; the bool comparison adds 1 only for
    // paint events.
    bool eventFilter(QObject*, QEvent* event) override
    {
        count += event->type() == QEvent::Paint;
        return false;
    }
    int count = 0;
};

}  // namespace

class QtGameListTest : public QObject {
    Q_OBJECT

private slots:
    // Each InsertRow, SetCell and read made on the worker must already show its effect when the
    // call returns, so Cell reads back the name it just set.
    void aWorkersOperationsAreAppliedWhenTheyReturn()
    {
        ListWindow window(0);
        GameList& list = window.platform.Interfaces().list;
        Form& form = window.platform.Interfaces().mainWindow;
        std::vector<std::string> readBack;
        int rowsSeen = -1;
        window.OnWorker([&] {
            QVERIFY(!window.platform.Gui().IsGuiThread());
            for (int n = 0; n < 3; ++n) {
                const int row = list.InsertRow("ID-" + std::to_string(n));
                list.SetCell(row, 3, GBK("名称") + std::to_string(n));
                readBack.push_back(list.Cell(row, 3));
            }
            rowsSeen = list.RowCount();
            form.SetText(kWindow, GBK("当前正在加载数据...请稍候!"));
            form.SetText(mainwindow::kPriceLabel, "13.48");
            readBack.push_back(form.Text(kWindow));
            readBack.push_back(form.Text(mainwindow::kPriceLabel));
        });
        QCOMPARE(rowsSeen, 3);
        QCOMPARE(readBack, (std::vector<std::string>{
                               GBK("名称0"), GBK("名称1"), GBK("名称2"), GBK("当前正在加载数据...请稍候!"), "13.48"}));
        // The widgets may update later, so these checks poll with QTRY_COMPARE.
        QTRY_COMPARE(window.platform.MainWindow().windowTitle(), QStringLiteral("当前正在加载数据...请稍候!"));
        QTRY_COMPARE(window.platform.List().View().model()->rowCount(), 3);
        // A row of -1 or a column equal to kColumnCount yields an empty string.
        QCOMPARE(list.Cell(-1, 3), std::string());
        QCOMPARE(list.Cell(0, GameList::kColumnCount), std::string());
        // The search for "id-1" finds the row stored as "ID-1", so matching on column 0 ignores
        // case.
        QCOMPARE(list.FindRowByColumn0("id-1"), 1);
    }

    void rowsAppendedInBatchesReachTheViewInAtMostOneInsertionPerBatch()
    {
        ListWindow window(0);
        QSignalSpy inserted(window.platform.List().View().model(), &QAbstractItemModel::rowsInserted);
        GameList& list = window.platform.Interfaces().list;
        GuiThread& gui = window.platform.Gui();
        // The batches add up to 801 rows; each batch runs in a single Invoke on the GUI thread.
        const std::vector<int> batches{500, 300, 1};
        window.OnWorker([&] {
            for (const int batch : batches)
                gui.Invoke([&] {
                    for (int n = 0; n < batch; ++n)
                        list.SetCell(list.InsertRow("B" + std::to_string(batch) + "-" + std::to_string(n)), 3, "x");
                });
        });
        QTRY_COMPARE(window.platform.List().View().model()->rowCount(), 801);
        QVERIFY(inserted.count() >= 1);
        // The count may fall below the number of batches, because batches can merge, but it must
        // never exceed it.
        QVERIFY(inserted.count() <= static_cast<int>(batches.size()));
        // The insertions follow one another and cover every row once.
        int next = 0;
        // rowsInserted carries (parent, first, last); each insertion must start at the row after
        // the previous last. With a single merged insertion, first is 0 and last is 800.
        for (const QList<QVariant>& insertion : inserted) {
            QCOMPARE(insertion.at(1).toInt(), next);
            next = insertion.at(2).toInt() + 1;
        }
        QCOMPARE(next, 801);
    }

    void anOperationOnTheViewTakesTheAppendedRowsAtOnce()
    {
        ListWindow window(0);
        QtGameList& list = window.platform.List();
        FillRows(list, 30);
        // FillRows only appends to the list, so the view's model still holds no rows here.
        QCOMPARE(list.View().model()->rowCount(), 0);
        // MakeRowVisible acts on the view, so all 30 appended rows reach the model first.
        list.MakeRowVisible(29);
        QCOMPARE(list.View().model()->rowCount(), 30);
    }

    void theWindowShowsEachBatchsCaptionAndRowsWhileTheLoadGoesOn()
    {
        ListWindow window(0);
        QVERIFY(window.exposed);
        GameList& list = window.platform.Interfaces().list;
        Form& form = window.platform.Interfaces().mainWindow;
        GuiThread& gui = window.platform.Gui();
        PaintCounter paints(*window.platform.List().View().viewport());
        std::vector<QString> titles;
        std::vector<bool> repainted;
        window.OnWorker([&] {
            for (int batch = 1; batch <= 3; ++batch) {
                int paintsBefore = 0;
                // paintsBefore is read in the same Invoke as the inserts, so repaints from earlier
                // batches are not counted for this one.
                gui.Invoke([&] {
                    paintsBefore = paints.count;
                    for (int n = 0; n < 40; ++n) {
                        form.SetText(kWindow, "loading " + std::to_string(batch) + "-" + std::to_string(n));
                        list.InsertRow(std::to_string(batch) + "-" + std::to_string(n));
                    }
                });
                // Only the last of the 40 captions set in a batch, "loading k-39", must be showing
                // once that batch ends.
                gui.Invoke([&] { titles.push_back(window.platform.MainWindow().windowTitle()); });
                // The list is drawn again before the next batch comes, as
                // it is while the parser reads the next offers.
                bool drawn = false;
                // Polls at most kBoundMs times with a 1 ms sleep each time, so the wait for a
                // repaint lasts at least ten seconds before it gives up.
                for (int look = 0; look < kBoundMs && !drawn; ++look) {
                    gui.Invoke([&] { drawn = paints.count > paintsBefore; });
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                repainted.push_back(drawn);
            }
        });
        QCOMPARE(titles, (std::vector<QString>{QStringLiteral("loading 1-39"), QStringLiteral("loading 2-39"),
                             QStringLiteral("loading 3-39")}));
        QCOMPARE(repainted, (std::vector<bool>{true, true, true}));
        // The three batches of 40 make 120 rows.
        QCOMPARE(window.platform.List().View().model()->rowCount(), 120);
    }

    void makingARowCurrentKeepsOtherSelectedRowsAndRunsTheFocusHandler()
    {
        ListWindow window(8);
        QtGameList& list = window.platform.List();
        list.SelectRow(5);
        list.SetCurrentRow(0);
        // Making row 0 current raises one focus event and adds 0 to the selection, keeping 5: {0,
        // 5}.
        QCOMPARE(window.events.rowFocusEvents, 1);
        QCOMPARE(list.SelectedRows(), (std::vector<int>{0, 5}));
        QCOMPARE(list.CurrentRow(), 0);
        QCOMPARE(list.View().currentIndex().row(), 0);
        QCOMPARE(window.ViewSelectedRows(), (std::vector<int>{0, 5}));
        // With 8 rows, 8 is past the last row and -1 is no row; neither call raises a focus event.
        list.SetCurrentRow(8);
        list.SetCurrentRow(-1);
        QCOMPARE(window.events.rowFocusEvents, 1);
    }

    void theUsersClicksSelectRowsAndMoveTheFocus_data()
    {
        QTest::addColumn<QList<int>>("programSelected");
        QTest::addColumn<QList<int>>("clicks");  // row, or -row - 1 for a shift-click
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("focusEvents");
        QTest::newRow("one click") << QList<int>{} << QList<int>{4} << QList<int>{4} << 1;
        // The click at -7 is a shift-click on row 6, so rows 4 to 6 end up selected, with one
        // focus event for each click.
        QTest::newRow("click, shift-click") << QList<int>{} << QList<int>{4, -7} << QList<int>{4, 5, 6} << 2;
        // The program's rows 1 and 2 are set before the clicks; a plain click on row 3 leaves only
        // row 3 selected.
        QTest::newRow("click replaces the program's selection")
            << QList<int>{1, 2} << QList<int>{3} << QList<int>{3} << 1;
    }

    void theUsersClicksSelectRowsAndMoveTheFocus()
    {
        QFETCH(QList<int>, programSelected);
        QFETCH(QList<int>, clicks);
        QFETCH(QList<int>, selected);
        QFETCH(int, focusEvents);
        ListWindow window(10);
        QVERIFY(window.exposed);
        QtGameList& list = window.platform.List();
        // Left for the view to pick up: the click must act on it.
        for (int row : programSelected)
            list.SelectRow(row);
        for (int click : clicks)
            window.Click(click >= 0 ? click : -click - 1, click >= 0 ? Qt::NoModifier : Qt::ShiftModifier);
        QTRY_COMPARE(window.events.rowFocusEvents, focusEvents);
        const std::vector<int> expected(selected.begin(), selected.end());
        QCOMPARE(list.SelectedRows(), expected);
        QCOMPARE(window.ViewSelectedRows(), expected);
        // The current row is expected to be the lowest selected row: 4 after the shift-click, and
        // 3 when row 3 replaced rows 1 and 2.
        QCOMPARE(list.CurrentRow(), expected.front());
    }

    void aSortCarriesCellsSelectionAndTheCurrentRowWithTheirRows_data()
    {
        QTest::addColumn<bool>("descending");
        QTest::newRow("ascending") << false;
        QTest::newRow("descending") << true;
    }

    void aSortCarriesCellsSelectionAndTheCurrentRowWithTheirRows()
    {
        QFETCH(bool, descending);
        ListWindow window(5);
        QtGameList& list = window.platform.List();
        // Row 3 is clicked, which makes it current and selected, and row 0 is then added by the
        // program.
        window.Click(3);
        list.SelectRow(0);
        // The key at index i belongs to the row now at i: row 3 has key 0, so ascending it moves
        // to row 0, and descending to row 4.
        const std::vector<std::int64_t> keys{3, 1, 2, 0, 4};
        list.SortRowsByKey(keys, descending);
        // Row k now holds the offer whose key is k (ascending) or 4 - k.
        const auto rowOfKey = [descending](int key) { return descending ? 4 - key : key; };
        for (int key = 0; key < 5; ++key) {
            // Finds the row that held this key before the sort; the list's rows read "OFFER-n" in
            // column 0 in their former order.
            const int former = static_cast<int>(std::find(keys.begin(), keys.end(), key) - keys.begin());
            QCOMPARE(list.Cell(rowOfKey(key), 0), "OFFER-" + std::to_string(former));
        }
        // The selected former rows 0 and 3 have keys 3 and 0, so ascending they end up at {0, 3}
        // and descending at {1, 4}.
        std::vector<int> expected{rowOfKey(3), rowOfKey(0)};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(list.SelectedRows(), expected);
        QCOMPARE(window.ViewSelectedRows(), expected);
        // The current row was former row 3, whose key is 0, so it ends up at row 0 ascending and
        // row 4 descending.
        QCOMPARE(list.View().currentIndex().row(), rowOfKey(0));
    }

    void theModelKeepsQtsRulesThroughLoadsSortsSearchesAndQueries()
    {
        ListWindow window(0);
        QtGameList& list = window.platform.List();
        Form& form = window.platform.MainForm();
        // The tester checks every change the model makes through the load, sorts, search and price
        // cells below.
        QAbstractItemModelTester tester(list.View().model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A load: rows appended in batches by the catalogue worker.
        window.OnWorker([&] { FillRows(list, 400); });
        list.UpdateView();
        QCOMPARE(list.View().model()->rowCount(), 400);
        // Sorts: the sort box's orders and the header's.
        SortByName(list);
        SortByNameHeader(list, true);
        SortByDateHeader(list, false);
        SortByDiscount(list);
        // A search, which selects, marks and moves the matched rows.
        form.SetText(mainwindow::kSearchBox, "number 12");
        pricorne::OnSearchKey(window.platform.Gui(), form, list, kEnterKey);
        // rfind(..., 0) == 0 checks that the name in row 0's column 3 starts with the searched
        // text, so the matched row has been moved to the top.
        QCOMPARE(list.Cell(0, 3).rfind("Game number 12", 0), 0u);
        // A query's price cells.
        for (int row = 0; row < 30; ++row)
            for (int column = 6; column <= 23; ++column)
                list.SetCell(row, column, "59.99 (13.48)");
        list.UpdateView();
        QCOMPARE(
            list.View().model()->data(list.View().model()->index(0, 6)).toString(), QStringLiteral("59.99 (13.48)"));
    }

    void aWaitOnTheGuiThreadKeepsEventsFlowing()
    {
        ListWindow window(0);
        bool ran = false;
        // A zero-delay timer runs only if the event loop turns; Wait(30) must run it, so the wait
        // does not just sleep.
        QTimer::singleShot(0, [&] { ran = true; });
        window.platform.Gui().Wait(30);
        QVERIFY(ran);
    }

    void theWindowsEnabledStateIsItsOwn()
    {
        ListWindow window(2);
        Form& form = window.platform.MainForm();
        form.SetEnabled(kWindow, false);
        QVERIFY(!form.IsEnabled(kWindow));
        // The form keeps the search box's own enabled state, while the widget reports disabled
        // because its window is disabled.
        QVERIFY(form.IsEnabled(mainwindow::kSearchBox));
        QVERIFY(!window.platform.MainWindow().Control(mainwindow::kSearchBox)->isEnabled());
        QVERIFY(window.platform.List().IsEnabled());
        form.SetEnabled(kWindow, true);
        // The list's enabled state is separate from the window's: disabling the list leaves the
        // window enabled.
        window.platform.List().SetEnabled(false);
        QVERIFY(!window.platform.List().IsEnabled());
        QVERIFY(form.IsEnabled(kWindow));
    }
};

// QTEST_MAIN supplies main, and the moc include is needed for the Q_OBJECT class declared in this
// file.
QTEST_MAIN(QtGameListTest)
#include "QtGameListTest.moc"
