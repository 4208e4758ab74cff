#pragma once
// When a watched game's price counts as a hit: the first time its cheapest
// yuan figure is at or below the target, and again only after it went above
// the target and came back, or fell below the figure last reported.

#include <optional>

namespace pricorne {

struct PriceDropDecision {
    bool hit;
    // The figure reported for the drop that is still running; nothing once
    // the price went above the target.
    std::optional<double> reported;
};

// `cheapest` is this check's figure (nothing when no region had a price),
// `reported` the figure of the last hit still running. A check without a
// price changes nothing.
PriceDropDecision DecidePriceDrop(std::optional<double> cheapest, double target, std::optional<double> reported);

}  // namespace pricorne
