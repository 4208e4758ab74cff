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
    static const Removals removals = {" ", ":", GBK("："), GBK("《"), GBK("》"), "-", "'", GBK("’")};
    static constexpr std::string_view kInitials = "abcdefghijklmnopqrstuvwxyz0123456789";
    const std::string initials = AsciiLowerChars(PinyinInitials(ToSimplifiedChinese(RemoveEach(name, removals))));
    if (initials.empty())
        return -1;
    const std::size_t at = kInitials.find(initials[0]);
    return at == std::string_view::npos ? -1 : static_cast<int>(at) + 1;
}

std::string NormaliseForSearch(std::string_view text)
{
    static const Removals removals = {" ", ":", GBK("："), GBK("《"), GBK("》"), "-", "'", GBK("‘")};
    return RemoveEach(text, removals);
}

}  // namespace pricorne
