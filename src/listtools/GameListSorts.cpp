/*
 * Reorders the game list by one column. Each sort reads the column's texts once, turns them into
 * per-row keys, lets GameList move the rows, and then scrolls to the first row. The sort-box
 * choices use integer keys through SortByColumn. The name and date header sorts compare their keys
 * with their own comparators through SortRowsStably. Type cells are ranked after a trailing flag
 * group is stripped.
 */
#include "listtools/GameListSorts.h"

#include <cstdint>
#include <string>
#include <vector>

#include "listtools/NameCollation.h"
#include "listtools/NameText.h"
#include "platform/ControlNames.h"
#include "platform/Form.h"
#include "platform/GameList.h"
#include "platform/GameListColumns.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

namespace pricorne {
namespace {

// Higher than every rank SaleTypeRank gives, though only its difference from 0 matters here: a
// descending sort puts cells containing "S" first.
constexpr int kOnSaleKey = 11;

enum class Direction { Ascending, Descending };

// Reads one column, computes each row's key once and moves the rows in one
// stable sort; ends at the top of the list.
template <typename KeyOf> void SortByColumn(GameList& list, int column, Direction direction, KeyOf keyOf)
{
    const std::vector<std::string> cells = list.ColumnTexts(column);
    std::vector<std::int64_t> keys;
    keys.reserve(cells.size());
    for (const std::string& cell : cells)
        keys.push_back(keyOf(cell));
    list.SortRowsByKey(keys, direction == Direction::Descending);
    list.MakeRowVisible(0);
}

// The type word of a type cell: the cell without a trailing "(", flag letters
// D, G or S, ")" group.
std::string_view TypeWord(std::string_view cell)
{
    // Trace: "DLC(S)" ends in ")" and holds only flag letters, giving "DLC". "DLC()" has nothing
    // between the brackets and stays whole, as does a group holding any other letter.
    if (cell.empty() || cell.back() != ')')
        return cell;
    const std::size_t open = cell.rfind('(');
    if (open == std::string_view::npos || open + 2 >= cell.size())
        return cell;
    for (char flag : cell.substr(open + 1, cell.size() - open - 2))
        if (flag != 'D' && flag != 'G' && flag != 'S')
            return cell;
    return cell.substr(0, open);
}

}  // namespace

int SaleTypeRank(std::string_view typeCell)
{
    const std::string_view word = TypeWord(typeCell);
    // Unknown words, and cells whose flag group holds other letters, rank 0, so they fall below
    // every named type in a descending sort.
    static const struct {
        const std::string& word;
        int rank;
    } kRanks[] = {
        {GBK("订阅"), 10},
        {GBK("本体"), 9},
        {GBK("同捆包"), 8},
        {GBK("DLC"), 7},
        {GBK("内购"), 6},
    };
    for (const auto& entry : kRanks)
        if (word == entry.word)
            return entry.rank;
    return 0;
}

void SortByReleaseDate(GameList& list)
{
    SortByColumn(
        list, kReleaseDateColumn, Direction::Descending, [](const std::string& cell) { return ReadDateKey(cell); });
}

void SortBySaleType(GameList& list)
{
    // Descending puts rank 10 first, down to rank 6, with unranked rows last.
    SortByColumn(list, kTypeColumn, Direction::Descending, [](const std::string& cell) { return SaleTypeRank(cell); });
}

void SortByName(GameList& list)
{
    SortByColumn(
        list, kNameColumn, Direction::Ascending, [](const std::string& cell) { return NameInitialIndex(cell); });
}

void SortByDiscount(GameList& list)
{
    SortByColumn(list, kTypeColumn, Direction::Descending,
        [](const std::string& cell) { return FindText(cell, "S") > 0 ? kOnSaleKey : 0; });
}

void SortByTypeHeader(GameList& list, bool descending)
{
    SortByColumn(list, kTypeColumn, descending ? Direction::Descending : Direction::Ascending,
        [](const std::string& cell) { return SaleTypeRank(cell); });
}

void SortByNameHeader(GameList& list, bool descending)
{
    // Each name's collation key is computed once before sorting, not once per comparison.
    const NameCollation collation;
    const std::vector<std::string> names = list.ColumnTexts(kNameColumn);
    std::vector<std::string> keys;
    keys.reserve(names.size());
    for (const std::string& name : names)
        keys.push_back(collation.SortKey(name));
    // Descending swaps the operands instead of negating the result, so equal keys still compare
    // false and keep their order.
    SortRowsStably(list, static_cast<int>(keys.size()), [&](int a, int b) {
        const auto& first = keys[static_cast<std::size_t>(a)];
        const auto& second = keys[static_cast<std::size_t>(b)];
        return descending ? second < first : first < second;
    });
    list.MakeRowVisible(0);
}

void SortByDateHeader(GameList& list, bool descending)
{
    // These are the same ReadDateKey values SortByReleaseDate uses, but they are compared here so
    // that undated rows can be placed apart.
    const std::vector<std::string> cells = list.ColumnTexts(kReleaseDateColumn);
    std::vector<std::int32_t> dates;
    dates.reserve(cells.size());
    for (const std::string& cell : cells)
        dates.push_back(ReadDateKey(cell));
    SortRowsStably(list, static_cast<int>(dates.size()), [&](int a, int b) {
        const std::int32_t first = dates[static_cast<std::size_t>(a)];
        const std::int32_t second = dates[static_cast<std::size_t>(b)];
        // A cell that is no date reads as the earliest day.
        if ((first == kEarliestDateKey) != (second == kEarliestDateKey))
            return second == kEarliestDateKey;
        // The test above sends an undated row after a dated one in both directions: with a undated
        // and b dated it returns false, so b comes first. Two dated or two undated rows reach this
        // comparison.
        return descending ? second < first : first < second;
    });
    list.MakeRowVisible(0);
}

void OnSortChosen(const Form& mainWindow, GameList& list)
{
    // Items 0 to 3 map to the four sorts; any other index, such as no item chosen, only scrolls to
    // the top.
    switch (mainWindow.CurrentItem(mainwindow::kSortBox)) {
    case 0:
        SortByReleaseDate(list);
        break;
    case 1:
        SortBySaleType(list);
        break;
    case 2:
        SortByName(list);
        break;
    case 3:
        SortByDiscount(list);
        break;
    default:
        list.MakeRowVisible(0);
        break;
    }
}

}  // namespace pricorne
