/*
 * Builds the price history window from a PriceHistoryView. The constructor calls the three
 * builders; each creates its widget, stores it in a member for the getters, and returns it to the
 * layout. The two charts sit side by side in a splitter, above the lows table and the cheapest
 * label. The view's times are seconds, and Milliseconds converts them to the x values the date
 * axis uses. The view is read only during construction and is not kept. WA_DeleteOnClose makes the
 * window free itself when it is closed.
 */
#include "platform/qt/PriceHistoryWindow.h"

#include "platform/qt/QtText.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <limits>

namespace pricorne {

namespace {

// QDateTimeAxis positions points in milliseconds since the epoch, so 90 seconds becomes 90000.0.
qreal Milliseconds(std::int64_t seconds) { return static_cast<qreal>(seconds) * 1000.0; }

QChartView* ViewOf(QChart* chart, const char* name)
{
    // The view takes ownership of the chart. The object name lets the chart be found by name.
    auto* view = new QChartView(chart);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(480, 360);
    return view;
}

// A marker series of one low, kept out of the legend.
QScatterSeries* LowMarker(
    QChart* chart, const std::optional<YuanPoint>& low, QScatterSeries::MarkerShape shape, const QColor& colour)
{
    // The series is added to the chart even when there is no low, and it then stays empty. This
    // way every region has both marker series to attach to the axes and to show or hide with its
    // line.
    auto* marker = new QScatterSeries;
    marker->setMarkerShape(shape);
    // Circles, used for the all-time low, are drawn larger (11) than rectangles (8), so a circle
    // behind a rectangle stays visible.
    marker->setMarkerSize(shape == QScatterSeries::MarkerShapeCircle ? 11 : 8);
    marker->setColor(colour);
    marker->setBorderColor(Qt::black);
    if (low)
        marker->append(Milliseconds(low->time), low->yuan);
    chart->addSeries(marker);
    return marker;
}

}  // namespace

// Qt::Window makes this a separate top-level window even when it has a parent.
PriceHistoryWindow::PriceHistoryWindow(const PriceHistoryView& view, QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName("priceHistoryWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ToQString(view.title));

    auto* charts = new QSplitter(Qt::Horizontal);
    charts->addWidget(ViewOf(BuildLatestChart(view), "latestChart"));
    charts->addWidget(ViewOf(BuildTimelineChart(view), "timelineChart"));
    // When the splitter grows, the timeline gets three parts of the extra width to the bar chart's
    // two. The initial widths are 480 and 800.
    charts->setStretchFactor(0, 2);
    charts->setStretchFactor(1, 3);
    charts->setSizes({480, 800});

    auto* cheapest = new QLabel(ToQString(view.cheapest));
    cheapest->setObjectName("cheapestLabel");

    auto* layout = new QVBoxLayout(this);
    // The charts take three parts of the height and the table two; the label keeps its natural
    // height.
    layout->addWidget(charts, 3);
    layout->addWidget(BuildLowsTable(view), 2);
    layout->addWidget(cheapest);
    resize(1280, 860);
}

QChart* PriceHistoryWindow::BuildLatestChart(const PriceHistoryView& view)
{
    // Priced regions cheapest first, then the others in table order.
    std::vector<const RegionPriceHistory*> order;
    for (const RegionPriceHistory& region : view.regions)
        order.push_back(&region);
    // A region without a price counts as infinity, so it sorts after every priced one. stable_sort
    // keeps table order among equal keys. For example, prices 50, none, 30 sort to 30, 50, none.
    std::stable_sort(order.begin(), order.end(), [](const RegionPriceHistory* a, const RegionPriceHistory* b) {
        const double inf = std::numeric_limits<double>::infinity();
        return a->latestYuan.value_or(inf) < b->latestYuan.value_or(inf);
    });
    // A horizontal chart draws its first category at the bottom.
    std::reverse(order.begin(), order.end());

    auto* bars = new QBarSet(QStringLiteral("人民币"));
    QStringList categories;
    for (const RegionPriceHistory* region : order) {
        // An unpriced region gets a zero-length bar; its label still shows its latestText.
        bars->append(region->latestYuan.value_or(0));
        categories << ToQString(region->label) + "  " + ToQString(region->latestText);
    }
    auto* series = new QHorizontalBarSeries;
    series->append(bars);

    latest_ = new QChart;
    latest_->setTitle(QStringLiteral("各区最新价格 (人民币)"));
    latest_->addSeries(series);
    auto* regions = new QBarCategoryAxis;
    regions->append(categories);
    regions->setTruncateLabels(false);  // the region and its price, never "..."
    latest_->addAxis(regions, Qt::AlignLeft);
    series->attachAxis(regions);
    auto* yuan = new QValueAxis;
    // Axis labels show whole numbers.
    yuan->setLabelFormat("%.0f");
    latest_->addAxis(yuan, Qt::AlignBottom);
    series->attachAxis(yuan);
    latest_->legend()->hide();
    return latest_;
}

QChart* PriceHistoryWindow::BuildTimelineChart(const PriceHistoryView& view)
{
    timeline_ = new QChart;
    timeline_->setTitle(QStringLiteral("人民币价格走势  (● 历史最低  ■ 90天最低)"));
    auto* time = new QDateTimeAxis;
    time->setFormat("yyyy-MM");
    time->setTruncateLabels(false);
    auto* yuan = new QValueAxis;
    yuan->setLabelFormat("%.0f");
    timeline_->addAxis(time, Qt::AlignBottom);
    timeline_->addAxis(yuan, Qt::AlignLeft);

    // first and last start at opposite extremes, so the first region with steps sets both. If no
    // region has steps, first stays above last and the time range is left as the axis sets it.
    qreal first = std::numeric_limits<qreal>::max(), last = std::numeric_limits<qreal>::lowest();
    qreal highest = 0;
    for (const RegionPriceHistory& region : view.regions) {
        if (region.steps.empty())
            continue;
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(region.steps.size()));
        for (const YuanPoint& step : region.steps) {
            points.append(QPointF(Milliseconds(step.time), step.yuan));
            highest = std::max(highest, step.yuan);
        }
        // The first and last steps are taken as the region's earliest and latest times, so steps
        // are expected in time order.
        first = std::min(first, points.front().x());
        last = std::max(last, points.back().x());
        auto* line = new QLineSeries;
        line->setName(ToQString(region.label));
        line->replace(points);
        timeline_->addSeries(line);
        // The chart gives the line its colour when it is added, so the colour is read only after
        // addSeries. Both lows use it, with the 90-day low lighter.
        const QColor colour = line->color();
        QScatterSeries* lowEver = LowMarker(timeline_, region.lowEver, QScatterSeries::MarkerShapeCircle, colour);
        QScatterSeries* lowRecent =
            LowMarker(timeline_, region.lowRecent, QScatterSeries::MarkerShapeRectangle, colour.lighter(150));
        for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(line), static_cast<QAbstractSeries*>(lowEver),
                 static_cast<QAbstractSeries*>(lowRecent)}) {
            series->attachAxis(time);
            series->attachAxis(yuan);
        }
        // Hiding the low markers' legend entries leaves one legend entry per region.
        for (QLegendMarker* marker : timeline_->legend()->markers(lowEver) + timeline_->legend()->markers(lowRecent))
            marker->setVisible(false);
        // Clicking a region's legend entry shows or hides its line and lows;
        // the entry stays, greyed while its region is hidden.
        for (QLegendMarker* marker : timeline_->legend()->markers(line)) {
            connect(marker, &QLegendMarker::clicked, this, [marker, line, lowEver, lowRecent] {
                // The line's own visibility is the region's shown or hidden state.
                const bool show = !line->isVisible();
                for (QAbstractSeries* series : {static_cast<QAbstractSeries*>(line),
                         static_cast<QAbstractSeries*>(lowEver), static_cast<QAbstractSeries*>(lowRecent)})
                    series->setVisible(show);
                // Hiding a series also hides its legend marker, so the marker is made visible
                // again here. Without this, the entry could not be clicked back.
                marker->setVisible(true);
                QBrush label = marker->labelBrush();
                QColor text = label.color();
                // Alpha 0.4 greys the label while the region is hidden; 1.0 restores it.
                text.setAlphaF(show ? 1.0 : 0.4);
                label.setColor(text);
                marker->setLabelBrush(label);
            });
        }
    }
    if (first <= last) {
        // Adds 2% of the span on each side, but at least 3'600'000 ms. For a span of 864'000'000
        // ms the margin is 17'280'000 ms. A single point (span 0) gets 3'600'000 ms on each side,
        // so the axis never has zero width.
        const qreal margin = std::max<qreal>((last - first) * 0.02, 3'600'000);
        time->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(first - margin), Qt::UTC),
            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(last + margin), Qt::UTC));
    }
    // Leaves 10% headroom above the highest price. With no prices, or only zero prices, the axis
    // runs from 0 to 1.
    yuan->setRange(0, highest > 0 ? highest * 1.1 : 1);
    timeline_->legend()->setAlignment(Qt::AlignRight);
    return timeline_;
}

QTableWidget* PriceHistoryWindow::BuildLowsTable(const PriceHistoryView& view)
{
    // One row per low and one column per header title. Cells that a shorter row lacks stay empty.
    lows_ = new QTableWidget(static_cast<int>(view.lows.size()), static_cast<int>(view.lowsHeader.size()));
    lows_->setObjectName("lowsTable");
    QStringList header;
    for (const std::string& title : view.lowsHeader)
        header << ToQString(title);
    lows_->setHorizontalHeaderLabels(header);
    for (std::size_t row = 0; row < view.lows.size(); ++row)
        for (std::size_t column = 0; column < view.lows[row].size(); ++column)
            lows_->setItem(static_cast<int>(row), static_cast<int>(column),
                new QTableWidgetItem(ToQString(view.lows[row][column])));
    // Read-only, with no row numbers, and the columns share the full width.
    lows_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lows_->verticalHeader()->hide();
    lows_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    return lows_;
}

}  // namespace pricorne
