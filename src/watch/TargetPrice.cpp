/*
 * Checks a typed yuan target by its digit shape before converting it, and formats figures for the
 * price cells.
 */
#include "watch/TargetPrice.h"

#include "support/TextHelpers.h"

namespace pricorne {

namespace {
constexpr std::size_t kMostWholeDigits = 9;
constexpr std::size_t kMostPlaces = 2;

bool AllDigits(const std::string& text) { return text.find_first_not_of("0123456789") == std::string::npos; }
}  // namespace

bool ReadTargetYuan(const std::string& text, double& yuan)
{
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string places = point == std::string::npos ? std::string() : text.substr(point + 1);
    // Examples: "30." fails because nothing follows the point, ".5" because the whole part is
    // empty, and "1.2.3" because its places hold a point. Nine whole digits keep the value below a
    // billion.
    if (whole.empty() || whole.size() > kMostWholeDigits || !AllDigits(whole) || !AllDigits(places) ||
        places.size() > kMostPlaces || (point != std::string::npos && places.empty()))
        return false;
    yuan = ReadDouble(text);
    return true;
}

std::string YuanFigureText(double yuan) { return FormatG13(RoundHalfAway(yuan, 2)); }

}  // namespace pricorne
