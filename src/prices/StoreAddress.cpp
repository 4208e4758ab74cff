#include "prices/StoreAddress.h"

#include "support/TextHelpers.h"

#include <vector>

namespace pricorne {

std::optional<std::string> StorePathOfAddress(std::string_view address)
{
    constexpr std::string_view kMarker = "/store/";
    if (address.empty() || FindText(address, kMarker) < 0)
        return std::nullopt;
    std::vector<std::string> pieces = SplitText(address, kMarker);
    if (pieces.back().empty())
        pieces.pop_back();
    if (pieces.size() != 2)
        return std::nullopt;
    std::string path = pieces[1];
    if (!path.empty() && path.back() == '/')
        path.pop_back();
    return "/" + path;
}

}  // namespace pricorne
