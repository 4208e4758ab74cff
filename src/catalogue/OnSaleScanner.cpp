#include "catalogue/OnSaleScanner.h"

#include "catalogue/CatalogueState.h"
#include "platform/ControlNames.h"
#include "platform/Form.h"
#include "support/HttpRequest.h"
#include "support/JsonDocument.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <algorithm>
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

namespace {

// The pages a scan of `total` products asks for: every page that holds some
// of them, the page after the last full one (which tells the scan it has
// them all), and kExtraPages more. A count that is no number counts as 0.
int PagesFor(const std::string& total)
{
    const std::int64_t products = std::max<std::int64_t>(ReadInt32(total), 0);
    const std::int64_t pages = products / StoreEndpoints::kOnSalePageRows + 1 + OnSaleScanner::kExtraPages;
    return static_cast<int>(std::min<std::int64_t>(pages, OnSaleScanner::kMaxPages));
}

// The scan's caption while it runs: the products read so far of the store's
// count, such as "... (60/3000)".
std::string ProgressCaption(const std::string& caption, long long productsRead, const std::string& total)
{
    return caption + " (" + std::to_string(productsRead) + "/" + total + ")";
}

}  // namespace

OnSaleScanner::OnSaleScanner(Form& mainWindow, const StoreEndpoints& endpoints, CatalogueState& state,
                             int maxPages)
    : mainWindow_(mainWindow), endpoints_(endpoints), state_(state), maxPages_(maxPages)
{
}

void OnSaleScanner::ScanOnSale()
{
    HttpRequest request;
    request.SetServiceName("on-sale search");
    JsonDocument page;
    page.SetLimits(JsonDocument::kDefaultMaxDepth, kPageMaxNodes);
    const RequestHeaders headers = endpoints_.OnSaleHeaders();
    const std::string caption = GBK("当前正在解析折扣数据...请稍候!");
    mainWindow_.SetText(kWindow, caption);

    int pageLimit = maxPages_;
    long long productsRead = 0;
    for (int pageNumber = 0, start = 0; pageNumber < pageLimit; ++pageNumber) {
        request.Open("GET", endpoints_.OnSalePageAddress(start));
        StoreEndpoints::ApplyHeaders(request, headers);
        request.SetMaxBodySize(kPageMaxBytes);
        request.SetDeadline(HttpRequest::kSmallAnswerDeadlineMs);
        start += StoreEndpoints::kOnSalePageRows;
        request.Send();
        if (request.Status() != 200)
            break;
        const std::optional<std::int32_t> visible = ReadOnSalePage(request.ResponseText(), page, state_);
        if (!visible)
            break;
        productsRead += page.MemberCount("games.game");
        mainWindow_.SetText(kWindow, ProgressCaption(caption, productsRead, state_.OnSaleTotal));
        if (*visible != StoreEndpoints::kOnSalePageRows)
            break;
        if (pageNumber == 0)
            pageLimit = std::min(pageLimit, PagesFor(state_.OnSaleTotal));
        if (state_.OnSalePaths.size() >= kListMaxBytes)
            break;
    }
    // The caption the catalogue load replaces, without the count.
    mainWindow_.SetText(kWindow, caption);
}

}  // namespace pricorne
