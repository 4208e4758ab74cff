#include "prices/PriceCellText.h"

#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <cmath>

namespace pricorne {

const std::string& UnknownYuanText() { return GBK("无汇率"); }

std::optional<double> YuanValue(std::string_view priceText, float rate)
{
    const float price = ReadFloat32(priceText);
    if (price == 0)
        return 0.0;
    const double quotient = static_cast<double>(price) / static_cast<double>(rate);
    if (!std::isfinite(quotient))
        return std::nullopt;
    return RoundHalfAway(quotient, 2);
}

std::string YuanText(std::string_view priceText, float rate)
{
    const std::optional<double> yuan = YuanValue(priceText, rate);
    return yuan ? FormatG13(*yuan) : UnknownYuanText();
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
