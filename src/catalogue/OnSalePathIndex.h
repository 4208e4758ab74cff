#pragma once
// Answers "does this offer path occur in the on-sale list?" for every offer
// of a catalogue. The answer is exactly FindText's on the CR LF joined list:
// a match anywhere, also inside a longer path, that starts on a character
// boundary of the list read as GBK text; an empty path is found in any
// non-empty list. Instead of scanning the whole list once per offer, the
// index groups the list's character boundaries by the byte there and sorts a
// group by the bytes that follow, when a path first starts with its byte;
// each question is then a binary search. Paths usually start with "/", so
// only a small part of the list is ever sorted. For one thread at a time.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pricorne {

class OnSalePathIndex {
public:
    // The list is copied; the index does not refer to the caller's text.
    explicit OnSalePathIndex(std::string joinedPaths);

    bool Contains(std::string_view path) const;

private:
    // Boundaries are sorted by at most this many following bytes; a longer
    // path falls back to FindText.
    static constexpr std::size_t kKeyBytes = 256;

    std::string_view KeyAt(std::uint32_t position) const;

    std::string text_;
    // Boundaries grouped by their byte; group b is [groupStart_[b], groupStart_[b + 1]).
    mutable std::vector<std::uint32_t> boundaries_;
    std::array<std::uint32_t, 257> groupStart_{};
    mutable std::array<bool, 256> groupSorted_{};  // the group is sorted by KeyAt
    bool indexed_ = false;  // false for a list too long to index
};

}  // namespace pricorne
