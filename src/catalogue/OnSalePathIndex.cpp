#include "catalogue/OnSalePathIndex.h"

#include "support/TextHelpers.h"

#include <algorithm>
#include <limits>

namespace pricorne {

OnSalePathIndex::OnSalePathIndex(std::string joinedPaths) : text_(std::move(joinedPaths))
{
    if (text_.size() >= std::numeric_limits<std::uint32_t>::max())
        return;
    // The character boundaries as FindText walks them: a GBK lead byte takes
    // the byte after it along.
    for (std::size_t pos = 0; pos < text_.size();) {
        boundaries_.push_back(static_cast<std::uint32_t>(pos));
        pos += IsGbkLeadByte(static_cast<unsigned char>(text_[pos])) ? 2 : 1;
    }
    std::sort(boundaries_.begin(), boundaries_.end(),
              [this](std::uint32_t a, std::uint32_t b) { return KeyAt(a) < KeyAt(b); });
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
    // Keys that begin with the path stand together, from the first key not
    // below it. Within a match the boundaries follow from the path's own
    // bytes, so a match at a boundary is a match FindText finds.
    const auto first = std::lower_bound(boundaries_.begin(), boundaries_.end(), path,
                                        [this](std::uint32_t at, std::string_view wanted) { return KeyAt(at) < wanted; });
    return first != boundaries_.end() && KeyAt(*first).substr(0, path.size()) == path;
}

}  // namespace pricorne
