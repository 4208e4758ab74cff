// Runs the offer parser over arbitrary catalogue text on the headless
// platform and checks what it promises: either the parse-failure message and
// the end of the run, or a list whose offer ids are unique ignoring letter
// case, as many rows as the counters and unknown types account for, and an
// on-sale flag exactly where the offer path is found in the on-sale list.
// The input is the on-sale list, a zero byte, then the catalogue; without a
// zero byte the whole input is the catalogue.
#include "FuzzCheck.h"
#include "catalogue/CatalogueHooks.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/OfferParser.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/TextHelpers.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace {

using pricorne::fuzzing::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pricorne;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');

    const FormLayout layout;
    HeadlessPlatform platform(layout, layout);
    CatalogueState state;
    if (split != std::string_view::npos) {
        state.OnSalePaths = std::string(input.substr(0, split));
        state.CatalogueText = std::string(input.substr(split + 1));
    } else {
        state.CatalogueText = std::string(input);
    }
    int ends = 0;
    CatalogueHooks hooks;
    hooks.endProgram = [&](int code) { ends += code == 0 ? 1 : 100; };

    const bool parsed = OfferParser(platform.Interfaces(), state, hooks).ParseOffers();
    Check(state.CatalogueText.empty());
    Check(platform.Dialogs().Messages().size() == (parsed ? 0u : 1u));
    Check(ends == (parsed ? 0 : 1));

    GameList& list = platform.List();
    const int rows = list.RowCount();
    const int counted =
        state.BaseGameCount + state.DlcCount + state.BundleCount + state.InGamePurchaseCount + state.SubscriptionCount;
    Check(counted <= rows);
    Check(static_cast<int>(state.FreeGames.size()) <= rows);
    std::set<std::string> ids;
    for (int row = 0; row < rows; ++row) {
        Check(ids.insert(AsciiLower(list.Cell(row, 0))).second);
        const std::string type = list.Cell(row, 1);
        Check(type.ends_with("S)") == (FindText(state.OnSalePaths, list.Cell(row, 4)) > 0));
    }
    return 0;
}
