#pragma once
// Path lookup over the flat node list of a JSON document.

#include <cstdint>
#include <span>
#include <vector>

namespace pricorne {

// What a path query looks at in one node: its name (an id in the document's
// name table, equal ids for equal names) and its nesting level.
struct JsonNodeKey {
    std::uint32_t name = 0;
    std::int32_t level = 0;
};

// One component of a path: the id of its name and, for an array index such
// as [12], the index, which lets a lookup try the element's own slot first.
struct JsonPathStep {
    std::uint32_t name = 0;
    std::int64_t element = -1;
};

// Answers path queries without walking the node list. A path names the first
// node, in document order, whose chain of names equals the path's components,
// where a node's chain continues through the last earlier node of a smaller
// level, and only when that node's level is exactly one less (a node whose
// level jumps has a broken chain and answers no path, nor do its members).
// Nodes of level 1 or less (the root) belong to no chain; root members
// (level 2) begin the chains. The index keeps, for each node, its members
// sorted by name, so a lookup costs one search per component.
class JsonPathIndex {
public:
    // Builds the index over keys, where keys[0] is the node at position 1.
    void Build(std::span<const JsonNodeKey> keys);
    void Reset();
    bool IsBuilt() const { return built_; }

    // The 1-based position of the node that the steps name, or 0. keys must
    // be the list the index was built over.
    std::uint32_t Find(std::span<const JsonPathStep> steps, std::span<const JsonNodeKey> keys) const;

private:
    struct Range {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };

    // Calls link(child, parent) for every node whose chain is whole, in
    // document order; parent 0 stands for the root's level.
    template <typename Link> static void ForEachLink(std::span<const JsonNodeKey> keys, Link link);
    Range Members(std::uint32_t parent, const JsonPathStep& step, std::span<const JsonNodeKey> keys) const;

    // memberBegin_[p] .. memberBegin_[p + 1] is the slice of members_ that
    // holds the members of the node at position p (0: the root's level).
    std::vector<std::uint32_t> memberBegin_;
    std::vector<std::uint32_t> members_;
    bool built_ = false;
};

}  // namespace pricorne
