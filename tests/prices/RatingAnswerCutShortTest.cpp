// A rating answer cut short, as by a connection that breaks off, names no
// offer: otherwise its last amount would be stored cut too ("14" of "1490").

#include "prices/RatingAnswer.h"

#include "core/PriceCache.h"
#include "support/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace pricorne {
namespace {

// The first amount, "1490", has prefixes "1", "14" and "149" that are numbers themselves, so a
// body cut inside it would still look like a valid amount.
const std::string kAnswer =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<offerRatingResults>"
    "<offer><offerId>Origin.OFR.50.0001000</offerId><rating><finalTotalAmount>1490</finalTotalAmount></rating></offer>"
    "<offer><offerId>Origin.OFR.50.0001001</offerId><rating><finalTotalAmount>59.99</finalTotalAmount></rating></offer>"
    "</offerRatingResults>";

// Tries every proper prefix of the answer, from empty to one byte short. One XmlDocument serves
// all lengths, and each length gets a fresh cache that must stay empty.
TEST(RatingAnswerCutShort, EveryCutOfAnAnswerNamesNoOffer)
{
    XmlDocument document;
    for (std::size_t length = 0; length < kAnswer.size(); ++length) {
        PriceCache cache;
        EXPECT_EQ(ReadRatingAnswer(kAnswer.substr(0, length), 3, document, cache), std::nullopt) << length;
        EXPECT_EQ(cache.Size(), 0u) << length;
    }
}

TEST(RatingAnswerCutShort, AWholeAnswerIsReadWhateverFollowsItsRoot)
{
    // Adds three tails after the closing root: nothing, CR LF, and blanks with a comment. Region 3
    // must land in prices[2] for both offers each time.
    for (const std::string& tail : {std::string(), std::string("\r\n"), std::string("  \n<!-- served -->")}) {
        PriceCache cache;
        XmlDocument document;
        EXPECT_EQ(ReadRatingAnswer(kAnswer + tail, 3, document, cache), 2) << tail;
        ASSERT_NE(cache.Find("Origin.OFR.50.0001000"), nullptr);
        EXPECT_EQ(cache.Find("Origin.OFR.50.0001000")->prices[2].amountText, "1490");
        EXPECT_EQ(cache.Find("Origin.OFR.50.0001001")->prices[2].amountText, "59.99");
    }
}

}  // namespace
}  // namespace pricorne
