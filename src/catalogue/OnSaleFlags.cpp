/*
 * Sets and clears the S flag in the type cells of the game list. WithOnSaleFlag splits a cell such
 * as "本体(DG)" into its type word and its flag letters, drops any S and adds one at the end when
 * the offer is on sale. Refresh runs that over each row, looking up the row's store path cell in
 * the on-sale index, and writes only the cells whose text changes.
 */
#include "catalogue/OnSaleFlags.h"

#include "catalogue/OnSalePathIndex.h"
#include "platform/GameList.h"
#include "platform/GameListColumns.h"

namespace pricorne {

std::string OnSaleFlags::WithOnSaleFlag(const std::string& typeText, bool onSale)
{
    std::string word = typeText;
    std::string flags;
    // A trailing bracket counts as flags only when it is the last '(', ends the text, holds at
    // least one letter and holds only D, G or S; "本体()" stays the word itself, so turning S on
    // gives "本体()(S)".
    const std::size_t open = typeText.rfind('(');
    if (open != std::string::npos && typeText.size() > open + 2 && typeText.back() == ')' &&
        typeText.find_first_not_of("DGS", open + 1) == typeText.size() - 1) {
        word = typeText.substr(0, open);
        for (const char flag : typeText.substr(open + 1, typeText.size() - open - 2))
            if (flag != 'S')
                flags += flag;
    }
    // S goes after the kept letters, so "本体(SD)" turned on becomes "本体(DS)", and "本体(S)" turned
    // off becomes "本体".
    if (onSale)
        flags += 'S';
    return flags.empty() ? word : word + "(" + flags + ")";
}

int OnSaleFlags::Refresh(GameList& list, const OnSalePathIndex& onSale)
{
    int changed = 0;
    for (int row = 0; row < list.RowCount(); ++row) {
        const std::string typeText = list.Cell(row, kTypeColumn);
        // The index answers true for an empty path whenever the list is non-empty, so a row with
        // an empty store path is flagged as on sale.
        const std::string flagged = WithOnSaleFlag(typeText, onSale.Contains(list.Cell(row, kOfferPathColumn)));
        if (flagged == typeText)
            continue;
        list.SetCell(row, kTypeColumn, flagged);
        ++changed;
    }
    return changed;
}

}  // namespace pricorne
