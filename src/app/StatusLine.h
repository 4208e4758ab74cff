#pragma once
// The status line under the game list: how many rows the list holds and how
// many are selected, what the last search found, and when the last price
// query ended, such as "共 3000 项 | 已选中 2 项 | 搜索到 5 项 | 上次查询 08:15:02".

#include <optional>
#include <string>

namespace pricorne {

class Form;
class GameList;

// The status text for these counts; the search part only after a search
// ("未找到" when it matched nothing), the query part only after a query.
std::string StatusText(int rows, int selected, std::optional<int> matches, const std::string& lastQueryTime);

// Used on the GUI thread.
class StatusLine {
public:
    StatusLine(Form& window, const GameList& list) : window_(window), list_(list) { }

    // A search matched `matches` rows; nothing when the box was empty, which
    // is no search.
    void SetSearchMatches(std::optional<int> matches);
    // A price query ended at this local time ("08:15:02").
    void SetLastQueryTime(std::string clockTime);

    // Writes the line with the list's counts as they are now.
    void Refresh();

private:
    Form& window_;
    const GameList& list_;
    std::optional<int> matches_;
    std::string lastQueryTime_;
};

// The local time of day now, as "08:15:02".
std::string ClockTimeNow();

}  // namespace pricorne
