#include "listtools/ChineseText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/TextEncoding.h"

namespace pricorne {
namespace {

// Cases are written in UTF-8 and converted to GBK program text.
struct TextCase {
    const char* text;
    const char* expected;
};

TEST(ChineseText, SimplifiedFormIsCharacterByCharacter)
{
    const TextCase cases[] = {
        {"銀", "银"},
        {"戰", "战"},
        {"龍", "龙"},
        {"戰鬥", "战斗"},
        {"Final Fantasy 龍與地下城", "Final Fantasy 龙与地下城"},
        {"战斗", "战斗"},  // already simplified
        {"乾", "乾"},  // its first simplified variant is itself
        {"", ""},
    };
    for (const TextCase& c : cases) {
        const std::string result = ToSimplifiedChinese(Utf8ToAnsi(c.text));
        EXPECT_EQ(result, Utf8ToAnsi(c.expected)) << c.text;
        EXPECT_EQ(result.size(), Utf8ToAnsi(c.text).size()) << c.text;
    }
}

TEST(ChineseText, SimplifiedFormPassesStrayBytesUnchanged)
{
    // A lead byte at the end has no second byte; 0x80 is a one-byte
    // character in code page 936, so the traditional 銀 after it still maps.
    const TextCase cases[] = {
        {"AB\xE3", "AB\xE3"},
        {"\xE3", "\xE3"},
        {"\x80\xE3\x79", "\x80\xD2\xF8"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(ToSimplifiedChinese(c.text), c.expected);
}

TEST(ChineseText, PinyinInitialsFollowTheFirstReading)
{
    const TextCase cases[] = {
        {"长", "z"},  // zhǎng is its first reading, not cháng
        {"重", "z"},  // zhòng before chóng
        {"中文", "zw"},  // zh gives z; w counts as an initial
        {"一", "y"},  // so does y
        {"嗯", "n"},  // a syllable of the nasal alone
        {"爱", ""},  // ài has no initial consonant
        {"爱丽丝", "ls"},
        {"欧阿", ""},
        {"Zelda 王国", "Zelda wg"},
        {"銀", "銀"},  // a GBK character outside GB2312 is copied whole
        {"《》：", "《》："},  // so are GB2312 symbols
        {"", ""},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(PinyinInitials(Utf8ToAnsi(c.text)), Utf8ToAnsi(c.expected)) << c.text;
}

TEST(ChineseText, PinyinInitialsTakeEveryHighByteAsALeadByte)
{
    const TextCase cases[] = {
        {"\xD7\xFA", "\xD7\xFA"},  // an empty position of the GB2312 area
        {"A\xB0", "A\xB0"},  // a lead byte at the end
        {"\x80\xB0\xA1", "\x80\xB0\xA1"},  // 0x80 takes 0xB0 as its second byte
        {"\xFF\xB0\xA1\xB1", "\xFF\xB0\xA1\xB1"}, {"\xB0\xA1\xB1\xA1", "b"},  // 啊 then 薄: no initial, then b
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(PinyinInitials(c.text), c.expected);
}

// The readings of the first character of GBK text, spelled out.
std::vector<std::string> ReadingsOf(const std::string& gbk)
{
    const auto code =
        static_cast<std::uint16_t>(static_cast<unsigned char>(gbk[0]) << 8 | static_cast<unsigned char>(gbk[1]));
    std::vector<std::string> spelled;
    for (const std::uint16_t syllable : PinyinReadings(code))
        spelled.emplace_back(PinyinSyllable(syllable));
    return spelled;
}

TEST(ChineseText, PinyinReadingsAreTonelessMostCommonFirst)
{
    const struct {
        const char* character;
        std::vector<std::string> readings;
    } cases[] = {
        {"战", {"zhan"}}, {"戰", {"zhan"}},  // traditional, outside GB2312
        {"重", {"zhong", "chong"}},  // polyphonic
        {"長", {"zhang", "chang"}}, {"女", {"nv"}},  // u with diaeresis written v
        {"地", {"de", "di"}}, {"，", {}},  // punctuation has none
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadingsOf(Utf8ToAnsi(c.character)), c.readings) << c.character;
}

TEST(ChineseText, CodesThatAreNoDoubleByteCharacterHaveNoReadings)
{
    for (const std::uint16_t code : {0x0041, 0x8100, 0x817F, 0x81FF, 0xFF40, 0xFEFF, 0xFFFF})
        EXPECT_TRUE(PinyinReadings(code).empty()) << code;
    EXPECT_EQ(PinyinSyllable(0xFFFF), "");
}

}  // namespace
}  // namespace pricorne
