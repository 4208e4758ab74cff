#pragma once
// The rules that turn a game's name into what the list tools compare: the
// name order's initial index and the search's normalised name.

#include <string>
#include <string_view>

namespace pricorne {

// The name order's key: the name with blanks, colons, book-title brackets,
// hyphens, apostrophes and right single quotation marks removed, simplified,
// reduced to pinyin initials and lower-cased; then the position of its first
// character in "abcdefghijklmnopqrstuvwxyz0123456789" (1 to 36), or -1 when
// that character is none of these or nothing is left.
int NameInitialIndex(std::string_view name);

// The name (or search text) with every blank, colon (ASCII and full-width),
// book-title bracket, hyphen, apostrophe and left single quotation mark
// removed; the search compares these forms.
std::string NormaliseForSearch(std::string_view text);

// Whether one character (a byte, or both bytes of a double-byte character)
// is one of those NormaliseForSearch removes.
bool IsRemovedForSearch(std::string_view character);

}  // namespace pricorne
