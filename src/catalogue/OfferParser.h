#pragma once
// Turns the catalogue document in CatalogueState::CatalogueText into the rows
// of the game list: decides which offers are listed, writes each new row's
// cells (type word and flags, item name, display name, store path, release
// date, locales), counts the listed offers by type and collects the free
// ones. Runs on the catalogue worker; each offer's list work goes to the GUI
// thread as one operation.

#include "catalogue/CatalogueHooks.h"
#include "platform/Platform.h"

namespace pricorne {

struct CatalogueState;

class OfferParser {
public:
    OfferParser(const Platform& platform, CatalogueState& state, const CatalogueHooks& hooks);

    // Parses and empties CatalogueText and appends a row per listed offer.
    // A text the JSON reader rejects shows "数据解析失败!" and ends the run;
    // false then, should the end hook return.
    bool ParseOffers();

private:
    Platform platform_;
    CatalogueState& state_;
    const CatalogueHooks& hooks_;
};

}  // namespace pricorne
