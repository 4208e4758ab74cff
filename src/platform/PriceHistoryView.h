#pragma once
// What the price history window shows for one game, worked out by the
// program and drawn by the platform: per region its latest price in yuan, its
// yuan price over time as steps, and its lows; and a table of the lows.
// Texts are program text (GBK); times are seconds since 1970-01-01 UTC.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pricorne {

struct YuanPoint {
    std::int64_t time = 0;
    double yuan = 0;

    bool operator==(const YuanPoint&) const = default;
};

struct RegionPriceHistory {
    std::string label;  // the region's short name
    std::optional<double> latestYuan;  // the latest price in yuan
    std::string latestText;  // its text as the cells show it, or why there is none
    // The yuan price as a step line: each amount holds from when it was
    // first seen until the next one was; the last until it was last seen.
    // A line too long to draw point by point is thinned to the lowest and
    // highest point of each short stretch of time.
    std::vector<YuanPoint> steps;
    std::optional<YuanPoint> lowEver;  // where the lowest amount ever stands on the line
    std::optional<YuanPoint> lowRecent;  // the same for the last 90 days

    bool operator==(const RegionPriceHistory&) const = default;
};

struct PriceHistoryView {
    std::string title;  // the window's title, naming the game
    std::vector<RegionPriceHistory> regions;  // every region, in table order
    std::vector<std::string> lowsHeader;  // the lows table's column titles
    std::vector<std::vector<std::string>> lows;  // one row per region that has entries
    std::string cheapest;  // the lowest yuan figure ever and where, or why there is none
};

}  // namespace pricorne
