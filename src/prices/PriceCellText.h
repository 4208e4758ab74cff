#pragma once
// The text of a price cell of the game list: the store's amount, its value in
// yuan, or both, as the display mode chosen in the window asks.

#include <optional>
#include <string>
#include <string_view>

namespace pricorne {

enum class PriceDisplayMode {
    SourceAndYuan,  // "59.99 (13.48)"
    SourceOnly,     // "59.99"
    YuanOnly,       // "13.48"
};

// What stands in place of the yuan amount when the rate cannot convert the
// price (a rate that reads as 0): the amount is unknown, not free.
const std::string& UnknownYuanText();

// The amount in yuan as a number: the price text read as a 32-bit float,
// divided in double precision by the rate (units of the currency per 1
// yuan) and rounded to two places half away from zero; 0 for a price that
// reads as 0 whatever the rate; nothing when the rate cannot convert it.
std::optional<double> YuanValue(std::string_view priceText, float rate);

// The amount in yuan: the price text read as a 32-bit float, divided in
// double precision by the rate (units of the currency per 1 yuan), rounded
// to two places half away from zero and written as "%.13g". A price that
// reads as 0 gives "0" whatever the rate; any other price that the rate
// cannot convert gives UnknownYuanText().
std::string YuanText(std::string_view priceText, float rate);

// The cell text of `mode` for a price text and the rate of its region.
std::string PriceCellText(PriceDisplayMode mode, const std::string& priceText, float rate);

}  // namespace pricorne
