/*
 * Checks byte-string helpers that treat text as GBK, where a lead byte and the byte after it form
 * one character. They cover searching, replacing, splitting, lowering and percent-encoding;
 * reading, rounding and formatting numbers; date keys; and UTF-8, UTF-16 and GBK conversion. The
 * search, replace and lowering cases never act on a byte inside a double-byte character on its
 * own.
 */
#include "support/TextHelpers.h"
#include "support/TextEncoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace pricorne {
namespace {

struct FindCase {
    std::string text;
    std::string needle;
    int expected;
};

TEST(TextHelpers, FindTextPositionsAndCharacterBoundaries)
{
    // "中" is D6 D0 and "文" is CE C4 in GBK; "\xD0\xCE" straddles them.
    const std::string zhongwen = "\xD6\xD0\xCE\xC4";
    // Positions count from 1 and -1 means not found. In the last straddling row the single a puts
    // the two characters at bytes 2 to 5, so the appended pair starts a character at 6.
    const FindCase cases[] = {
        {"hello", "l", 3}, {"hello", "lo", 4}, {"hello", "x", -1}, {"hello", "", 1}, {"", "", -1}, {"", "a", -1},
        {"ab", "abc", -1}, {zhongwen, "\xCE\xC4", 3}, {zhongwen, "\xD0\xCE", -1},  // would start inside a character
        {"a" + zhongwen + "\xD0\xCE", "\xD0\xCE", 6},  // found once it stands on a boundary
        {zhongwen + "x", "x", 5}, {"Case", "case", -1},  // bytes compare exactly
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindText(c.text, c.needle), c.expected) << c.text << " / " << c.needle;
}

TEST(TextHelpers, ReplaceAndSplitRespectCharacters)
{
    EXPECT_EQ(ReplaceAll("a-b-c", "-", ""), "abc");
    EXPECT_EQ(ReplaceAll("\xD6\xD0\xCE\xC4", "\xD0\xCE", "x"), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(SplitText("a/b//c/", "/"), (std::vector<std::string>{"a", "b", "", "c", ""}));
    EXPECT_EQ(SplitText("abc", "/"), (std::vector<std::string>{"abc"}));
}

TEST(TextHelpers, AsciiLowerCharsLeavesDoubleByteCharactersWhole)
{
    // 0x81 0x41 and 0x81 0x61 are two different GBK characters.
    const struct {
        const char* text;
        const char* lowered;
    } cases[] = {
        {"AbC-Z", "abc-z"},
        {"X\x81\x41Y", "x\x81\x41y"},
        {"\x81\x61\x81\x5A", "\x81\x61\x81\x5A"},
        {"\xD6\xD0"
         "A",
            "\xD6\xD0"
            "a"},
        {"Q\x81", "q\x81"},
        {"", ""},
    };
    // A 0x81 byte makes the next byte its trail, so that byte is never lowered even when it is an
    // ASCII letter. A lone lead byte at the end is kept.
    for (const auto& c : cases)
        EXPECT_EQ(AsciiLowerChars(c.text), c.lowered) << c.text;
}

TEST(TextHelpers, PercentEncodeKeepsOnlyUnreservedBytes)
{
    const std::pair<std::string, std::string> cases[] = {
        {"Origin.OFR.50.0001234", "Origin.OFR.50.0001234"},
        {"a-b_c~d", "a-b_c~d"},
        {"", ""},
        {"A,B&offerIds=C#x", "A%2CB%26offerIds%3DC%23x"},
        {"a b/c?d%", "a%20b%2Fc%3Fd%25"},
        {"\r\n", "%0D%0A"},
        {std::string("\x00\xff", 2), "%00%FF"},
        {GBK("战"), "%D5%BD"},
    };
    // Letters, digits, -, _, . and ~ pass through. Each other byte shown, including each byte of a
    // GBK character, becomes % and two upper-case hex digits.
    for (const auto& [text, encoded] : cases)
        EXPECT_EQ(PercentEncode(text), encoded) << text;
}

TEST(TextHelpers, FormatG13)
{
    const std::pair<double, const char*> cases[] = {
        {13.48, "13.48"},
        {95.5, "95.5"},
        {100, "100"},
        {0, "0"},
        {-3, "-3"},
        {0.0001, "0.0001"},
        {0.00001, "1e-05"},
        {1234567890123.0, "1234567890123"},
        {12345678901234.0, "1.234567890123e+13"},
        {1.0 / 3, "0.3333333333333"},
    };
    // The rows follow printf's %.13g: 13 significant digits, no trailing zeros, and exponent form
    // below 1e-4 or from 1e13, so a 13-digit integer stays plain.
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatG13(value), text) << value;
}

TEST(TextHelpers, RoundHalfAwayFromZeroAfterNudge)
{
    // Prices are 32-bit floats widened to double before they are rounded.
    EXPECT_EQ(FormatG13(RoundHalfAway(double(59.99f) / double(4.45f), 2)), "13.48");
    EXPECT_EQ(FormatG13(RoundHalfAway(double(1490.0f) / double(15.6f), 2)), "95.51");
    EXPECT_EQ(FormatG13(RoundHalfAway(double(0.125f), 2)), "0.13");
    // 4.995f and 0.145f are stored just below their decimal values, so the nudge does not lift
    // them to a half and they round down. 0.125f is exact and rounds up.
    EXPECT_EQ(FormatG13(RoundHalfAway(double(4.995f), 2)), "4.99");
    EXPECT_EQ(FormatG13(RoundHalfAway(double(4.4567f), 2)), "4.46");
    EXPECT_EQ(FormatG13(RoundHalfAway(double(0.145f), 2)), "0.14");
    EXPECT_EQ(FormatG13(RoundHalfAway(-0.125, 2)), "-0.13");
    EXPECT_EQ(RoundHalfAway(0, 2), 0);
    EXPECT_EQ(FormatG13(RoundHalfAway(33.333333, 2)), "33.33");
}

TEST(TextHelpers, LeadingNumberReaders)
{
    // The readers take the leading number after spaces and give 0 when there is none. 1e reads as
    // 1, and 1e999 clamps to the largest float instead of infinity.
    const std::pair<const char*, float> floats[] = {
        {"59.99", 59.99f},
        {"  4.45 TWD", 4.45f},
        {"-1.5e2x", -150.0f},
        {"+2", 2.0f},
        {".5", 0.5f},
        {"abc", 0.0f},
        {"", 0.0f},
        {"1e", 1.0f},
        {"1e999", 3.4028235e38f},
        {"-", 0.0f},
    };
    for (const auto& [text, value] : floats)
        EXPECT_EQ(ReadFloat32(text), value) << text;

    const std::pair<const char*, std::int32_t> ints[] = {
        {"42", 42},
        {" -7abc", -7},
        {"x1", 0},
        {"", 0},
        {"3.9", 3},
        {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& [text, value] : ints)
        EXPECT_EQ(ReadInt32(text), value) << text;
}

TEST(TextHelpers, ReadDoubleReadsTheLeadingDecimalNumber)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Only decimal text counts, so inf and nan give 0. Unlike ReadFloat32, overflow gives signed
    // infinity. The subnormal 1e-310 survives, and smaller values give a zero that keeps its sign.
    const std::pair<const char*, double> cases[] = {
        {"19.99", 19.99},
        {" -3x", -3.0},
        {"+1", 1.0},
        {"1.", 1.0},
        {".5", 0.5},
        {"1e5", 1e5},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"007", 7.0},
        {"", 0.0},
        {"-", 0.0},
        {".", 0.0},
        {"inf", 0.0},
        {"nan", 0.0},
        {"0x10", 0.0},
        {"1e-310", 1e-310},
        {"1e400", inf},
        {"-1e400", -inf},
        {"1e-400", 0.0},
        {"123456e-330", 0.0},
        {"0.0000001e310", 1e303},
        {"100000e305", inf},
        {"1e99999999999", inf},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(ReadDouble(text), value) << text;
    EXPECT_TRUE(std::signbit(ReadDouble("-1e-400")));
}

TEST(TextHelpers, RoundDecimalTextRoundsTheWrittenDigits)
{
    struct Case {
        std::string text;
        int places;
        std::string expected;
    };
    // Leading and trailing zeros are dropped, and a negative that rounds to zero prints as 0.
    // Empty text means no number or too many integer digits: 1e309 is written out, 1e401 is not.
    const Case cases[] = {
        // Fewer places than the limit: the number as written, in its shortest form.
        {"0.1389", 6, "0.1389"},
        {"4.4567", 6, "4.4567"},
        {"170", 6, "170"},
        {"170.000", 6, "170"},
        {"007.50", 6, "7.5"},
        {" 20.8513<p>", 6, "20.8513"},
        {"+2", 6, "2"},
        {".5", 6, "0.5"},
        {"1.", 6, "1"},
        // Halves go away from zero on the written digits, which no binary value disturbs.
        {"0.145", 2, "0.15"},
        {"0.1234565", 6, "0.123457"},
        {"0.1234564999", 6, "0.123456"},
        {"170.1234565", 6, "170.123457"},
        {"-0.1234565", 6, "-0.123457"},
        {"4.4567", 2, "4.46"},
        {"0.9999995", 6, "1"},
        {"99.9999999", 6, "100"},
        {"0.0000005", 6, "0.000001"},
        {"0.0000004999", 6, "0"},
        {"0.00000001", 6, "0"},
        {"-0.0000001", 6, "0"},
        {"0", 6, "0"},
        {"-0", 6, "0"},
        // Exponents are written out.
        {"1.5e-3", 6, "0.0015"},
        {"1E2", 6, "100"},
        {"2.5e-7", 6, "0"},
        {"1e-999999999", 6, "0"},
        {"1e309", 0, "1" + std::string(309, '0')},
        // No number, or too many digits before the point to write out.
        {"", 6, ""},
        {"abc", 6, ""},
        {"nan", 6, ""},
        {"inf", 6, ""},
        {"-", 6, ""},
        {"1e401", 6, ""},
        {std::string(100000, '9'), 6, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundDecimalText(c.text, c.places), c.expected) << c.text.substr(0, 40) << " " << c.places;
}

TEST(TextHelpers, DateKeysClampAndFallBack)
{
    // A key is year*10000+month*100+day. Impossible dates and unreadable text fall back to
    // kEarliestDateKey, and out-of-range years clamp to the nearer end.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"2019-04-26", 20190426},
        {"2019-04-26T07:00:00Z", 20190426},
        {"2020/2/29", 20200229},
        {"2019-02-29", kEarliestDateKey},
        {"2019-13-01", kEarliestDateKey},
        {"", kEarliestDateKey},
        {"soon", kEarliestDateKey},
        {"0050-01-01", kEarliestDateKey},
        {"12000-01-01", kLatestDateKey},
    };
    for (const auto& [text, key] : cases)
        EXPECT_EQ(ReadDateKey(text), key) << text;
}

// A character with no GBK form and an invalid UTF-8 byte each become one ?, whatever their length.
TEST(TextEncoding, Utf8ToGbk)
{
    EXPECT_EQ(Utf8ToAnsi(""), "");
    EXPECT_EQ(Utf8ToAnsi("abc"), "abc");
    EXPECT_EQ(Utf8ToAnsi("中文"), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(Utf8ToAnsi("戰爭"), "\x91\xF0\xA0\x8E");  // traditional forms exist in GBK
    EXPECT_EQ(Utf8ToAnsi("a\xF0\x9F\x98\x80z"), "a?z");  // an emoji has no GBK form
    EXPECT_EQ(Utf8ToAnsi("\xFF"), "?");
    EXPECT_EQ(AnsiToUtf8("\xD6\xD0\xCE\xC4"), "中文");
    EXPECT_EQ(GBK("中文"), "\xD6\xD0\xCE\xC4");
}

TEST(TextEncoding, SingleUtf16Units)
{
    EXPECT_EQ(Utf16UnitToAnsi(u'A'), "A");
    EXPECT_EQ(Utf16UnitToAnsi(0x4E2D), "\xD6\xD0");
    // A zero unit gives empty text, and a lone surrogate gives ?.
    EXPECT_EQ(Utf16UnitToAnsi(0), "");
    EXPECT_EQ(Utf16UnitToAnsi(0xD83D), "?");
    EXPECT_EQ(Utf16UnitToAnsi(0x20AC), "\x80");  // the euro sign of code page 936
}

}  // namespace
}  // namespace pricorne
