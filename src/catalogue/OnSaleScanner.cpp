#include "catalogue/OnSaleScanner.h"

#include "catalogue/CatalogueState.h"
#include "platform/ControlNames.h"
#include "platform/Form.h"
#include "support/HttpRequest.h"
#include "support/JsonDocument.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <utility>

namespace pricorne {

std::optional<std::int32_t> ReadOnSalePage(std::string pageText, JsonDocument& page, CatalogueState& state)
{
    if (!page.ParseText(std::move(pageText)))
        return std::nullopt;
    const std::int32_t visible = ReadInt32(page.GetValue("games.numVisible"));
    state.OnSaleTotal = page.GetValue("games.numFound");
    const int products = page.MemberCount("games.game");
    std::string path;
    for (int i = 0; i < products; ++i) {
        path.assign("games.game[").append(std::to_string(i)).append("].path");
        state.OnSalePaths.append(page.GetValue(path)).append("\r\n");
    }
    return visible;
}

OnSaleScanner::OnSaleScanner(Form& mainWindow, const StoreEndpoints& endpoints, CatalogueState& state,
                             int maxPages)
    : mainWindow_(mainWindow), endpoints_(endpoints), state_(state), maxPages_(maxPages)
{
}

void OnSaleScanner::ScanOnSale()
{
    HttpRequest request;
    JsonDocument page;
    const RequestHeaders headers = endpoints_.OnSaleHeaders();
    mainWindow_.SetText(kWindow, GBK("当前正在解析折扣数据...请稍候!"));

    for (int pageNumber = 0, start = 0; pageNumber < maxPages_; ++pageNumber) {
        request.Open("GET", endpoints_.OnSalePageAddress(start));
        StoreEndpoints::ApplyHeaders(request, headers);
        start += StoreEndpoints::kOnSalePageRows;
        request.Send();
        if (request.Status() != 200)
            break;
        if (ReadOnSalePage(request.ResponseText(), page, state_) != StoreEndpoints::kOnSalePageRows)
            break;
    }
}

}  // namespace pricorne
