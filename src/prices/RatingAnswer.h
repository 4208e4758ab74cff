#pragma once
// Reads the store's rating answer for one region into the price cache.

#include <string_view>

namespace pricorne {

class PriceCache;
class XmlDocument;

// Loads `body` (cut at its first zero byte) into `document` and stores, for
// every child of the root "offerRatingResults" in order, the amount of its
// "rating/finalTotalAmount" ("0" when it has none) in slot `region` of the
// record named by its "offerId". Children without an "offerId" are skipped.
// An answer that is not XML, has another root or lacks the root's end tag
// (one cut short) stores nothing. Returns the
// number of prices stored.
int ReadRatingAnswer(std::string_view body, int region, XmlDocument& document, PriceCache& cache);

}  // namespace pricorne
