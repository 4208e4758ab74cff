/*
 * Checks and reads the 18 rate boxes through ParseRate. CheckRateBoxes marks the boxes and
 * explains a refusal before a query starts; ReadRateBoxes builds the RateBook that the cells are
 * converted with.
 */
#include "prices/RateBoxes.h"

#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "support/TextEncoding.h"

#include <string>

namespace pricorne {

bool CheckRateBoxes(Form& window, Dialogs& dialogs)
{
    bool anyEmpty = false;
    std::string invalid;
    for (const Region& region : RegionTable()) {
        const std::string text = window.Text(region.rateBox);
        const bool unusable = !text.empty() && !ParseRate(text);
        window.SetMarkedInvalid(region.rateBox, unusable);
        anyEmpty = anyEmpty || text.empty();
        if (unusable)
            invalid += (invalid.empty() ? "" : ", ") + region.rateLabel + "(" + region.currencyCode + ")";
    }
    // An empty box takes precedence over invalid text: only the message about missing rates is
    // shown, though every invalid box is still marked.
    if (anyEmpty)
        dialogs.ShowMessage(GBK("提示"), GBK("请先更新/手动输入汇率! "));
    else if (!invalid.empty())
        dialogs.ShowMessage(GBK("提示"), GBK("汇率无效,请更新/手动输入大于0的汇率: ") + invalid);
    return !anyEmpty && invalid.empty();
}

RateBook ReadRateBoxes(const Form& window)
{
    RateBook rates;
    for (const Region& region : RegionTable())
        rates.SetRate(static_cast<std::size_t>(region.number - 1), ParseRate(window.Text(region.rateBox)));
    return rates;
}

}  // namespace pricorne
