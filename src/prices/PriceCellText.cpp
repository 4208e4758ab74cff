#include "prices/PriceCellText.h"

#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <cmath>

namespace pricorne {

const std::string& UnknownYuanText() { return GBK("无汇率"); }

std::string YuanText(std::string_view priceText, float rate)
{
    const float price = ReadFloat32(priceText);
    if (price == 0)
        return "0";
    const double quotient = static_cast<double>(price) / static_cast<double>(rate);
    if (!std::isfinite(quotient))
        return UnknownYuanText();
    return FormatG13(RoundHalfAway(quotient, 2));
}

std::string PriceCellText(PriceDisplayMode mode, const std::string& priceText, float rate)
{
    switch (mode) {
    case PriceDisplayMode::SourceAndYuan:
        return priceText + " (" + YuanText(priceText, rate) + ")";
    case PriceDisplayMode::SourceOnly:
        return priceText;
    case PriceDisplayMode::YuanOnly:
        return YuanText(priceText, rate);
    }
    return {};
}

}  // namespace pricorne
