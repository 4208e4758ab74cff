#include "support/JsonEscapes.h"

#include <cstddef>
#include <optional>

namespace pricorne {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The UTF-16 unit of the four hexadecimal digits at `at`, if there are four.
std::optional<char32_t> HexUnit(std::string_view text, std::size_t at)
{
    if (at + 4 > text.size())
        return std::nullopt;
    char32_t unit = 0;
    for (std::size_t k = at; k < at + 4; ++k) {
        const char c = text[k];
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        // Four digits fold left to right, so "00e9" gives 0xE9.
        unit = unit * 16 + static_cast<char32_t>(digit);
    }
    return unit;
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // For U+00E9 this writes 0xC3 then 0xA9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The single character an escape letter stands for.
char EscapedCharacter(char letter)
{
    switch (letter) {
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return letter;  // \" \\ \/ and any other byte
    }
}

}  // namespace

std::string DecodeJsonEscapes(std::string_view written)
{
    std::string out;
    out.reserve(written.size());
    std::size_t i = 0;
    while (i < written.size()) {
        const std::size_t slash = written.find('\\', i);
        // A backslash that is the last byte has no letter after it, so it is copied along with the
        // rest.
        if (slash == std::string_view::npos || slash + 1 == written.size()) {
            out.append(written.substr(i));
            break;
        }
        out.append(written.substr(i, slash - i));
        const char letter = written[slash + 1];
        // This skips both the backslash and its letter.
        i = slash + 2;
        if (letter != 'u') {
            out += EscapedCharacter(letter);
            continue;
        }
        const std::optional<char32_t> unit = HexUnit(written, i);
        if (!unit) {
            out += "\\u";
            continue;
        }
        i += 4;
        char32_t character = *unit;
        if (IsHighSurrogate(character)) {
            const bool pairFollows = i + 1 < written.size() && written[i] == '\\' && written[i + 1] == 'u';
            const std::optional<char32_t> low = pairFollows ? HexUnit(written, i + 2) : std::nullopt;
            if (low && IsLowSurrogate(*low)) {
                // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
                character = 0x10000 + ((character - 0xD800) << 10) + (*low - 0xDC00);
                i += 6;
            } else {
                // The escape that follows, if there is one, is left in place and decoded on the
                // next pass.
                character = kReplacementCharacter;
            }
        } else if (IsLowSurrogate(character)) {
            character = kReplacementCharacter;
        }
        if (character != 0)
            AppendUtf8(out, character);
    }
    return out;
}

}  // namespace pricorne
