/*
 * Byte-level helpers for GBK text: searching, replacing and splitting that respect double-byte
 * characters, escaping, case changes and locale-free number reading and rounding. FindText is the
 * shared search that ReplaceAll and SplitText build on. LeadingNumber decides which bytes form a
 * number, and ReadFloat32, ReadDouble and RoundDecimalText each take their number from it, while
 * ReadDouble and RoundDecimalText read the exponent through ReadInt32.
 */
#include "support/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace pricorne {

int FindText(std::string_view text, std::string_view needle, int from)
{
    if (text.empty() || from < 1)
        return -1;
    std::size_t pos = static_cast<std::size_t>(from - 1);
    // An empty needle matches at `from` itself, as long as `from` lies inside the text.
    if (needle.empty())
        return pos < text.size() ? from : -1;
    const std::size_t n = needle.size();
    while (pos + n <= text.size()) {
        // Jump to the next candidate byte, then walk character by character
        // up to it so the candidate is known to be a character boundary.
        const void* hit = std::memchr(text.data() + pos, needle[0], text.size() - pos - n + 1);
        if (!hit)
            return -1;
        const std::size_t target = static_cast<const char*>(hit) - text.data();
        while (pos < target)
            pos += IsGbkLeadByte(static_cast<unsigned char>(text[pos])) ? 2 : 1;
        // When pos overshoots the target, the hit was a trail byte, and the outer loop searches
        // again from pos. For example, with the bytes 0x81 'A', searching for "A" hits position 1,
        // but the walk jumps from 0 to 2, so the result is -1.
        if (pos == target) {
            if (text.compare(pos, n, needle) == 0)
                return static_cast<int>(pos) + 1;
            pos += IsGbkLeadByte(static_cast<unsigned char>(text[pos])) ? 2 : 1;
        }
    }
    return -1;
}

std::string ReplaceAll(std::string_view text, std::string_view what, std::string_view with)
{
    if (what.empty())
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    int from = 1;
    // Searching resumes after the whole match, so matches never overlap: ReplaceAll("aaa", "aa",
    // "b") gives "ba".
    for (int at; (at = FindText(text, what, from)) > 0; from = at + static_cast<int>(what.size())) {
        out.append(text.substr(from - 1, at - from));
        out.append(with);
    }
    out.append(text.substr(from - 1));
    return out;
}

std::string EscapeControlBytes(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes are written as lowercase hex, so 0x1B becomes \x1b. Doubling the backslash
        // keeps an escape apart from a literal "\x1b" already in the text.
        if (byte < 0x20 || byte == 0x7F)
            out.append("\\x").append(1, kHex[byte >> 4]).append(1, kHex[byte & 0xF]);
        else if (c == '\\')
            out.append("\\\\");
        else
            out.push_back(c);
    }
    return out;
}

std::vector<std::string> SplitText(std::string_view text, std::string_view separator)
{
    std::vector<std::string> parts;
    int from = 1;
    for (int at; (at = FindText(text, separator, from)) > 0; from = at + static_cast<int>(separator.size()))
        parts.emplace_back(text.substr(from - 1, at - from));
    parts.emplace_back(text.substr(std::min<std::size_t>(from - 1, text.size())));
    return parts;
}

std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsBlankText(std::string_view text) { return TrimBlanks(text).empty(); }

std::string RemoveAll(std::string_view text, char c)
{
    std::string out;
    out.reserve(text.size());
    for (char b : text)
        if (b != c)
            out.push_back(b);
    return out;
}

std::string AsciiLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string AsciiLowerChars(std::string_view text)
{
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Skips the trail byte; a lead byte in the last position simply ends the loop.
        if (IsGbkLeadByte(static_cast<unsigned char>(out[i])))
            ++i;
        else if (out[i] >= 'A' && out[i] <= 'Z')
            out[i] = static_cast<char>(out[i] - 'A' + 'a');
    }
    return out;
}

std::string AsciiUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string PercentEncode(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Works on bytes, so a double-byte character becomes two %XX groups, and a space becomes %20.
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::string FormatG13(double value)
{
    // to_chars gives printf's "%.13g" without consulting the C locale, which
    // a GUI toolkit may have set to one with a decimal comma.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 13);
    // If to_chars fails, the result is empty text.
    return std::string(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

double RoundHalfAway(double value, int places)
{
    if (value == 0 || !std::isfinite(value))
        return value;
    const double scale = std::pow(10.0, places);
    // The 1e-12 lifts a scaled value that lands a hair below a half, through binary rounding, onto
    // it. 2.5 at 0 places: x is just over 2.5, whole is 2, the remainder is at least 0.5, so the
    // result is 3; -2.5 gives -3.
    const double x = std::fabs(value) * scale + 1e-12;
    double whole = std::floor(x);
    if (x - whole >= 0.5)
        whole += 1;
    const double rounded = whole / scale;
    return value < 0 ? -rounded : rounded;
}

std::string_view LeadingNumber(std::string_view text, bool allowFraction)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    auto eatDigits = [&] {
        std::size_t n = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i, ++n;
        return n;
    };
    digits += eatDigits();
    if (allowFraction) {
        if (i < text.size() && text[i] == '.') {
            ++i;
            digits += eatDigits();
        }
        // An exponent is taken only after at least one digit, and only if digits follow it.
        // Otherwise i goes back to the "e", so "1e" and "1e+" read as "1".
        if (digits > 0 && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
            std::size_t mark = i++;
            if (i < text.size() && (text[i] == '+' || text[i] == '-'))
                ++i;
            if (eatDigits() == 0)
                i = mark;
        }
    }
    // "", "+", "." and "e5" all have no digits and give empty; " +12.5e3x" gives "12.5e3".
    if (digits == 0)
        return {};
    std::string_view number = text.substr(start, i - start);
    if (number.front() == '+')
        number.remove_prefix(1);
    return number;
}

float ReadFloat32(std::string_view text)
{
    const std::string_view number = LeadingNumber(text, true);
    if (number.empty())
        return 0.0f;
    float value = 0.0f;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // On out_of_range, from_chars leaves value unchanged, so the sign and size come from the
    // double reading. A double smaller than 1 in magnitude means the float underflowed.
    if (result.ec == std::errc::result_out_of_range) {
        // Too small becomes 0, too large becomes the largest float of its sign.
        const double wide = ReadDouble(number);
        if (std::fabs(wide) < 1.0)
            return 0.0f;
        return wide < 0 ? std::numeric_limits<float>::lowest() : std::numeric_limits<float>::max();
    }
    return value;
}

double ReadDouble(std::string_view text)
{
    const std::string_view number = LeadingNumber(text, true);
    if (number.empty())
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc::result_out_of_range)
        return value;
    // Out of range: the decimal order of the number tells overflow from underflow.
    const bool negative = number.front() == '-';
    std::int64_t order = 0;
    bool seenDigit = false;
    bool afterPoint = false;
    // Counts the decimal order: +1 for each digit before the point from the first non-zero digit
    // on, -1 for each zero between the point and the first non-zero digit. "12e400": the digits
    // give 2 and the exponent 400, so order is 402 and the result is infinity. "0.00012e-400": the
    // zeros give -3, so order is -403 and the result is 0.
    std::size_t i = negative ? 1 : 0;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        if (number[i] == '.')
            afterPoint = true;
        else if (number[i] != '0')
            seenDigit = true;
        if (!seenDigit && afterPoint && number[i] == '0')
            --order;
        else if (!afterPoint && seenDigit)
            ++order;
    }
    // The exponent starts after the "e"; with no exponent the text is empty and ReadInt32 gives 0.
    // Clamping keeps the sum bounded.
    order += std::clamp<std::int64_t>(ReadInt32(number.substr(std::min(i + 1, number.size()))), -100000, 100000);
    const double magnitude = order > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -magnitude : magnitude;
}

std::string RoundDecimalText(std::string_view text, int places)
{
    const std::string_view number = LeadingNumber(text, true);
    if (number.empty())
        return {};
    // The value is 0.d1d2d3... times ten to the power `order`, with d1 the
    // first digit that is not 0.
    const bool negative = number.front() == '-';
    std::string digits;
    std::int64_t order = 0;
    bool afterPoint = false;
    std::size_t i = negative ? 1 : 0;
    for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
        if (number[i] == '.') {
            afterPoint = true;
        } else if (!digits.empty() || number[i] != '0') {
            digits += number[i];
            if (!afterPoint)
                ++order;
        } else if (afterPoint) {
            --order;  // a zero between the point and the first digit
        }
    }
    // The exponent shifts the order directly, since the digits already stand as 0.d1d2..., so
    // "1.5e2" has digits 15 and order 3.
    if (i < number.size())
        order += ReadInt32(number.substr(i + 1));
    // Limits the integer digits written, since order sets how many zeros are appended.
    if (order > kMaxWrittenIntegerDigits)
        return {};

    // Half away from zero, decided by the first digit left out.
    const std::int64_t keep = std::max<std::int64_t>(order + places, 0);
    if (keep < static_cast<std::int64_t>(digits.size())) {
        const bool up = keep == order + places && digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        // The carry runs through trailing nines. "9.96" at 1 place keeps "99", which becomes "00",
        // gains a leading "1" and has order 2, and is finally written "10".
        if (up) {
            std::size_t at = digits.size();
            while (at > 0 && digits[at - 1] == '9')
                digits[--at] = '0';
            if (at == 0) {
                digits.insert(digits.begin(), '1');
                ++order;
            } else {
                ++digits[at - 1];
            }
        }
    }
    // Only zeros after the point are dropped (size > order), so "170" keeps its zero.
    while (!digits.empty() && digits.back() == '0' && static_cast<std::int64_t>(digits.size()) > order)
        digits.pop_back();
    // Returned before the sign is added, so -0.0001 at 2 places gives "0", not "-0".
    if (digits.empty())
        return "0";

    std::string out = negative ? "-" : "";
    if (order <= 0) {
        out.append("0.").append(static_cast<std::size_t>(-order), '0').append(digits);
    } else if (static_cast<std::int64_t>(digits.size()) <= order) {
        out.append(digits).append(static_cast<std::size_t>(order) - digits.size(), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(order))
            .append(".")
            .append(digits, static_cast<std::size_t>(order));
    }
    return out;
}

std::int32_t ReadInt32(std::string_view text)
{
    std::string_view number = LeadingNumber(text, false);
    if (number.empty())
        return 0;
    const bool negative = number.front() == '-';
    if (negative)
        number.remove_prefix(1);
    std::int64_t value = 0;
    for (char c : number) {
        value = value * 10 + (c - '0');
        // Stops once past 2147483648, so the int64 cannot overflow. The limit still lets
        // "-2147483648" reach the int32 minimum exactly, while larger values clamp.
        if (value > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1)
            break;
    }
    if (negative)
        value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        value, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t ReadDateKey(std::string_view text)
{
    text = TrimBlanks(text);
    std::size_t i = 0;
    auto readNumber = [&](int maxDigits, int& out) {
        std::size_t begin = i;
        out = 0;
        // A year takes up to 9 digits, and month and day up to 2 each. Separators may be "-" or
        // "/", mixed.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && static_cast<int>(i - begin) < maxDigits)
            out = out * 10 + (text[i++] - '0');
        return i > begin;
    };
    auto readSeparator = [&] {
        if (i < text.size() && (text[i] == '-' || text[i] == '/')) {
            ++i;
            return true;
        }
        return false;
    };
    int year = 0, month = 0, day = 0;
    if (!readNumber(9, year) || !readSeparator() || !readNumber(2, month) || !readSeparator() || !readNumber(2, day))
        return kEarliestDateKey;
    // Whatever follows must not continue the date (a time may follow).
    if (i < text.size() && text[i] >= '0' && text[i] <= '9')
        return kEarliestDateKey;
    static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February allows 29 here, and the leap check below rejects it in other years.
    if (month < 1 || month > 12 || day < 1 || day > kDays[month - 1])
        return kEarliestDateKey;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (month == 2 && day == 29 && !leap)
        return kEarliestDateKey;
    const std::int64_t key = std::int64_t{year} * 10000 + month * 100 + day;
    // Clamping handles years outside 100..9999: "50-01-01" gives 500101, raised to 1000101, and a
    // 5-digit year drops to 99991231.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(key, kEarliestDateKey, kLatestDateKey));
}

}  // namespace pricorne
