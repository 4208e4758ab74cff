// Reads arbitrary answers of the on-sale search the way the scan does, two
// pages through one reused document, and checks them against the literal
// path scan: the page size, the store's count and every product's path
// followed by CR LF, nothing at all for a page that does not parse, and no
// trace of the first page in what the second one gives.
// The input is the first page, a zero byte, then the second page; without a
// zero byte it is one page.

#include "FuzzCheck.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/OnSaleScanner.h"
#include "support/JsonDocument.h"
#include "support/TextHelpers.h"

#include "../tests/support/JsonLiteralScan.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using pricorne::fuzzing::Check;

// What a page adds to the state, found by the literal path scan over the
// nodes of a fresh document.
struct PageReading {
    std::optional<std::int32_t> visible;
    std::string total;
    std::string paths;
};

PageReading ReferenceReading(const std::string& text)
{
    pricorne::JsonDocument document;
    PageReading reading;
    if (!document.ParseText(text))
        return reading;
    std::vector<pricorne::JsonNode> nodes;
    document.CopyNodes(nodes);
    const auto value = [&](const std::string& path) {
        const int position = pricorne::LiteralPathScan(nodes, path);
        return position > 0 ? nodes[static_cast<std::size_t>(position - 1)].value : std::string();
    };
    reading.visible = pricorne::ReadInt32(value("games.numVisible"));
    reading.total = value("games.numFound");
    const int products = document.MemberCount("games.game");
    for (int i = 0; i < products; ++i)
        reading.paths += value("games.game[" + std::to_string(i) + "].path") + "\r\n";
    return reading;
}

void ReadAndCompare(const std::string& text, pricorne::JsonDocument& page, pricorne::CatalogueState& state)
{
    const pricorne::CatalogueState before = state;
    const PageReading expected = ReferenceReading(text);
    Check(pricorne::ReadOnSalePage(text, page, state) == expected.visible);
    if (!expected.visible) {
        Check(state.OnSaleTotal == before.OnSaleTotal && state.OnSalePaths == before.OnSalePaths);
        return;
    }
    Check(state.OnSaleTotal == expected.total);
    Check(state.OnSalePaths == before.OnSalePaths + expected.paths);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\0');

    pricorne::JsonDocument page;
    pricorne::CatalogueState state;
    ReadAndCompare(std::string(input.substr(0, split)), page, state);
    if (split != std::string_view::npos)
        ReadAndCompare(std::string(input.substr(split + 1)), page, state);
    return 0;
}
