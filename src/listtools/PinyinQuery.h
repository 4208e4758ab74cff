#pragma once
// The search box's text read as pinyin: whether a game's names match it
// through the pinyin readings of their Chinese characters.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pricorne {

// A search text matched against names as a chain of consecutive characters.
// Each Chinese character of a name takes from the text one of its readings
// whole ("zhan"), its first letter ("z") or, for a reading that starts with
// zh, ch or sh, those two letters; any of its readings serves, and the text
// may end inside one (typing on, "zhandife"), except when the chain holds
// that one character alone: then it must spell a whole reading. A typed u also stands for v
// (u with diaeresis). A Chinese character also takes itself or its
// simplified form, and every other character of a name takes itself, Latin
// letters compared without regard to case. The characters NormaliseForSearch
// removes are skipped; a chain starts at a Chinese character or at the first
// letter or digit of a run of them, never inside such a run. A text without
// a Latin letter, or of kLongestText bytes or more, matches nothing here.
class PinyinQuery {
public:
    // `text` is the search text as NormaliseForSearch and AsciiLowerChars
    // leave it.
    explicit PinyinQuery(std::string text);

    // Whether the chain can run through the English name or the display name
    // (GBK, as the list holds them); the two are read as separate words,
    // one after the other.
    bool Matches(std::string_view englishName, std::string_view name) const;

    // The chain keeps the lengths of the text it has taken in 64 bits.
    static constexpr std::size_t kLongestText = 64;

private:
    // Whether a chain started in an earlier name or character of `name`
    // ends the text; `taken` carries the chain's lengths on.
    bool ChainEnds(std::string_view name, std::uint64_t& taken) const;

    std::string text_;
    bool spellsPinyin_ = false;
    bool holdsDoubleByte_ = false;
};

}  // namespace pricorne
