#pragma once
// The four orders of the game list and the sort box's handler. Each order
// computes one key per row from one cell, moves the rows in one stable sort
// (no cell changes) and scrolls back to row 0.

#include <string_view>

namespace pricorne {

class Form;
class GameList;

// Rank of a type cell (column 1) with its flag suffix such as "(DGS)"
// removed: "订阅" 10, "本体" 9, "同捆包" 8, "DLC" 7, "内购" 6, anything else 0.
int SaleTypeRank(std::string_view typeCell);

// Newest release date (column 5) first; a cell that is no date counts as
// 1 January 100 and so comes after every dated row.
void SortByReleaseDate(GameList& list);
// Highest type rank (column 1) first.
void SortBySaleType(GameList& list);
// Lowest name initial index (column 3, see NameInitialIndex) first.
void SortByName(GameList& list);
// Rows whose type cell (column 1) holds the on-sale flag "S" first.
void SortByDiscount(GameList& list);

// The orders of a click on a column's header; each ascending unless
// `descending`, rows with equal keys keeping their order.
// The type column (1) by type rank.
void SortByTypeHeader(GameList& list, bool descending);
// The name column (3) by the names' full reading (NameCollation).
void SortByNameHeader(GameList& list, bool descending);
// The date column (5) from the oldest date; rows without a date last either way.
void SortByDateHeader(GameList& list, bool descending);

// The sort box's drop-down list closed: runs the order of its current item
// (0 to 3 as above, none for any other index) and scrolls to row 0 in every
// case.
void OnSortChosen(const Form& mainWindow, GameList& list);

}  // namespace pricorne
