// Checks the JSON document's path index against the literal node scan: the
// input is a document, optionally followed by a NUL byte and paths separated
// by NUL bytes; the chain of names of the first nodes is queried as well.
// Any disagreement aborts.

#include "FuzzCheck.h"
#include "support/JsonDocument.h"

#include "../tests/support/JsonLiteralScan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using pricorne::JsonDocument;
using pricorne::JsonNode;
using pricorne::fuzzing::Check;

void Compare(const JsonDocument& document, const std::vector<JsonNode>& nodes, std::string_view path)
{
    if (path.empty())
        return;
    int type = -1;
    int position = -1;
    const std::string value = document.GetValue(path, &type, &position);
    const int expected = pricorne::LiteralPathScan(nodes, path);
    Check(position == expected);
    if (expected > 0) {
        const JsonNode& node = nodes[static_cast<std::size_t>(expected - 1)];
        Check(value == node.value && type == node.type);
    } else {
        Check(value.empty() && type == 0);
    }
}

// The path made of a node's literal chain of names.
std::string ChainPath(const std::vector<JsonNode>& nodes, std::size_t k)
{
    std::vector<std::string_view> chain = {nodes[k].name};
    std::int64_t level = nodes[k].level;
    for (std::size_t j = k; j-- > 1;) {
        if (nodes[j].level < level && nodes[j].level >= 2) {
            chain.push_back(nodes[j].name);
            level = nodes[j].level;
        }
    }
    std::string path;
    for (auto name = chain.rbegin(); name != chain.rend(); ++name)
        path.append(path.empty() || name->starts_with("[") ? "" : ".").append(*name);
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = std::min(bytes.find('\0'), bytes.size());
    JsonDocument document;
    document.ParseBytes(bytes.substr(0, split));
    std::vector<JsonNode> nodes;
    document.CopyNodes(nodes);

    for (std::size_t k = 1; k < nodes.size() && k < 64; ++k)
        Compare(document, nodes, ChainPath(nodes, k));
    std::string_view paths = bytes.substr(split);
    while (!paths.empty()) {
        paths.remove_prefix(1);
        const std::size_t end = std::min(paths.find('\0'), paths.size());
        Compare(document, nodes, paths.substr(0, end));
        paths.remove_prefix(end);
    }
    return 0;
}
