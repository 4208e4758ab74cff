#include "catalogue/OnSaleScanner.h"

#include "catalogue/CatalogueState.h"
#include "platform/ControlNames.h"
#include "platform/Form.h"
#include "support/FailureLog.h"
#include "support/HttpRequest.h"
#include "support/JsonDocument.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <algorithm>
#include <array>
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

OnSaleScanner::OnSaleScanner(Form& mainWindow, const StoreEndpoints& endpoints, CatalogueState& state, int maxPages,
    std::chrono::milliseconds deadline)
    : mainWindow_(mainWindow),
      endpoints_(endpoints),
      state_(state),
      maxPages_(maxPages),
      deadline_(deadline)
{ }

void OnSaleScanner::ScanOnSale()
{
    JsonDocument page;
    page.SetLimits(JsonDocument::kDefaultMaxDepth, kPageMaxNodes);
    const RequestHeaders headers = endpoints_.OnSaleHeaders();
    const std::string caption = GBK("当前正在解析折扣数据...请稍候!");
    mainWindow_.SetText(kWindow, caption);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + deadline_;
    const auto msLeft = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    };
    const auto openPage = [&](HttpRequest& request, int pageNumber) {
        request.SetServiceName("on-sale search");
        request.Open("GET", endpoints_.OnSalePageAddress(pageNumber * StoreEndpoints::kOnSalePageRows));
        StoreEndpoints::ApplyHeaders(request, headers);
        request.SetMaxBodySize(kPageMaxBytes);
        request.SetDeadline(static_cast<int>(std::clamp<long long>(msLeft(), 1, HttpRequest::kSmallAnswerDeadlineMs)));
    };
    // Reads the answers in page order: false once the scan ends with this
    // page (it failed, did not parse, was not full, or the list is full).
    long long productsRead = 0;
    const auto readAnswer = [&](const HttpRequest& request) {
        if (request.Status() != 200)
            return false;
        const std::optional<std::int32_t> visible = ReadOnSalePage(request.ResponseText(), page, state_);
        if (!visible)
            return false;
        productsRead += page.MemberCount("games.game");
        mainWindow_.SetText(kWindow, ProgressCaption(caption, productsRead, state_.OnSaleTotal));
        return *visible == StoreEndpoints::kOnSalePageRows && state_.OnSalePaths.size() < kListMaxBytes;
    };

    // The first page alone, for the count of products; then the pages it
    // calls for, kPagesInFlight at a time over the batch's connections.
    HttpBatch batch;
    std::array<HttpRequest, kPagesInFlight> requests;
    bool scanning = maxPages_ > 0;
    if (scanning) {
        openPage(requests[0], 0);
        HttpRequest* const first = &requests[0];
        batch.SendAll({&first, 1});
        scanning = readAnswer(requests[0]);
    }
    const int pageLimit = std::min(maxPages_, PagesFor(state_.OnSaleTotal));
    for (int next = 1; scanning && next < pageLimit;) {
        if (msLeft() <= 0) {
            LogFailure("on-sale search", HttpRequest::HostOfAddress(endpoints_.OnSalePageAddress(0)),
                FailureKind::TimedOut,
                "the scan stopped at its deadline of " + std::to_string(deadline_.count()) + " ms after " +
                    std::to_string(next) + " of " + std::to_string(pageLimit) + " pages");
            break;
        }
        const std::size_t count = static_cast<std::size_t>(std::min(kPagesInFlight, pageLimit - next));
        std::array<HttpRequest*, kPagesInFlight> sent{};
        for (std::size_t i = 0; i < count; ++i) {
            openPage(requests[i], next + static_cast<int>(i));
            sent[i] = &requests[i];
        }
        next += static_cast<int>(count);
        // An answer is read as soon as those of the pages before it are.
        std::array<bool, kPagesInFlight> answered{};
        std::size_t read = 0;
        batch.SendAll({sent.data(), count}, [&](std::size_t index) {
            answered[index] = true;
            while (scanning && read < count && answered[read])
                scanning = readAnswer(requests[read++]);
        });
    }
    // The caption the catalogue load replaces, without the count.
    mainWindow_.SetText(kWindow, caption);
}

}  // namespace pricorne
