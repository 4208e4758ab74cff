/*
 * Only a new figure at or under the target, or one below the last reported, hits.
 */
#include "watch/PriceDropRule.h"

namespace pricorne {

PriceDropDecision DecidePriceDrop(std::optional<double> cheapest, double target, std::optional<double> reported)
{
    if (!cheapest)
        return {false, reported};
    if (*cheapest > target)
        return {false, std::nullopt};
    // Example: with a target of 30 and 28 reported, 27 hits and is reported, 28 does not hit, and
    // 31 clears the report.
    if (!reported || *cheapest < *reported)
        return {true, cheapest};
    return {false, reported};
}

}  // namespace pricorne
