// Reads arbitrary catalogue text three ways: through the JSON reader alone,
// whole (ParseOffers), and in pieces as a download hands it over
// (OfferFeedReader, plain form where it holds); checks that all give the
// same answer, rows, counts, free offers, caption and messages. The first byte picks the piece size; the rest up to a
// zero byte is the on-sale list and after it the catalogue (without a zero byte the rest is the catalogue).
#include "FuzzCheck.h"
#include "catalogue/CatalogueHooks.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/OfferFeedReader.h"
#include "catalogue/OfferParser.h"
#include "platform/GameListColumns.h"
#include "platform/headless/HeadlessPlatform.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace pricorne;
using pricorne::fuzzing::Check;

// One reading of the catalogue on its own platform.
struct Reading {
    Reading() : platform(layout, layout)
    {
        hooks.endProgram = [this](int code) { ends.append(std::to_string(code)); };
    }

    // Everything the reading left behind, as one text.
    std::string Outcome(bool parsed)
    {
        std::string text = parsed ? "parsed" : "refused";
        GameList& list = platform.List();
        for (int row = 0; row < list.RowCount(); ++row) {
            for (int column : {kOfferIdColumn, kTypeColumn, kEnglishNameColumn, kNameColumn, kOfferPathColumn,
                     kReleaseDateColumn, kLanguageColumn})
                text.append("|").append(list.Cell(row, column));
            text += '\n';
        }
        text.append(platform.MainWindow().Text("")).append(ends);
        for (std::int32_t count : {state.BaseGameCount, state.DlcCount, state.BundleCount, state.InGamePurchaseCount,
                 state.SubscriptionCount})
            text.append(" ").append(std::to_string(count));
        for (const std::string& free : state.FreeGames)
            text.append("\n").append(free);
        for (const ShownMessage& message : platform.Dialogs().Messages())
            text.append("\n").append(message.title).append(message.text);
        return text;
    }

    FormLayout layout;
    HeadlessPlatform platform;
    CatalogueState state;
    CatalogueHooks hooks;
    std::string ends;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = data[0] % 64 + 1;
    std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string onSale;
    if (const std::size_t split = input.find('\0'); split != std::string_view::npos) {
        onSale = std::string(input.substr(0, split));
        input.remove_prefix(split + 1);
    }

    Reading json;
    json.state.OnSalePaths = onSale;
    OfferFeedReader document(&OfferParser::MayList, false);
    document.FeedText(std::string(input));
    const bool parsed = OfferParser(json.platform.Interfaces(), json.state, json.hooks).ListOffers(document);
    const std::string expected = json.Outcome(parsed);

    Reading whole;
    whole.state.OnSalePaths = onSale;
    whole.state.CatalogueText = std::string(input);
    const bool wholeParsed = OfferParser(whole.platform.Interfaces(), whole.state, whole.hooks).ParseOffers();
    Check(whole.Outcome(wholeParsed) == expected);

    Reading fed;
    fed.state.OnSalePaths = onSale;
    OfferFeedReader reader(&OfferParser::MayList);
    for (std::size_t at = 0; at < input.size(); at += piece)
        reader.Feed(input.substr(at, piece));
    const bool fedParsed = OfferParser(fed.platform.Interfaces(), fed.state, fed.hooks).ListOffers(reader);
    Check(fed.Outcome(fedParsed) == expected);
    return 0;
}
