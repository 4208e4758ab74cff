#pragma once
// The program's run-wide state, created at start-up and released at the end
// of the run: the catalogue's share, the shared gzip codec and cookie store,
// the price cache, and the texts the start-up leaves for later steps. The fields are written
// by one thread at a time in the order of a run (the window's creation and
// the on-sale scan on the GUI thread, then the catalogue worker), so nothing
// here is locked.

#include "catalogue/CatalogueState.h"
#include "core/PriceCache.h"
#include "support/GzipCodec.h"
#include "support/KeyedTextStore.h"

#include <string>

namespace pricorne {

struct ProgramGlobals {
    CatalogueState catalogue;
    // Inflates the downloaded catalogue; used by the catalogue worker only.
    GzipCodec gzip;
    // The cookies of every HTTP request of the run.
    KeyedTextStore cookies;
    // Every price the store has named this run, by offer; kept for the
    // whole run so later queries and the ranking read earlier answers.
    PriceCache prices;

    // The version shown to the user, set when the main window is created.
    std::string ProgramVersion;
    // The main window's design-time caption followed by the version: the
    // title the window shows once the list is loaded.
    std::string TitleWithVersion;
    // The chooser's region item text, such as "台湾".
    std::string ChosenRegionName;
};

}  // namespace pricorne
