// The window "关注列表" in Qt: its table shows the rows it is given under the
// model tester, keeps the selected game selected when the rows change, and
// its buttons name the selected game; without a selection they do nothing.

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "platform/qt/QtGuiThread.h"
#include "platform/qt/QtText.h"
#include "platform/qt/QtWatchlistWindow.h"

using namespace pricorne;

namespace {

// Records every button press as "button:offer id".
struct RecordedEvents : WatchlistWindowEvents {
    // Each press appends one entry, so a test can check both the order of presses and that a press
    // without a selection adds nothing.
    std::vector<std::string> pressed;
    void OnRemoveWatched(const std::string& id) override { pressed.push_back("remove:" + id); }
    void OnChangeTarget(const std::string& id) override { pressed.push_back("target:" + id); }
    void OnShowInList(const std::string& id) override { pressed.push_back("show:" + id); }
};

// Only the id, the name suffix and the target vary; every other cell is the same in each row,
// which the expected cells of row B below rely on.
WatchlistRow Row(const std::string& id, const std::string& name, const std::string& target)
{
    WatchlistRow row;
    row.offerId = id;
    row.name = GBK("游戏 ") + name;
    row.target = target;
    row.cheapestRegion = GBK("美元区");
    row.cheapestYuan = "12.5";
    row.allTimeLow = GBK("美元区 11");
    row.lastChecked = "2026-12-13T06:00:00Z";
    return row;
}

}  // namespace

class WatchlistWindowTest : public QObject {
    Q_OBJECT

private slots:
    void showsTheRowsAndNamesTheSelectedGameToEachButton()
    {
        QtGuiThread gui;
        QWidget parent;
        QtWatchlistWindow window(gui, &parent);
        RecordedEvents events;
        // A window not yet shown stays hidden when rows are set on it.
        QVERIFY(!window.IsShown());
        window.SetRows({Row("A", "a", "10")});
        QVERIFY(!window.IsShown());

        // Show brings its own rows, so the table ends up with two rows, not the one set while
        // hidden.
        window.Show({Row("A", "a", "10"), Row("B", "b", "20.5")}, events);
        QVERIFY(window.IsShown());
        QCOMPARE(window.Dialog()->windowTitle(), QStringLiteral("关注列表"));
        auto* table = window.Dialog()->findChild<QTableWidget*>(QtWatchlistWindow::kTableName);
        QVERIFY(table);
        // The tester checks the model's consistency on every later change, including the SetRows
        // further down, and reports any break as a QtTest failure.
        QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->columnCount(), 6);
        QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("当时价格"));
        // Row B's cells in column order are: name, target, cheapest region, cheapest yuan,
        // all-time low and last checked time.
        const QStringList expected{QStringLiteral("游戏 b"), QStringLiteral("20.5"), QStringLiteral("美元区"),
            QStringLiteral("12.5"), QStringLiteral("美元区 11"), QStringLiteral("2026-12-13T06:00:00Z")};
        for (int column = 0; column < 6; ++column)
            QCOMPARE(table->item(1, column)->text(), expected[column]);

        std::vector<QPushButton*> buttons;
        // The names come in the order remove, change target, show in list; the click loop below
        // and the expected events depend on that order.
        for (const char* name : QtWatchlistWindow::kButtonNames) {
            buttons.push_back(window.Dialog()->findChild<QPushButton*>(name));
            QVERIFY(buttons.back());
        }
        QCOMPARE(buttons[1]->text(), QStringLiteral("修改目标价格..."));
        // With no row selected, the remove button reports nothing at all.
        buttons[0]->click();
        QVERIFY(events.pressed.empty());  // nothing selected

        // Selecting row 1 picks offer B, and every button then reports B's id, once each, in
        // button order.
        table->selectRow(1);
        for (QPushButton* button : buttons)
            button->click();
        QCOMPARE(events.pressed, (std::vector<std::string>{"remove:B", "target:B", "show:B"}));

        // New rows keep the selected game selected, wherever it stands now.
        window.SetRows({Row("0", "first", "1"), Row("A", "a", "10"), Row("B", "b", "30")});
        // B moved from row 1 to row 2, where its new target of 30 shows. The show button still
        // names B, so the selection followed the offer id and not the row index.
        QCOMPARE(table->rowCount(), 3);
        QCOMPARE(table->item(2, 1)->text(), QStringLiteral("30"));
        buttons[2]->click();
        QCOMPARE(events.pressed.back(), std::string("show:B"));
    }
};

// QTEST_MAIN supplies main and creates the application object that the widgets need.
QTEST_MAIN(WatchlistWindowTest)
#include "WatchlistWindowTest.moc"
