#pragma once
// The panel below the game list for its current row: the game's name in the
// ranking group's caption, its regions ranked cheapest first, and the
// languages it supports.

namespace pricorne {

class Form;
class GameList;
class PriceCache;

// Fills the ranking group's caption, the ranking label and the language label
// of `window` for `list`'s current row: the ranking from the row's record in
// `prices`, converted with the rates of the boxes, in the display mode
// checked (the source amount with the yuan figure when none is).
// Safe on any thread, as the platform's calls are; `prices` must not change
// meanwhile.
void ShowSelectedGame(Form& window, const GameList& list, const PriceCache& prices);

}  // namespace pricorne
