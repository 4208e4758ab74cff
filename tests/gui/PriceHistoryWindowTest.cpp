// The price history window on the offscreen platform: bars cheapest first
// with regions that have no price or rate named, one step line per priced
// region with its lows marked, a legend that hides and shows a region, and
// the lows table.

#include <QAbstractItemModelTester>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTableWidget>
#include <QTest>

#include "platform/qt/PriceHistoryWindow.h"
#include "platform/qt/QtText.h"
#include "support/TextEncoding.h"

using namespace pricorne;

namespace {

// Builds one sample price history and checks what PriceHistoryWindow makes of it in its three
// parts: the latest-price bar chart, the timeline chart and the lows table. Priced and Unpriced
// build single regions, and SampleView mixes two of each out of price order so that the window's
// own ordering shows. Priced takes both lows from the last step, so it needs at least one step,
// and it writes the latest price as a truncated integer, 90 giving "90". Each test builds its own
// window from a fresh view, and only the timeline test shows it on screen.
RegionPriceHistory Priced(const char* label, double latest, std::vector<YuanPoint> steps)
{
    RegionPriceHistory region;
    region.label = Utf8ToAnsi(label);
    region.latestYuan = latest;
    region.latestText = std::to_string(static_cast<int>(latest));
    region.steps = std::move(steps);
    region.lowEver = region.steps.back();
    region.lowRecent = region.steps.back();
    return region;
}

// latestYuan keeps its default here; the reason put in latestText is what the bar label shows
// after the region's name.
RegionPriceHistory Unpriced(const char* label, const char* why)
{
    RegionPriceHistory region;
    region.label = Utf8ToAnsi(label);
    region.latestText = Utf8ToAnsi(why);
    return region;
}

PriceHistoryView SampleView()
{
    PriceHistoryView view;
    view.title = GBK("价格历史 - 游戏");
    // Taiwan has two steps at x 2000, a vertical drop from 120 to 90; the regions come out of
    // price order, and Hong Kong and Japan are unpriced for different reasons.
    view.regions = {Priced("台湾", 90, {{1000, 120}, {2000, 120}, {2000, 90}, {3000, 90}}), Unpriced("香港", "无价格"),
        Priced("韩国", 60, {{1000, 60}, {3000, 60}}), Unpriced("日本", "无汇率")};
    view.lowsHeader = {GBK("地区"), GBK("最低价")};
    // The lows rows are given in this order, and the table test expects them to stay in it.
    view.lows = {{GBK("台湾"), "90"}, {GBK("韩国"), "60"}};
    view.cheapest = GBK("历史最低人民币价格: 韩国 60");
    return view;
}

}  // namespace

class PriceHistoryWindowTest : public QObject {
    Q_OBJECT

private slots:
    void BarsAreCheapestFirstAndNameWhatIsMissing()
    {
        PriceHistoryWindow window(SampleView());
        QCOMPARE(window.windowTitle(), QStringLiteral("价格历史 - 游戏"));
        // The latest-price chart is expected to hold exactly one series, a horizontal bar series.
        const auto bars = window.LatestChart()->series();
        QCOMPARE(bars.size(), 1);
        auto* series = qobject_cast<QHorizontalBarSeries*>(bars[0]);
        QVERIFY(series);
        auto* axis = qobject_cast<QBarCategoryAxis*>(window.LatestChart()->axes(Qt::Vertical).at(0));
        QVERIFY(axis);
        // Drawn bottom up: the cheapest stands at the top, the last category.
        QCOMPARE(axis->categories(), (QStringList{QStringLiteral("日本  无汇率"), QStringLiteral("香港  无价格"),
                                         QStringLiteral("台湾  90"), QStringLiteral("韩国  60")}));
        // Bar values follow the category order: index 3 is Korea's 60, and the unpriced region at
        // index 0 gets a zero-length bar.
        QCOMPARE(series->barSets().at(0)->at(3), 60.0);
        QCOMPARE(series->barSets().at(0)->at(0), 0.0);
    }

    void StepLinesCarryTheLowsAndTheLegendTogglesARegion()
    {
        PriceHistoryWindow window(SampleView());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QList<QLineSeries*> lines;
        QList<QScatterSeries*> marks;
        // Splitting by series type keeps each list in the chart's own order, and the indexes below
        // rely on that order.
        for (QAbstractSeries* series : window.TimelineChart()->series()) {
            if (auto* scatter = qobject_cast<QScatterSeries*>(series))
                marks << scatter;
            else if (auto* line = qobject_cast<QLineSeries*>(series))
                lines << line;
        }
        QCOMPARE(lines.size(), 2);  // the two priced regions
        QCOMPARE(marks.size(), 4);  // a low ever and a recent low each
        QCOMPARE(lines[0]->name(), QStringLiteral("台湾"));
        QCOMPARE(lines[0]->count(), 4);
        // The x value is the step's x times 1000: {2000, 90} becomes (2 000 000, 90), the first
        // point after the drop.
        QCOMPARE(lines[0]->at(2), QPointF(2'000'000.0, 90.0));
        // The first mark is Taiwan's low, taken from its last step {3000, 90}.
        QCOMPARE(marks[0]->at(0), QPointF(3'000'000.0, 90.0));

        const auto legend = window.TimelineChart()->legend()->markers();
        QList<QLegendMarker*> shown;
        for (QLegendMarker* marker : legend)
            if (marker->isVisible())
                shown << marker;
        // The marks have legend markers too, but those are hidden, so only visible markers are
        // counted.
        QCOMPARE(shown.size(), 2);  // one entry per region, none for the marks
        // The first click hides Taiwan's line and both of its marks, but the marker itself stays
        // visible so it can be clicked again; Korea's line is left alone.
        emit shown[0]->clicked();
        QVERIFY(!lines[0]->isVisible());
        QVERIFY(!marks[0]->isVisible());
        QVERIFY(!marks[1]->isVisible());
        QVERIFY(shown[0]->isVisible());
        QVERIFY(lines[1]->isVisible());
        emit shown[0]->clicked();
        QVERIFY(lines[0]->isVisible());
        QVERIFY(marks[0]->isVisible());
    }

    void TheLowsTableHoldsEveryRow()
    {
        PriceHistoryWindow window(SampleView());
        QTableWidget* table = window.LowsTable();
        // The tester checks the table's model against Qt's item-model rules for as long as it
        // lives, and reports through QtTest.
        QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(table->rowCount(), 2);
        QCOMPARE(table->columnCount(), 2);
        QCOMPARE(table->horizontalHeaderItem(1)->text(), QStringLiteral("最低价"));
        // Row 1 is the second lows entry, Korea, which shows that rows keep the view's order.
        QCOMPARE(table->item(1, 0)->text(), QStringLiteral("韩国"));
        QCOMPARE(table->item(1, 1)->text(), QStringLiteral("60"));
    }
};

// QTEST_MAIN supplies main; because the class is declared in this .cpp, the moc output has to be
// included at the end.
QTEST_MAIN(PriceHistoryWindowTest)
#include "PriceHistoryWindowTest.moc"
