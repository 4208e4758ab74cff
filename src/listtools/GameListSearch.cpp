#include "listtools/GameListSearch.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "listtools/ChineseText.h"
#include "listtools/NameText.h"
#include "listtools/PinyinQuery.h"
#include "platform/ControlNames.h"
#include "platform/Form.h"
#include "platform/GameList.h"
#include "platform/GameListColumns.h"
#include "platform/GuiThread.h"
#include "platform/WindowEvents.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

namespace pricorne {
namespace {

// The marker column's text for a row, and the sort key it reads as.
struct Marker {
    std::string text;
    std::int64_t key;
};
const Marker kMatched{"1", 1};
const Marker kUnmatched{"999", 999};

// Whether the search name holds the needle (already normalised and folded),
// directly or through its simplified form. Simplifying and folding letter
// case touch different characters, so the folded name is simplified.
bool SearchNameMatches(const std::string& searchName, std::string_view foldedNeedle)
{
    const std::string folded = AsciiLowerChars(searchName);
    return FindText(folded, foldedNeedle) > 0 || FindText(ToSimplifiedChinese(folded), foldedNeedle) > 0;
}

}  // namespace

const std::string& SearchBoxHint() { return GBK("输入游戏的部分名称并按下回车进行搜索"); }

void OnSearchKey(GuiThread& gui, const Form& mainWindow, GameList& list, int key)
{
    if (key != kEnterKey)
        return;
    gui.Wait(0);
    std::string boxText = mainWindow.Text(mainwindow::kSearchBox);
    if (boxText == SearchBoxHint())
        boxText.clear();
    const std::string needle = AsciiLowerChars(NormaliseForSearch(boxText));
    const PinyinQuery pinyin(needle);

    const std::vector<std::string> englishNames = list.ColumnTexts(kEnglishNameColumn);
    const std::vector<std::string> names = list.ColumnTexts(kNameColumn);
    const std::size_t rows = std::min(englishNames.size(), names.size());
    std::vector<std::int64_t> keys;
    keys.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        const int row = static_cast<int>(i);
        const bool matched =
            !boxText.empty() && (SearchNameMatches(NormaliseForSearch(englishNames[i] + names[i]), needle) ||
                                    pinyin.Matches(englishNames[i], names[i]));
        const Marker& marker = matched ? kMatched : kUnmatched;
        list.SetCell(row, kMarkerColumn, marker.text);
        if (matched)
            list.SelectRow(row);
        else
            list.DeselectRow(row);
        keys.push_back(marker.key);
    }
    list.SortRowsByKey(keys, false);
    list.MakeRowVisible(0);
}

}  // namespace pricorne
