#pragma once
// The text of a price cell of the game list and of a ranking entry: the
// store's amount, its value in yuan, or both, as the display mode chosen in
// the window asks. Made from the typed price and its yuan figure.

#include <optional>
#include <string>

#include "core/Decimal.h"
#include "core/PriceCache.h"

namespace pricorne {

enum class PriceDisplayMode {
    SourceAndYuan,  // "59.99 (13.48)"
    SourceOnly,  // "59.99"
    YuanOnly,  // "13.48"
};

// What stands in place of the yuan amount when no rate can convert the
// price: the amount is unknown, not free.
const std::string& UnknownYuanText();

// The cell of a region whose answer named the game without an amount, in
// every display mode: the game has no price there.
const std::string& NoPriceText();

// The cell of a region whose answer to the last query failed.
const std::string& FailedCellText();

// Why a region's answer failed, in a few words ("连接中断", "HTTP 503").
std::string FailureText(const RegionFailure& failure);

// A yuan figure in its shortest form ("13.48", "95.5", "0"), or
// UnknownYuanText() for none.
std::string YuanText(const std::optional<Decimal>& yuan);

// The cell text of `mode` for what a region said of an offer and that
// amount's yuan figure: empty while no answer of the region named it.
std::string PriceCellText(PriceDisplayMode mode, const RegionPrice& price, const std::optional<Decimal>& yuan);

}  // namespace pricorne
