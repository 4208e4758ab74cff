#include "listtools/NameText.h"

#include <gtest/gtest.h>

#include "support/TextEncoding.h"

namespace pricorne {
namespace {

// Name order keys: letters a to z are 1 to 26, digits 0 to 9 are 27 to 36.
constexpr int LetterKey(char letter) { return letter - 'a' + 1; }
constexpr int DigitKey(char digit) { return digit - '0' + 27; }
constexpr int kNoKey = -1;

TEST(NameText, InitialIndexOfNames)
{
    // Names are written in UTF-8 and converted to GBK program text.
    const struct {
        const char* name;
        int key;
    } cases[] = {
        {"Apex Legends", LetterKey('a')}, {"apex legends", LetterKey('a')}, {"Zuma", LetterKey('z')},
        {"《A Way Out》", LetterKey('a')},  // the book-title bracket is removed
        {" : - 'Mass Effect", LetterKey('m')},  // so are blanks, colons, hyphens, apostrophes
        {"：Battlefield", LetterKey('b')},  // and the full-width colon
        {"’Tis", LetterKey('t')},  // the right single quotation mark too
        {"‘Tis", kNoKey},  // but not the left one
        {"0 A.D.", DigitKey('0')}, {"1943", DigitKey('1')}, {"9 Monkeys", DigitKey('9')},
        {"[Bracket]", kNoKey},  // a symbol that is not removed
        {"战地", LetterKey('z')}, {"戰地", LetterKey('z')},  // by the simplified form of 戰
        {"爱丽丝", LetterKey('l')},  // 爱 has no initial and gives nothing
        {"龍", LetterKey('l')}, {"銀河", LetterKey('y')}, {"★Star", kNoKey},  // a double-byte symbol is copied whole
        {"", kNoKey}, {" :-'", kNoKey},  // nothing is left
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameInitialIndex(Utf8ToAnsi(c.name)), c.key) << c.name;
}

TEST(NameText, SearchNormalisationRemovesTheSearchMarks)
{
    const struct {
        const char* text;
        const char* normalised;
    } cases[] = {
        {"Star Wars: Jedi", "StarWarsJedi"},
        {"《战地》：1942", "战地1942"},
        {"Half-Life", "HalfLife"},
        {"Assassin's ‘Creed’", "AssassinsCreed’"},  // the right quotation mark stays
        {"  ", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseForSearch(Utf8ToAnsi(c.text)), Utf8ToAnsi(c.normalised)) << c.text;
}

TEST(NameText, RemovalsMatchOnlyWholeCharacters)
{
    // 啊独 is B0 A1 B6 C0: its middle bytes spell 《 (A1 B6) across the two
    // characters, which must not be taken for one.
    const std::string text = Utf8ToAnsi("啊独");
    ASSERT_EQ(text, "\xB0\xA1\xB6\xC0");
    EXPECT_EQ(NormaliseForSearch(text), text);
    EXPECT_EQ(NameInitialIndex(text), LetterKey('d'));
}

}  // namespace
}  // namespace pricorne
