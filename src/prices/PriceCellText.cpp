/*
 * Builds the visible texts of price cells and failure notes, converting the fixed Chinese labels
 * to program text through GBK. PriceCellText first settles the states that show no amount, then
 * formats the amount according to the display mode.
 */
#include "prices/PriceCellText.h"

#include "support/TextEncoding.h"

namespace pricorne {

const std::string& UnknownYuanText() { return GBK("无汇率"); }

const std::string& NoPriceText() { return GBK("无价格"); }

const std::string& FailedCellText() { return GBK("查询失败"); }

std::string FailureText(const RegionFailure& failure)
{
    using Kind = RegionFailure::Kind;
    switch (failure.kind) {
    case Kind::Unreachable:
        return GBK("无法连接");
    case Kind::TimedOut:
        return GBK("超时");
    case Kind::ConnectionLost:
        return GBK("连接中断");
    case Kind::Untrusted:
        return GBK("安全连接失败");
    case Kind::HttpStatus:
        // This is the only kind whose text carries data: a status of 503 gives "HTTP 503".
        return "HTTP " + std::to_string(failure.status);
    case Kind::TooLarge:
        return GBK("应答过大");
    case Kind::Unreadable:
        return GBK("应答无法读取");
    case Kind::Other:
        break;
    }
    // Reached for Kind::Other and for any value outside the listed enumerators.
    return GBK("请求失败");
}

std::string YuanText(const std::optional<Decimal>& yuan) { return yuan ? yuan->ToText() : UnknownYuanText(); }

std::string PriceCellText(PriceDisplayMode mode, const RegionPrice& price, const std::optional<Decimal>& yuan)
{
    // The state is checked before the mode, so a region that was not asked, has no amount or
    // failed shows the same text in every display mode.
    switch (price.state) {
    case RegionPrice::State::NotAsked:
        return {};
    case RegionPrice::State::NoAmount:
        return NoPriceText();
    case RegionPrice::State::Failed:
        return FailedCellText();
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
