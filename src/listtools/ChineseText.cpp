/*
 * Converts and reads GBK text two bytes at a time with generated tables. ToSimplifiedChinese uses
 * a sorted list of traditional-to-simplified code pairs searched by halving. PinyinInitials uses a
 * grid of initials indexed by the two bytes. PinyinReadings uses a flat grid whose entries either
 * are one syllable number or point into a polyphonic list. Each scan steps past the byte after one
 * that starts a two-byte character, so a character's second byte is never read as a character of
 * its own.
 */
#include "listtools/ChineseText.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "support/TextHelpers.h"

namespace pricorne {
namespace {

#include "listtools/generated/ChineseTables.inc"

// The lookup below searches the pairs by halving.
static_assert(std::is_sorted(std::begin(kSimplifiedPairs), std::end(kSimplifiedPairs),
    [](const SimplifiedPair& a, const SimplifiedPair& b) { return a.traditional < b.traditional; }));

constexpr unsigned char kTableFirstByte = 176;
constexpr unsigned char kTableLastByte = 247;
constexpr unsigned char kTableFirstSecondByte = 161;
constexpr unsigned char kTableLastSecondByte = 254;

// The pinyin table's entry for a two-byte character, kNoReading outside it.
char PinyinEntry(unsigned char first, unsigned char second)
{
    // The grid covers first bytes 176 to 247 and second bytes 161 to 254. The bytes 176, 161 give
    // entry [0][0], and anything outside returns kNoReading, so the caller copies the character.
    if (first < kTableFirstByte || first > kTableLastByte || second < kTableFirstSecondByte ||
        second > kTableLastSecondByte)
        return kNoReading;
    return kPinyinInitialTable[first - kTableFirstByte][second - kTableFirstSecondByte];
}

}  // namespace

std::string ToSimplifiedChinese(std::string_view text)
{
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // A lead byte with no byte after it is left as it is.
        if (!IsGbkLeadByte(static_cast<unsigned char>(out[i])) || i + 1 == out.size())
            continue;
        // The first byte goes high, so bytes 0xB1 0xA2 give 0xB1A2, the form by which the pairs'
        // traditional field is sorted.
        const auto code = static_cast<std::uint16_t>(
            static_cast<unsigned char>(out[i]) << 8 | static_cast<unsigned char>(out[i + 1]));
        const auto* pair = std::lower_bound(std::begin(kSimplifiedPairs), std::end(kSimplifiedPairs), code,
            [](const SimplifiedPair& p, std::uint16_t c) { return p.traditional < c; });
        if (pair != std::end(kSimplifiedPairs) && pair->traditional == code) {
            out[i] = static_cast<char>(pair->simplified >> 8);
            out[i + 1] = static_cast<char>(pair->simplified & 0xFF);
        }
        // The second byte is skipped whether or not the pair was replaced.
        ++i;
    }
    return out;
}

std::string PinyinInitials(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto first = static_cast<unsigned char>(text[i]);
        if (first < 128) {
            out.push_back(text[i]);
            continue;
        }
        // At the end of the text this view holds one byte; it has no entry and is copied.
        const std::string_view character = text.substr(i, 2);
        const char entry =
            character.size() == 2 ? PinyinEntry(first, static_cast<unsigned char>(character[1])) : kNoReading;
        if (entry == kNoReading)
            out.append(character);
        else if (entry != kNoInitial)
            out.push_back(entry);
        ++i;
    }
    return out;
}

std::span<const std::uint16_t> PinyinReadings(std::uint16_t code)
{
    const int first = code >> 8;
    const int second = code & 0xFF;
    // Row-major index into the grid; the checks below reject bytes outside it before any entry is
    // read.
    const int position = (first - kGbkFirstByte) * kGbkSecondBytes + (second - kGbkSecondByte);
    if (first < kGbkFirstByte || second < kGbkSecondByte || second >= kGbkSecondByte + kGbkSecondBytes ||
        position >= static_cast<int>(std::size(kPinyinReadingEntries)))
        return {};
    const std::uint16_t& entry = kPinyinReadingEntries[position];
    if (entry == kNoSyllable)
        return {};
    // A plain entry is itself the one syllable number, returned as a one-element span over the
    // static table.
    if ((entry & kPolyphonic) == 0)
        return {&entry, 1};
    // With the flag cleared, the entry indexes kPolyphonicStarts: index 5 gives the readings from
    // starts[5] up to, but not including, starts[6].
    const std::uint16_t polyphonic = entry & ~kPolyphonic;
    return {
        kPolyphonicReadings + kPolyphonicStarts[polyphonic], kPolyphonicReadings + kPolyphonicStarts[polyphonic + 1]};
}

std::string_view PinyinSyllable(std::uint16_t syllable)
{
    // An unknown number gives an empty view instead of reading past the table.
    return syllable < std::size(kPinyinSyllables) ? kPinyinSyllables[syllable] : std::string_view();
}

}  // namespace pricorne
