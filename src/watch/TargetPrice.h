#pragma once
// A target price in yuan as the user types it and as the price cells show an
// amount: whole yuan, and at most two places after a point.

#include <string>

namespace pricorne {

// True with the value in `yuan` for digits with an optional point and one or
// two more digits ("30", "29.5", "0.05"); false for anything else (a sign,
// an exponent, blanks, more than nine whole digits).
bool ReadTargetYuan(const std::string& text, double& yuan);

// A yuan figure as the cells show it: rounded to two places, "%.13g".
std::string YuanFigureText(double yuan);

}  // namespace pricorne
