#include "support/JsonPathIndex.h"

#include <algorithm>

namespace pricorne {

template <typename Link> void JsonPathIndex::ForEachLink(std::span<const JsonNodeKey> keys, Link link)
{
    // The last node seen at each smaller level, innermost last: a node's chain
    // continues through the open node just below it.
    struct Open {
        std::int64_t depth;
        std::uint32_t position;
        bool whole;
    };
    std::vector<Open> open;
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const std::int64_t depth = std::int64_t{keys[i].level} - 1;
        if (depth < 1)
            continue;
        while (!open.empty() && open.back().depth >= depth)
            open.pop_back();
        const auto position = static_cast<std::uint32_t>(i + 1);
        bool whole = depth == 1;
        std::uint32_t parent = 0;
        if (!whole && !open.empty() && open.back().depth == depth - 1 && open.back().whole) {
            whole = true;
            parent = open.back().position;
        }
        open.push_back({depth, position, whole});
        if (whole)
            link(position, parent);
    }
}

void JsonPathIndex::Build(std::span<const JsonNodeKey> keys)
{
    // Members are counted at memberBegin_[parent + 2], summed into slice
    // starts shifted by one, and filled by advancing memberBegin_[parent + 1],
    // which leaves every start in place.
    memberBegin_.assign(keys.size() + 2, 0);
    std::uint32_t total = 0;
    ForEachLink(keys, [&](std::uint32_t, std::uint32_t parent) {
        ++memberBegin_[parent + 2];  // a parent precedes its members, so parent + 2 <= size
        ++total;
    });
    for (std::size_t p = 2; p < memberBegin_.size(); ++p)
        memberBegin_[p] += memberBegin_[p - 1];
    members_.assign(total, 0);
    ForEachLink(keys, [&](std::uint32_t child, std::uint32_t parent) { members_[memberBegin_[parent + 1]++] = child; });

    // Members are in document order; sort each slice by name, keeping
    // document order among equal names.
    const auto byName = [&](std::uint32_t a, std::uint32_t b) {
        const std::uint32_t na = keys[a - 1].name;
        const std::uint32_t nb = keys[b - 1].name;
        return na != nb ? na < nb : a < b;
    };
    for (std::size_t p = 0; p + 1 < memberBegin_.size(); ++p) {
        const auto first = members_.begin() + memberBegin_[p];
        const auto last = members_.begin() + memberBegin_[p + 1];
        if (!std::is_sorted(first, last, byName))
            std::sort(first, last, byName);
    }
    built_ = true;
}

void JsonPathIndex::Reset()
{
    memberBegin_.clear();
    members_.clear();
    built_ = false;
}

JsonPathIndex::Range JsonPathIndex::Members(
    std::uint32_t parent, const JsonPathStep& step, std::span<const JsonNodeKey> keys) const
{
    const std::uint32_t begin = memberBegin_[parent];
    const std::uint32_t end = memberBegin_[parent + 1];
    const auto nameAt = [&](std::uint32_t slot) { return keys[members_[slot] - 1].name; };

    // Element n of an array usually sits in slot n of its parent's members.
    if (step.element >= 0 && step.element < std::int64_t{end - begin}) {
        std::uint32_t first = begin + static_cast<std::uint32_t>(step.element);
        if (nameAt(first) == step.name) {
            std::uint32_t last = first + 1;
            while (first > begin && nameAt(first - 1) == step.name)
                --first;
            while (last < end && nameAt(last) == step.name)
                ++last;
            return {first, last};
        }
    }

    std::uint32_t low = begin;
    std::uint32_t high = end;
    if (end - begin <= 16) {
        // An object's members: a short run is read fastest straight through.
        while (low < end && nameAt(low) < step.name)
            ++low;
        high = low;
    }
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (nameAt(middle) < step.name)
            low = middle + 1;
        else
            high = middle;
    }
    std::uint32_t last = low;
    while (last < end && nameAt(last) == step.name)
        ++last;
    return {low, last};
}

std::uint32_t JsonPathIndex::Find(std::span<const JsonPathStep> steps, std::span<const JsonNodeKey> keys) const
{
    if (!built_ || steps.empty())
        return 0;
    // The nodes whose chains match the components so far; nearly always one.
    std::uint32_t single = 0;
    std::vector<std::uint32_t> several;
    std::vector<std::uint32_t> next;
    for (const JsonPathStep& step : steps) {
        if (several.empty()) {
            const Range range = Members(single, step, keys);
            if (range.begin == range.end)
                return 0;
            if (range.end - range.begin == 1) {
                single = members_[range.begin];
                continue;
            }
            several.assign(members_.begin() + range.begin, members_.begin() + range.end);
            continue;
        }
        next.clear();
        for (std::uint32_t parent : several) {
            const Range range = Members(parent, step, keys);
            next.insert(next.end(), members_.begin() + range.begin, members_.begin() + range.end);
        }
        if (next.empty())
            return 0;
        several.swap(next);
    }
    return several.empty() ? single : *std::min_element(several.begin(), several.end());
}

}  // namespace pricorne
