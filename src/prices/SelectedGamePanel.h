#pragma once
// The panel below the game list for its current row: the game's name in the
// ranking group's caption, its regions ranked cheapest first, and the
// languages it supports.

namespace pricorne {

class Form;
class GameList;
class PriceCache;

// Fills the ranking group's caption, the ranking label and the language label
// of `window` from the cells of `list`'s current row (no row reads as empty
// cells); `prices` tells which regions the store priced the row's offer in.
// Safe on any thread, as the platform's calls are; `prices` must not change
// meanwhile.
void ShowSelectedGame(Form& window, const GameList& list, const PriceCache& prices);

}  // namespace pricorne
