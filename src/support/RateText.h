#pragma once
// The test every exchange rate passes before it converts a price, whether it
// was fetched or typed: prices are divided by it as a 32-bit float, so a
// rate must be a finite number greater than zero as that float.

#include <string_view>

namespace pricorne {

// The rate a text holds (its leading number, as ReadFloat32 reads it). False,
// leaving `rate` unchanged, when that is not a finite number greater than
// zero: no number at all ("", "nan", "inf"), zero or less, a number too large
// for a 32-bit float ("1e309", "3.5e38") or one so small it reads as 0.
bool ReadRate(std::string_view text, float& rate);

}  // namespace pricorne
