#pragma once
// Which of the 18 per-region requests sent together still await their
// answer. Progress is shown by naming the first region, in table order, that
// has not answered yet: it moves on as the answers arrive, and the region it
// names is always one that is still being asked.

#include <array>
#include <cstddef>

#include "core/RegionTable.h"

namespace pricorne {

class AwaitedRegions {
public:
    // Marks the region at `index` (0 for region 1) as answered; true when
    // that changed the first awaited region.
    bool Answered(std::size_t index)
    {
        const Region* before = First();
        if (index < answered_.size())
            answered_[index] = true;
        return First() != before;
    }

    // The first region still awaiting its answer; null once all have one.
    const Region* First() const
    {
        for (std::size_t i = 0; i < answered_.size(); ++i)
            if (!answered_[i])
                return &RegionTable()[i];
        return nullptr;
    }

private:
    std::array<bool, kRegionCount> answered_{};
};

}  // namespace pricorne
