#pragma once
// The price history window of one game: the latest price of every region in
// yuan as bars, cheapest first, regions without a price or a rate named as
// such; the yuan price over time as one step line per region, with its
// lowest price ever and of the last 90 days marked and a legend whose
// entries show or hide their region; and the table of the lows.

#include <QWidget>

#include "platform/PriceHistoryView.h"

class QChart;
class QLabel;
class QTableWidget;

namespace pricorne {

class PriceHistoryWindow : public QWidget {
    Q_OBJECT
public:
    explicit PriceHistoryWindow(const PriceHistoryView& view, QWidget* parent = nullptr);

    QChart* LatestChart() const { return latest_; }
    QChart* TimelineChart() const { return timeline_; }
    QTableWidget* LowsTable() const { return lows_; }

private:
    QChart* BuildLatestChart(const PriceHistoryView& view);
    QChart* BuildTimelineChart(const PriceHistoryView& view);
    QTableWidget* BuildLowsTable(const PriceHistoryView& view);

    QChart* latest_ = nullptr;
    QChart* timeline_ = nullptr;
    QTableWidget* lows_ = nullptr;
};

}  // namespace pricorne
