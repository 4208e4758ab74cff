#include "listtools/PinyinQuery.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>
#include <utility>

#include "listtools/ChineseText.h"
#include "listtools/NameText.h"
#include "support/TextHelpers.h"

namespace pricorne {
namespace {

bool IsLatinLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsLatinLetterOrDigit(char c) { return IsLatinLetter(c) || (c >= '0' && c <= '9'); }

// How many leading letters of `typed` spell the start of `syllable`; a typed
// u stands for the v of a syllable.
std::size_t SpelledLength(std::string_view typed, std::string_view syllable)
{
    std::size_t n = 0;
    while (
        n < typed.size() && n < syllable.size() && (typed[n] == syllable[n] || (typed[n] == 'u' && syllable[n] == 'v')))
        ++n;
    return n;
}

bool HasTwoLetterInitial(std::string_view syllable)
{
    return syllable.size() > 2 && syllable[1] == 'h' &&
           (syllable[0] == 'z' || syllable[0] == 'c' || syllable[0] == 's');
}

// One character of a name as the chain reads it: itself (lower-cased when it
// is a Latin letter), its simplified form and its readings.
struct NameCharacter {
    std::string_view text;
    std::string_view simplified;
    std::span<const std::uint16_t> readings;
};

// The text's lengths the chain can have taken before one character, as the
// bits of a mask (bit n: the first n bytes), and those after it.
class ChainStep {
public:
    ChainStep(std::string_view text, const NameCharacter& character) : text_(text), character_(character) { }

    // Whether the character, taking the text on from any length of `taken`,
    // ends it; otherwise Next() holds the lengths it takes the chain to.
    bool EndsText(std::uint64_t taken)
    {
        for (; taken != 0; taken &= taken - 1)
            if (EndsTextFrom(static_cast<std::size_t>(std::countr_zero(taken))))
                return true;
        return false;
    }

    std::uint64_t Next() const { return next_; }

private:
    bool EndsTextFrom(std::size_t taken)
    {
        const std::string_view rest = text_.substr(taken);
        for (const std::string_view self : {character_.text, character_.simplified}) {
            if (!rest.starts_with(self))
                continue;
            if (self.size() == rest.size())
                return true;
            Reach(taken + self.size());
        }
        for (const std::uint16_t reading : character_.readings) {
            const std::string_view syllable = PinyinSyllable(reading);
            const std::size_t spelled = SpelledLength(rest, syllable);
            if (spelled == rest.size()) {
                // A chain of one character must spell a whole reading: "s"
                // alone would find every name with a character read sh...
                if (taken > 0 || spelled == syllable.size())
                    return true;
                continue;
            }
            if (spelled == syllable.size())
                Reach(taken + spelled);
            if (spelled >= 1)
                Reach(taken + 1);
            if (spelled >= 2 && HasTwoLetterInitial(syllable))
                Reach(taken + 2);
        }
        return false;
    }

    void Reach(std::size_t taken) { next_ |= std::uint64_t{1} << taken; }

    std::string_view text_;
    const NameCharacter& character_;
    std::uint64_t next_ = 0;
};

}  // namespace

PinyinQuery::PinyinQuery(std::string text)
    : text_(std::move(text)),
      spellsPinyin_(text_.size() < kLongestText && std::any_of(text_.begin(), text_.end(), IsLatinLetter)),
      holdsDoubleByte_(
          std::any_of(text_.begin(), text_.end(), [](char c) { return IsGbkLeadByte(static_cast<unsigned char>(c)); }))
{ }

bool PinyinQuery::Matches(std::string_view englishName, std::string_view name) const
{
    if (!spellsPinyin_)
        return false;
    std::uint64_t taken = 0;
    return ChainEnds(englishName, taken) || ChainEnds(name, taken);
}

bool PinyinQuery::ChainEnds(std::string_view name, std::uint64_t& taken) const
{
    bool wordBreak = true;
    for (std::size_t i = 0; i < name.size();) {
        const auto lead = static_cast<unsigned char>(name[i]);
        const std::size_t size = IsGbkLeadByte(lead) && i + 1 < name.size() ? 2 : 1;
        const std::string_view text = name.substr(i, size);
        i += size;
        if (IsRemovedForSearch(text)) {
            wordBreak = true;
            continue;
        }
        const char lowered = static_cast<char>(IsLatinLetter(text[0]) ? text[0] | 0x20 : text[0]);
        NameCharacter character{text, text, {}};
        std::string simplified;
        if (size == 1) {
            character.text = character.simplified = std::string_view(&lowered, 1);
        } else {
            const auto code = static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(text[1]));
            character.readings = PinyinReadings(code);
            if (holdsDoubleByte_)
                character.simplified = simplified = ToSimplifiedChinese(text);
        }
        const bool inWord = IsLatinLetterOrDigit(lowered);
        if (!inWord || wordBreak)
            taken |= 1;
        wordBreak = !inWord;
        ChainStep step(text_, character);
        if (step.EndsText(taken))
            return true;
        taken = step.Next();
    }
    return false;
}

}  // namespace pricorne
