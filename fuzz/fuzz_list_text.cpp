// Runs the list tools' name rules over arbitrary bytes (game names come from
// the store) and checks what they promise: the simplified form keeps the
// length, pinyin initials never grow the text, the name order's key is -1 or
// 1 to 36, the search normalisation is done in one pass, and the case fold
// changes nothing but letter case; a pinyin query reads any names and
// always finds a name that is its own text of letters.
#include "FuzzCheck.h"
#include "listtools/ChineseText.h"
#include "listtools/NameText.h"
#include "listtools/PinyinQuery.h"
#include "support/TextHelpers.h"

#include <cstddef>
#include <cstdint>
#include <string>

using pricorne::fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string simplified = pricorne::ToSimplifiedChinese(text);
    Check(simplified.size() == text.size());

    Check(pricorne::PinyinInitials(text).size() <= text.size());

    const int key = pricorne::NameInitialIndex(text);
    Check(key == -1 || (key >= 1 && key <= 36));

    const std::string normalised = pricorne::NormaliseForSearch(text);
    Check(normalised.size() <= text.size());
    Check(pricorne::NormaliseForSearch(normalised) == normalised);

    const std::string folded = pricorne::AsciiLowerChars(text);
    Check(folded.size() == text.size());
    Check(pricorne::AsciiLower(folded) == pricorne::AsciiLower(text));

    const pricorne::PinyinQuery query(pricorne::AsciiLowerChars(normalised));
    query.Matches(text, text);
    std::string letters;
    for (char c : text)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            letters += c;
    if (!letters.empty() && letters.size() < pricorne::PinyinQuery::kLongestText) {
        const std::string lower = pricorne::AsciiLower(letters);
        Check(pricorne::PinyinQuery(lower).Matches(letters, ""));
    }
    return 0;
}
