// Parses arbitrary bytes as a JSON document, runs the catalogue's queries with
// and without conversion, and checks that feeding the same bytes in two
// pieces gives the same nodes as parsing them whole.

#include "FuzzCheck.h"
#include "support/JsonDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using pricorne::JsonDocument;
using pricorne::JsonNode;
using pricorne::fuzzing::Check;

// The paths include well-formed ones and malformed ones, such as empty steps, an unclosed bracket,
// a leading dot and very large indexes, so each query must cope with any of them against any
// document.
const char* const kPaths[] = {
    "",
    "offers",
    "offers[0].offerId",
    "offers[0].countries.isPurchasable",
    "offers[0].platforms[0].releaseDate",
    "offers[1].softwareLocales[0]",
    "games.game[0].path",
    "games.numFound",
    "a.b[2].c",
    "[0]",
    "[0].name",
    ".",
    "[",
    "a..b",
    "a[",
    "[4294967295]",
    "[99999999999]",
    "a.[0]",
    "\x81[.x",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    JsonDocument document;
    const bool parsed = document.ParseBytes(bytes);
    // A parse that succeeds leaves more than one node, and a refused one leaves at most one.
    Check(parsed == (document.NodeCount() > 1));
    for (const char* path : kPaths) {
        int type = -1;
        int position = -1;
        const std::string value = document.GetValue(path, &type, &position);
        // Position 0 means not found; otherwise it is a 1-based node number no higher than
        // NodeCount.
        Check(type >= 0 && type <= 6 && position >= 0 && position <= document.NodeCount());
        Check(position == 0 || document.NodeAt(position).value == value);
        // The query is repeated with conversion on, and only has to return without crashing.
        document.GetValue(path, nullptr, nullptr, true);
        Check(document.MemberCount(path) >= 0);
        document.GetValueExact(path);
    }
    std::vector<JsonNode> whole;
    document.CopyNodes(whole);
    // NodeAt counts from 1 while the copied vector counts from 0, so node i is whole[i - 1].
    for (int i = 1; i <= document.NodeCount(); ++i)
        Check(document.NodeAt(i) == whole[static_cast<std::size_t>(i - 1)]);
    // Whatever the members hold converts.
    for (std::size_t i = 1; i < whole.size() && i < 64; ++i)
        document.GetValue(whole[i].name, nullptr, nullptr, true);

    JsonDocument pieces;
    // The first byte picks the cut, from 0 to size: with 10 bytes and a first byte of 25, the cut
    // is 25 % 11 = 3.
    const std::size_t cut = size == 0 ? 0 : data[0] % (size + 1);
    // FeedBytes reports how many bytes it took, and it must take the whole first piece.
    Check(pieces.FeedBytes(bytes.substr(0, cut)) == cut);
    pieces.FeedBytes(bytes.substr(cut));
    std::vector<JsonNode> fed;
    pieces.CopyNodes(fed);
    Check(fed == whole);
    return 0;
}
