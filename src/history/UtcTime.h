#pragma once
// Times of the price store written for people and scripts: ISO 8601 in UTC
// with seconds, such as 2026-12-13T06:33:07Z.

#include <cstdint>
#include <string>

namespace pricorne {

// The system clock's time, in seconds since 1970-01-01 UTC.
std::int64_t UtcSecondsNow();

// `seconds` since 1970-01-01 UTC as ISO 8601 UTC text.
std::string FormatUtcTime(std::int64_t seconds);

}  // namespace pricorne
