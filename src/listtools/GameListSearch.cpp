#include "listtools/GameListSearch.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "listtools/ChineseText.h"
#include "listtools/NameText.h"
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

const std::string kMatchedMarker = "1";
const std::string kUnmatchedMarker = "999";

// Whether the search name holds the needle (already normalised and folded),
// directly or through its simplified form.
bool SearchNameMatches(const std::string& searchName, std::string_view foldedNeedle)
{
    return FindText(AsciiLowerChars(searchName), foldedNeedle) > 0
        || FindText(AsciiLowerChars(ToSimplifiedChinese(searchName)), foldedNeedle) > 0;
}

}  // namespace

const std::string& SearchBoxHint()
{
    return GBK("输入游戏的部分名称并按下回车进行搜索");
}

void OnSearchKey(GuiThread& gui, const Form& mainWindow, GameList& list, int key)
{
    if (key != kEnterKey)
        return;
    gui.Wait(0);
    std::string boxText = mainWindow.Text(mainwindow::kSearchBox);
    if (boxText == SearchBoxHint())
        boxText.clear();
    const std::string needle = AsciiLowerChars(NormaliseForSearch(boxText));

    const std::vector<std::string> englishNames = list.ColumnTexts(kEnglishNameColumn);
    const std::vector<std::string> names = list.ColumnTexts(kNameColumn);
    const std::size_t rows = std::min(englishNames.size(), names.size());
    std::vector<std::int64_t> keys;
    keys.reserve(rows);
    for (std::size_t i = 0; i < rows; ++i) {
        const int row = static_cast<int>(i);
        const bool matched =
            !boxText.empty() && SearchNameMatches(NormaliseForSearch(englishNames[i] + names[i]), needle);
        const std::string& marker = matched ? kMatchedMarker : kUnmatchedMarker;
        list.SetCell(row, kMarkerColumn, marker);
        if (matched)
            list.SelectRow(row);
        else
            list.DeselectRow(row);
        keys.push_back(ReadInt32(marker));
    }
    list.SortRowsByKey(keys, false);
    list.MakeRowVisible(0);
}

}  // namespace pricorne
