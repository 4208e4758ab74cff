#pragma once
// Thins a long price line for drawing. A chart a few hundred pixels wide
// shows no more of five years of daily changes than of one point pair per
// pixel column, while every extra point costs time to lay out and stroke.

#include <cstddef>
#include <vector>

#include "platform/PriceHistoryView.h"

namespace pricorne {

// `line` when it has at most `maxPoints` points (at least 4); otherwise its
// time span cut into maxPoints/2 - 1 equal columns, each keeping its lowest
// and its highest point in time order, and the first and the last point of
// the whole line. Points are in time order, as are the results.
std::vector<YuanPoint> ThinLine(const std::vector<YuanPoint>& line, std::size_t maxPoints);

}  // namespace pricorne
