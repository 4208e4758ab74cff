#pragma once
// The S flag of the list's type cells ("本体(DGS)": the type word, then in
// brackets D for a subscriber discount, G for giftable, S for on sale). The
// offer parser writes it as it lists an offer; after a later scan the flags
// of the rows already listed are rewritten in place, so the rows keep their
// order, the current row and the selection.

#include <string>

namespace pricorne {

class GameList;
class OnSalePathIndex;

class OnSaleFlags {
public:
    // `typeText` with its S flag set or cleared; the other flags stay, and S
    // stays the last one.
    static std::string WithOnSaleFlag(const std::string& typeText, bool onSale);

    // Sets or clears the S flag of every row by whether its store path is
    // in `onSale`; only the cells that change are written. Returns how
    // many rows changed.
    static int Refresh(GameList& list, const OnSalePathIndex& onSale);
};

}  // namespace pricorne
