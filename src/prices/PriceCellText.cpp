#include "prices/PriceCellText.h"

#include "support/TextEncoding.h"

namespace pricorne {

const std::string& UnknownYuanText() { return GBK("无汇率"); }

const std::string& NoPriceText() { return GBK("无价格"); }

std::string YuanText(const std::optional<Decimal>& yuan) { return yuan ? yuan->ToText() : UnknownYuanText(); }

std::string PriceCellText(PriceDisplayMode mode, const RegionPrice& price, const std::optional<Decimal>& yuan)
{
    switch (price.state) {
    case RegionPrice::State::NotAsked:
        return {};
    case RegionPrice::State::NoAmount:
        return NoPriceText();
    case RegionPrice::State::Amount:
        break;
    }
    switch (mode) {
    case PriceDisplayMode::SourceAndYuan:
        return price.amountText + " (" + YuanText(yuan) + ")";
    case PriceDisplayMode::SourceOnly:
        return price.amountText;
    case PriceDisplayMode::YuanOnly:
        return YuanText(yuan);
    }
    return {};
}

}  // namespace pricorne
