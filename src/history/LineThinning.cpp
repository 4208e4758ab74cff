/*
 * Reduces a time-ordered price line to a bounded number of points for drawing. It cuts the line's
 * time span into equal columns and keeps each column's lowest and highest point, plus the line's
 * first and last point, so dips and peaks survive the thinning.
 */
#include "history/LineThinning.h"

#include <algorithm>

namespace pricorne {

std::vector<YuanPoint> ThinLine(const std::vector<YuanPoint>& line, std::size_t maxPoints)
{
    // Below 4, maxPoints/2 - 1 would give zero columns and `columns - 1` in columnOf would wrap
    // around.
    maxPoints = std::max<std::size_t>(maxPoints, 4);
    if (line.size() <= maxPoints)
        return line;
    // Example: maxPoints 10 gives 4 columns of up to 2 points each, plus the first and last point:
    // at most 10 points.
    const std::size_t columns = maxPoints / 2 - 1;
    const double start = static_cast<double>(line.front().time);
    const double span = static_cast<double>(line.back().time) - start;
    const auto columnOf = [&](const YuanPoint& point) {
        // When every point shares one time, all of them fall into column 0.
        if (span <= 0)
            return std::size_t{0};
        const auto column = static_cast<std::size_t>((static_cast<double>(point.time) - start) / span * columns);
        // The last point's time maps to exactly `columns`, so the clamp puts it in the last
        // column.
        return std::min(column, columns - 1);
    };

    std::vector<YuanPoint> thinned;
    thinned.reserve(maxPoints);
    thinned.push_back(line.front());
    std::size_t first = 1;
    const std::size_t end = line.size() - 1;  // the last point is added at the end
    while (first < end) {
        const std::size_t column = columnOf(line[first]);
        std::size_t low = first, high = first, next = first;
        // Column numbers only grow with time, so each column's points form one run, which this
        // loop gathers.
        for (; next < end && columnOf(line[next]) == column; ++next) {
            if (line[next].yuan < line[low].yuan)
                low = next;
            if (line[next].yuan > line[high].yuan)
                high = next;
        }
        // Taking the smaller index first keeps time order. Strict comparisons keep the earliest of
        // equal values, and a run whose low and high are one point adds it once.
        thinned.push_back(line[std::min(low, high)]);
        if (low != high)
            thinned.push_back(line[std::max(low, high)]);
        first = next;
    }
    thinned.push_back(line.back());
    return thinned;
}

}  // namespace pricorne
