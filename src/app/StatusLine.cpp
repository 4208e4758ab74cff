/*
 * Formats the status line's text. StatusLine keeps the two values the list cannot supply, the
 * search match count and the last query time, so Refresh can rebuild the whole line from the
 * list's current row and selection counts.
 */
#include "app/StatusLine.h"

#include "platform/ControlNames.h"
#include "platform/Form.h"
#include "platform/GameList.h"
#include "support/TextEncoding.h"

#include <chrono>
#include <ctime>
#include <utility>

namespace pricorne {

std::string StatusText(int rows, int selected, std::optional<int> matches, const std::string& lastQueryTime)
{
    std::string text = GBK("共 ") + std::to_string(rows) + GBK(" 项 | 已选中 ") + std::to_string(selected) + GBK(" 项");
    if (matches)
        text += *matches > 0 ? GBK(" | 搜索到 ") + std::to_string(*matches) + GBK(" 项") : GBK(" | 未找到");
    if (!lastQueryTime.empty())
        text += GBK(" | 上次查询 ") + lastQueryTime;
    return text;
}

void StatusLine::SetSearchMatches(std::optional<int> matches) { matches_ = matches; }

void StatusLine::SetLastQueryTime(std::string clockTime) { lastQueryTime_ = std::move(clockTime); }

void StatusLine::Refresh()
{
    const int selected = static_cast<int>(list_.SelectedRows().size());
    window_.SetText(mainwindow::kStatusLabel, StatusText(list_.RowCount(), selected, matches_, lastQueryTime_));
}

std::string ClockTimeNow()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // localtime_r fills a caller-owned tm instead of shared static storage.
    localtime_r(&now, &local);
    char text[16];
    // Sixteen bytes hold the eight characters of HH:MM:SS plus the terminator.
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

}  // namespace pricorne
