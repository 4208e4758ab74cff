#pragma once
// Conversions between the store's UTF-8, UTF-16 units and the program's GBK
// text (Windows code page 936). A character GBK cannot hold becomes "?".

#include <string>
#include <string_view>

namespace pricorne {

// UTF-8 bytes to GBK text; malformed sequences and characters without a GBK
// equivalent become "?" (one per character).
std::string Utf8ToAnsi(std::string_view utf8);

// GBK text to UTF-8, for the edges of the program (the window, the command
// line output). Invalid bytes become U+FFFD.
std::string AnsiToUtf8(std::string_view gbk);

// One UTF-16 code unit as GBK: one or two bytes, "?" when GBK has no
// equivalent (a lone surrogate included), nothing for the unit 0.
std::string Utf16UnitToAnsi(char16_t unit);

}  // namespace pricorne

// A UTF-8 source literal as GBK program text, converted once per use site.
#define GBK(utf8Literal)                                                                                               \
    ([]() -> const std::string& {                                                                                      \
        static const std::string converted = ::pricorne::Utf8ToAnsi(utf8Literal);                                      \
        return converted;                                                                                              \
    }())
