#pragma once
// The catalogue feed as the store serves it (inflated): one UTF-8 JSON
// document whose array "offers" lists every offer of a region, with the
// names and descriptions of a language and the bulk of fields a real feed
// carries besides the ones the program reads.

#include <cstdint>
#include <string>
#include <string_view>

namespace pricorne::devstore {

class Catalogue;

struct CatalogueOptions {
    std::uint32_t seed = 1;
    int offers = 300;
    std::string region = "TW";
    std::string language = "zh_TW";
};

// The feed text of a catalogue generated from the options; empty text when
// the region is not one of the store's 18.
std::string GenerateCatalogueJson(const CatalogueOptions& options);

// The feed text of an existing catalogue for a region and a language
// ("zh_TW" gives traditional Chinese texts, anything else English); empty
// text when the region is not one of the store's 18.
std::string CatalogueFeedJson(const Catalogue& catalogue, std::string_view region, std::string_view language);

// Appends text as the body of a JSON string (without quotes): quotes,
// backslashes and control characters escaped, "&", "<" and ">" written as
// \u0026, \u003c and \u003e as the store's encoder does, and with
// escapeNonAscii every other non-ASCII character as \uXXXX (surrogate pairs
// above U+FFFF).
void AppendJsonEscaped(std::string& out, std::string_view text, bool escapeNonAscii = false);

}  // namespace pricorne::devstore
