#pragma once
// The program's two windows as data for the platform to build: the main
// window with its game list, rate boxes and the list's popup menu, and the
// region and language chooser. Texts are GBK; control names come from
// platform/ControlNames.h.

#include "platform/FormLayout.h"

namespace pricorne {

// Items of the game list's popup menu, by index.
enum ListMenuItem {
    kMenuQueryPrices = 0,
    kMenuQueryByAddress = 1,
    kMenuPriceHistory = 2,
    kMenuExportPrices = 3,
    kMenuViewStorePage = 5,
    kMenuWatchGame = 7,
    kMenuWatchlist = 8,
};

const FormLayout& MainWindowLayout();
const FormLayout& ChooserLayout();

}  // namespace pricorne
