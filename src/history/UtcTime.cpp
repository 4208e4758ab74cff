/*
 * Reads the system clock as whole seconds and renders second counts as ISO 8601 UTC text through
 * the chrono calendar types.
 */
#include "history/UtcTime.h"

#include <chrono>
#include <cstdio>

namespace pricorne {

std::int64_t UtcSecondsNow()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string FormatUtcTime(std::int64_t seconds)
{
    using namespace std::chrono;
    const sys_seconds time{std::chrono::seconds(seconds)};
    // floor rounds toward the earlier day, so -1 gives 1969-12-31 and 23:59:59 instead of a
    // negative time of day.
    const sys_days day = floor<days>(time);
    const year_month_day date(day);
    const hh_mm_ss clock(time - day);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()), static_cast<int>(clock.hours().count()),
        static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count()));
    return text;
}

}  // namespace pricorne
