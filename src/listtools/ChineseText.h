#pragma once
// Character-by-character operations on Chinese GBK text: the simplified form
// of traditional characters, the pinyin initials of GB2312 characters and the
// pinyin readings of GBK characters. The tables are generated from the Unihan
// database by data/make_tables.py.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pricorne {

// Every traditional character replaced by its simplified form, one character
// for one, so the text keeps its length in bytes. Other characters, stray
// bytes included, pass unchanged.
std::string ToSimplifiedChinese(std::string_view text);

// The text with each GB2312 Chinese character replaced by the first letter
// of the initial consonant of its first Mandarin reading (zh, ch and sh give
// z, c and s; y and w count as initials), or removed when that reading starts
// with a vowel. A byte below 128 is a one-byte character and is copied; a
// byte of 128 or above starts a two-byte character, which is copied whole
// when it has no reading.
std::string PinyinInitials(std::string_view text);

// The pinyin readings of the double-byte GBK character whose first byte is
// the high byte of `code` and second byte its low byte, as syllable numbers
// for PinyinSyllable, the most common reading first; empty for a character
// without a reading and for every code that is no double-byte character.
std::span<const std::uint16_t> PinyinReadings(std::uint16_t code);

// The syllable a number of PinyinReadings stands for: lower-case letters,
// without tone, u with diaeresis written v ("zhan", "nv").
std::string_view PinyinSyllable(std::uint16_t syllable);

}  // namespace pricorne
