/*
 * Tests ThinLine, which cuts a price line down to at most a given number of points. A long line
 * must keep its first and last points, its lowest and highest yuan, its time order, and only
 * points taken from the input. A line already within the limit, including an empty one, must come
 * back unchanged.
 */
#include "history/LineThinning.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace pricorne {
namespace {

// A step line as the history window draws it: `days` daily prices, each a
// pair of points, with a dip every 7th day and a peak every 11th.
std::vector<YuanPoint> DailySteps(int days, std::int64_t start)
{
    std::vector<YuanPoint> line;
    for (int d = 0; d < days; ++d) {
        const double yuan = d % 7 == 3 ? 50.0 - d % 5 : d % 11 == 5 ? 400.0 + d % 3 : 200.0 + std::sin(d) * 20;
        // Each day gives two points with the same yuan, at its own start and at the next day's
        // start, so neighbouring days share a time.
        line.push_back({start + d * 86400, yuan});
        line.push_back({start + (d + 1) * 86400, yuan});
    }
    return line;
}

TEST(LineThinningTest, ALongLineKeepsItsEndsItsExtremesAndItsOrderWithinTheLimit)
{
    struct Case {
        const char* name;
        std::vector<YuanPoint> line;
        std::size_t maxPoints;
    };
    // In the last case every point is equal, so the ends, extremes and membership checks pass
    // trivially. It really tests the size limit and the minimum of two points.
    const Case cases[] = {
        {"five years of daily changes", DailySteps(5 * 365 + 1, 1'640'995'200), 1600},
        {"a short limit", DailySteps(400, 0), 10},
        {"every point at one time", std::vector<YuanPoint>(50, YuanPoint{7, 1.0}), 8},
    };
    for (const Case& c : cases) {
        const std::vector<YuanPoint> thinned = ThinLine(c.line, c.maxPoints);
        EXPECT_LE(thinned.size(), c.maxPoints) << c.name;
        // ASSERT ends the whole test rather than just this case, and it guards the front() and
        // back() calls below.
        ASSERT_GE(thinned.size(), 2u) << c.name;
        EXPECT_EQ(thinned.front(), c.line.front()) << c.name;
        EXPECT_EQ(thinned.back(), c.line.back()) << c.name;
        const auto byYuan = [](const YuanPoint& a, const YuanPoint& b) { return a.yuan < b.yuan; };
        EXPECT_EQ(std::min_element(thinned.begin(), thinned.end(), byYuan)->yuan,
            std::min_element(c.line.begin(), c.line.end(), byYuan)->yuan)
            << c.name;
        EXPECT_EQ(std::max_element(thinned.begin(), thinned.end(), byYuan)->yuan,
            std::max_element(c.line.begin(), c.line.end(), byYuan)->yuan)
            << c.name;
        EXPECT_TRUE(std::is_sorted(thinned.begin(), thinned.end(), [](const YuanPoint& a, const YuanPoint& b) {
            return a.time < b.time;
        })) << c.name;
        for (const YuanPoint& point : thinned)
            EXPECT_NE(std::find(c.line.begin(), c.line.end(), point), c.line.end()) << c.name;
    }
}

TEST(LineThinningTest, ALineWithinTheLimitIsLeftAsItIs)
{
    const std::vector<YuanPoint> line = DailySteps(30, 0);
    // Thirty days give exactly 60 points, so a line whose length equals the limit counts as within
    // it.
    EXPECT_EQ(ThinLine(line, 60), line);
    EXPECT_EQ(ThinLine({}, 60), std::vector<YuanPoint>{});
}

}  // namespace
}  // namespace pricorne
