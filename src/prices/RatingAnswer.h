#pragma once
// Reads the store's rating answer for one region into the price cache.

#include <cstddef>
#include <optional>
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
// "offerId"; a child without an amount is stored as having none. Children
// without an "offerId" are skipped. Returns the number of prices stored;
// nothing, storing nothing, for a body that is no rating answer (not XML,
// another root, or without the root's end tag: one cut short). When
// `written` is given, every child that has both an id and an amount is also
// appended to it, in answer order.
std::optional<int> ReadRatingAnswer(std::string_view body, int region, XmlDocument& document, PriceCache& cache,
    std::vector<RatedPrice>* written = nullptr);

}  // namespace pricorne
