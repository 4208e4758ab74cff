/*
 * Turns a game's name into the two forms the list tools compare. NameInitialIndex strips a fixed
 * set of punctuation, simplifies the name, reduces it to pinyin initials and maps the first
 * initial to a number. NormaliseForSearch walks the name one GBK character at a time and drops
 * each character IsRemovedForSearch names.
 */
#include "listtools/NameText.h"

#include <array>

#include "listtools/ChineseText.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

namespace pricorne {
namespace {

using Removals = std::array<std::string, 8>;

// Every occurrence of each text of `removals` taken out, in list order.
std::string RemoveEach(std::string_view text, const Removals& removals)
{
    std::string out(text);
    for (const std::string& what : removals)
        out = ReplaceAll(out, what, "");
    return out;
}

}  // namespace

int NameInitialIndex(std::string_view name)
{
    // Built once; RemoveEach applies the removals in this order.
    static const Removals removals = {" ", ":", GBK("："), GBK("《"), GBK("》"), "-", "'", GBK("’")};
    static constexpr std::string_view kInitials = "abcdefghijklmnopqrstuvwxyz0123456789";
    const std::string initials = AsciiLowerChars(PinyinInitials(ToSimplifiedChinese(RemoveEach(name, removals))));
    // A name that is only removed punctuation, or that yields no initials, gets -1.
    if (initials.empty())
        return -1;
    // The index is one-based: 'a' is 1, 'z' is 26, '0' is 27 and '9' is 36.
    const std::size_t at = kInitials.find(initials[0]);
    return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

bool IsRemovedForSearch(std::string_view character)
{
    static constexpr std::string_view kRemovedBytes = " :-'";
    // Each of these characters is two bytes in GBK, so the string is read in pairs from even
    // offsets and a match cannot straddle two characters.
    static const std::string kRemovedDoubleBytes = GBK("：") + GBK("《") + GBK("》") + GBK("‘");
    if (character.size() == 1)
        return kRemovedBytes.find(character[0]) != std::string_view::npos;
    for (std::size_t i = 0; i + 1 < kRemovedDoubleBytes.size(); i += 2)
        if (character[0] == kRemovedDoubleBytes[i] && character[1] == kRemovedDoubleBytes[i + 1])
            return true;
    return false;
}

std::string NormaliseForSearch(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // A lead byte at the very end, with no byte after it, is taken as a character of one byte.
        const std::size_t size = IsGbkLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        const std::string_view character = text.substr(i, size);
        if (!IsRemovedForSearch(character))
            out.append(character);
        i += size;
    }
    return out;
}

}  // namespace pricorne
