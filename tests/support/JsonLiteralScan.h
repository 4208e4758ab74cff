#pragma once
// The path lookup of JsonDocument done the slow, literal way, as the reference
// its index is checked against: the path is cut into components, then every
// node after the root is looked at in order with a component number i.

#include "support/JsonDocument.h"
#include "support/TextHelpers.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace pricorne {

// 1-based position of the node that a non-empty path names in nodes (a
// document's CopyNodes), or 0.
inline int LiteralPathScan(const std::vector<JsonNode>& nodes, std::string_view path)
{
    std::vector<std::string> components = SplitText(ReplaceAll(path, "[", ".["), ".");
    if (!components.empty() && components.front().empty())
        components.erase(components.begin());
    const auto n = static_cast<std::int64_t>(components.size());
    if (n == 0)
        return 0;
    std::int64_t i = 1;
    std::size_t k = 1;
    while (k < nodes.size()) {
        const std::int64_t d = std::int64_t{nodes[k].level} - 1;
        if (d < 1 || d > i) {
            ++k;
        } else if (d < i) {
            i = d;  // look at the same node again
        } else if (nodes[k].name != components[static_cast<std::size_t>(i - 1)]) {
            ++k;
        } else if (i < n) {
            ++i;
            ++k;
        } else {
            return static_cast<int>(k + 1);
        }
    }
    return 0;
}

}  // namespace pricorne
