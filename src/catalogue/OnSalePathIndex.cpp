#include "catalogue/OnSalePathIndex.h"

#include "support/TextHelpers.h"

#include <algorithm>
#include <limits>

namespace pricorne {

OnSalePathIndex::OnSalePathIndex(std::string joinedPaths) : text_(std::move(joinedPaths))
{
    if (text_.size() >= std::numeric_limits<std::uint32_t>::max())
        return;
    // The character boundaries as FindText walks them (a GBK lead byte takes
    // the byte after it along), counted and then placed by their byte.
    auto byteAt = [this](std::size_t pos) { return static_cast<unsigned char>(text_[pos]); };
    auto next = [&](std::size_t pos) { return pos + (IsGbkLeadByte(byteAt(pos)) ? 2 : 1); };
    std::array<std::uint32_t, 256> counts{};
    for (std::size_t pos = 0; pos < text_.size(); pos = next(pos))
        ++counts[byteAt(pos)];
    for (int b = 0; b < 256; ++b)
        groupStart_[b + 1] = groupStart_[b] + counts[b];
    boundaries_.resize(groupStart_[256]);
    std::array<std::uint32_t, 256> fill{};
    std::copy(groupStart_.begin(), groupStart_.end() - 1, fill.begin());
    for (std::size_t pos = 0; pos < text_.size(); pos = next(pos))
        boundaries_[fill[byteAt(pos)]++] = static_cast<std::uint32_t>(pos);
    indexed_ = true;
}

std::string_view OnSalePathIndex::KeyAt(std::uint32_t position) const
{
    return std::string_view(text_).substr(position, kKeyBytes);
}

bool OnSalePathIndex::Contains(std::string_view path) const
{
    if (path.empty())
        return !text_.empty();
    if (!indexed_ || path.size() > kKeyBytes)
        return FindText(text_, path) > 0;
    const unsigned char group = static_cast<unsigned char>(path[0]);
    const auto begin = boundaries_.begin() + groupStart_[group];
    const auto end = boundaries_.begin() + groupStart_[group + 1];
    if (!groupSorted_[group]) {
        std::sort(begin, end, [this](std::uint32_t a, std::uint32_t b) { return KeyAt(a) < KeyAt(b); });
        groupSorted_[group] = true;
    }
    // Keys that begin with the path stand together, from the first key not
    // below it. Within a match the boundaries follow from the path's own
    // bytes, so a match at a boundary is a match FindText finds.
    const auto first = std::lower_bound(
        begin, end, path, [this](std::uint32_t at, std::string_view wanted) { return KeyAt(at) < wanted; });
    return first != end && KeyAt(*first).substr(0, path.size()) == path;
}

}  // namespace pricorne
