#include "prices/RatingAnswer.h"

#include "core/PriceCache.h"
#include "support/XmlDocument.h"

#include <string>

namespace pricorne {

namespace {
constexpr std::string_view kRootEndTag = "</offerRatingResults>";
}  // namespace

std::optional<int> ReadRatingAnswer(
    std::string_view body, int region, XmlDocument& document, PriceCache& cache, std::vector<RatedPrice>* written)
{
    // The answer is read as text, so it ends at its first zero byte.
    const std::size_t end = body.find('\0');
    if (end != std::string_view::npos)
        body = body.substr(0, end);
    // An answer cut short would still load, its last amount or id cut
    // too ("14" of "1490"): without the root's end tag it names no offer.
    if (body.find(kRootEndTag) == std::string_view::npos || !document.LoadBytes(body))
        return std::nullopt;

    int count = 0;
    if (!document.GetChildCount("offerRatingResults", count))
        return std::nullopt;
    int stored = 0;
    for (int j = 1; j <= count; ++j) {
        const std::string entry = "offerRatingResults/@" + std::to_string(j);
        std::string offerId;
        if (!document.GetText(entry + "/offerId", offerId))
            continue;
        std::string amount;
        if (document.GetText(entry + "/rating/finalTotalAmount", amount)) {
            cache.SetPrice(offerId, region, amount);
            if (written)
                written->push_back({offerId, amount});
        } else {
            cache.SetNoAmount(offerId, region);
        }
        ++stored;
    }
    return stored;
}

}  // namespace pricorne
