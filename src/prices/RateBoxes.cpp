#include "prices/RateBoxes.h"

#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "support/RateText.h"
#include "support/TextEncoding.h"

#include <string>

namespace pricorne {

bool CheckRateBoxes(Form& window, Dialogs& dialogs)
{
    bool anyEmpty = false;
    std::string invalid;
    for (const Region& region : RegionTable()) {
        const std::string text = window.Text(region.rateBox);
        float rate = 0;
        const bool unusable = !text.empty() && !ReadRate(text, rate);
        window.SetMarkedInvalid(region.rateBox, unusable);
        anyEmpty = anyEmpty || text.empty();
        if (unusable)
            invalid += (invalid.empty() ? "" : ", ") + region.rateLabel + "(" + region.currencyCode + ")";
    }
    if (anyEmpty)
        dialogs.ShowMessage(GBK("提示"), GBK("请先更新/手动输入汇率! "));
    else if (!invalid.empty())
        dialogs.ShowMessage(GBK("提示"), GBK("汇率无效,请更新/手动输入大于0的汇率: ") + invalid);
    return !anyEmpty && invalid.empty();
}

std::array<float, kRegionCount> ReadRateBoxes(const Form& window)
{
    std::array<float, kRegionCount> rates{};
    for (const Region& region : RegionTable())
        ReadRate(window.Text(region.rateBox), rates[static_cast<std::size_t>(region.number - 1)]);
    return rates;
}

}  // namespace pricorne
