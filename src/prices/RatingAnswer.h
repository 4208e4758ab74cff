#pragma once
// Reads the store's rating answer for one region into the price cache.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pricorne {

class PriceCache;
class XmlDocument;

// The largest rating answer read. An answer names at most the 300 offers of
// one query, at a few hundred bytes each: some 100 KiB. Many times that
// leaves room for longer answers; more is no rating answer.
inline constexpr std::size_t kRatingAnswerMaxBytes = std::size_t{4} << 20;

// A price that an answer wrote for an offer.
struct RatedPrice {
    std::string offerId;
    std::string amount;  // as the store wrote it
};

// Loads `body` (cut at its first zero byte) into `document` and stores, for
// every child of the root "offerRatingResults" in order, the amount of its
// "rating/finalTotalAmount" in slot `region` of the record named by its
// "offerId"; a child without an amount stores "0" marked amountless.
// Children without an "offerId" are skipped. An answer that is not XML, has
// another root or lacks the root's end tag (one cut short) stores nothing.
// Returns the number of prices stored. When `written` is given, every child
// that has both an id and an amount is also appended to it, in answer order.
int ReadRatingAnswer(std::string_view body, int region, XmlDocument& document, PriceCache& cache,
                     std::vector<RatedPrice>* written = nullptr);

}  // namespace pricorne
