#pragma once
// Byte-level text helpers shared by every subsystem. Program text is GBK
// (code page 936) held in std::string; these helpers never split a
// double-byte character.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pricorne {

// True when byte c starts a GBK double-byte character.
constexpr bool IsGbkLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// 1-based byte position of the first occurrence of needle in text, or -1.
// The scan steps over both bytes of a double-byte character, so a match never
// starts inside one. An empty needle is found at 1 in a non-empty text and
// nowhere in an empty one. `from` is the 1-based position to start at and must
// be a character boundary.
int FindText(std::string_view text, std::string_view needle, int from = 1);

// Every occurrence of `what` replaced by `with`, scanning at character
// boundaries as FindText does.
std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with);

// The text with every control byte (below 0x20, and 0x7F) written as \xHH
// and every backslash doubled, so that text from outside cannot steer the
// terminal or the message it is shown in.
std::string EscapeControlBytes(std::string_view text);

// The text split at every occurrence of `separator` (a non-empty separator).
std::vector<std::string> SplitText(std::string_view text, std::string_view separator);

// Blanks are tab, line feed, carriage return and space.
constexpr bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
std::string_view TrimBlanks(std::string_view text);
bool IsBlankText(std::string_view text);  // empty or only blanks
std::string RemoveAll(std::string_view text, char c);
std::string AsciiLower(std::string_view text);
std::string AsciiUpper(std::string_view text);
// A to Z made a to z in single-byte characters only: a double-byte
// character is left whole even when its second byte is a capital letter.
std::string AsciiLowerChars(std::string_view text);

// Bytes written for a URL's query value: letters, digits and "-._~" as they
// are, every other byte as "%" and two capital hex digits.
std::string PercentEncode(std::string_view text);

// A double written as "%.13g": at most 13 significant digits, shortest form.
std::string FormatG13(double value);

// value rounded to `places` decimals, halves away from zero: the absolute
// value is scaled, 1e-12 is added, and the sign is restored afterwards.
double RoundHalfAway(double value, int places);

// The leading decimal number of `text` (after blanks): optional sign,
// digits, optional point and digits (when `allowFraction`), optional
// exponent; a plus sign is left out. Empty when the text starts with no
// digits.
std::string_view LeadingNumber(std::string_view text, bool allowFraction);

// The leading number of a text as a 32-bit float (blanks skipped, optional
// sign, digits, point, exponent); 0 when the text starts with no number.
float ReadFloat32(std::string_view text);

// The leading number of a text as a double, read the way the C library's
// strtod reads a decimal number but whatever the locale: blanks skipped,
// optional sign, digits, point, exponent; 0 when the text starts with no
// number, the infinity of its sign when too large, 0 when too small.
double ReadDouble(std::string_view text);

// The leading number of a text, read as ReadDouble reads it, rounded to
// `places` decimals half away from zero on its own decimal digits (so 0.145
// rounds up, whatever its nearest binary value), written in the shortest
// form without exponent: "0.1389", "170", "-2.5", "0" for zero of either
// sign. Empty when the text starts with no number, or when the number has
// more than kMaxWrittenIntegerDigits digits before its point.
std::string RoundDecimalText(std::string_view text, int places);
constexpr std::int64_t kMaxWrittenIntegerDigits = 400;

// The leading integer of a text (blanks skipped, optional sign, digits),
// clamped to the 32-bit range; 0 when there is none.
std::int32_t ReadInt32(std::string_view text);

// A year-month-day date (such as 2019-04-26, optionally followed by a time)
// as a sortable day key y*10000+m*100+d. A text that is not a valid date
// counts as 1 January 100; years are clamped to 100..9999.
std::int32_t ReadDateKey(std::string_view text);
constexpr std::int32_t kEarliestDateKey = 1000101;  // 100-01-01
constexpr std::int32_t kLatestDateKey = 99991231;  // 9999-12-31

}  // namespace pricorne
