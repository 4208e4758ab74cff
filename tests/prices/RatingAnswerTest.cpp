/*
 * Tests ReadRatingAnswer, which loads a body into an XmlDocument the caller can reuse and stores
 * each entry of an offerRatingResults root in the PriceCache under the region number given. Region
 * n is stored in prices[n - 1]. It returns the count of entries that name an offer, or nullopt
 * when the body is no rating answer. Entry and Answer build the bodies. The cases cover entries
 * read by position, entries without an id or amount, the optional list of written amounts,
 * overwriting, rejected bodies, zero bytes and reuse of one document.
 */
#include "prices/RatingAnswer.h"

#include "core/PriceCache.h"
#include "support/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>

namespace pricorne {
namespace {

// One answer entry; an empty amount leaves out "rating", an empty id "offerId".
std::string Entry(const std::string& id, const std::string& amount, const std::string& element = "offer")
{
    // `element` lets an entry use a tag other than "offer", to show that tag names do not matter.
    std::string xml = "<" + element + ">";
    if (!id.empty())
        xml += "<offerId>" + id + "</offerId><offerType>Base Game</offerType>";
    if (!amount.empty())
        xml += "<rating><currency>USD</currency><originalUnitPrice>99</originalUnitPrice>"
               "<finalTotalAmount>" +
               amount + "</finalTotalAmount><promotions/></rating>";
    // Every entry ends with isPurchasable, so even an entry with neither id nor amount still has a
    // child element.
    return xml + "<isPurchasable>Y</isPurchasable></" + element + ">";
}

std::string Answer(const std::string& entries)
{
    // Answer("") gives a root with no entries.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<offerRatingResults>" + entries +
           "</offerRatingResults>\n";
}

TEST(RatingAnswer, StoresEachNamedOfferInTheRegionSlot)
{
    PriceCache cache;
    XmlDocument document;
    // Region 8 lands in prices[7]. The entry tagged "other" still counts toward the 2.
    EXPECT_EQ(ReadRatingAnswer(Answer(Entry("A", "59.99") + Entry("B", "1490", "other")), 8, document, cache), 2);
    ASSERT_EQ(cache.Size(), 2u);
    EXPECT_EQ(cache.Find("A")->prices[7].amountText, "59.99");
    EXPECT_EQ(cache.Find("B")->prices[7].amountText, "1490");  // entries are read by position, not by name
    EXPECT_EQ(cache.Find("A")->prices[0].amountText, "");
}

TEST(RatingAnswer, EntryWithoutAmountIsNoPriceAndEntryWithoutIdIsSkipped)
{
    PriceCache cache;
    XmlDocument document;
    // Of the four entries, the one without an id is skipped, which gives 3. A has no amount, C
    // parses to Decimal(7, 0), and D's "0" is priced.
    EXPECT_EQ(ReadRatingAnswer(
                  Answer(Entry("A", "") + Entry("", "5") + Entry("C", "7") + Entry("D", "0")), 2, document, cache),
        3);
    ASSERT_EQ(cache.Size(), 3u);
    using State = RegionPrice::State;
    EXPECT_EQ(cache.Find("A")->prices[1].state, State::NoAmount);
    EXPECT_FALSE(cache.Find("A")->IsPriced(1));
    EXPECT_EQ(cache.Find("C")->prices[1].amountText, "7");
    EXPECT_EQ(cache.Find("C")->prices[1].amount, Decimal(7, 0));
    // A zero the store wrote is an amount: a free offer.
    EXPECT_EQ(cache.Find("D")->prices[1].amountText, "0");
    EXPECT_TRUE(cache.Find("D")->IsPriced(1));
    // A later answer with an amount replaces the answer without one.
    ReadRatingAnswer(Answer(Entry("A", "3")), 2, document, cache);
    EXPECT_EQ(cache.Find("A")->prices[1].state, State::Amount);
}

TEST(RatingAnswer, ListsTheAmountsTheAnswerWrote)
{
    PriceCache cache;
    XmlDocument document;
    // Starts with one earlier element to show that new lines are appended. Only C and D add lines,
    // so they sit at indices 1 and 2.
    std::vector<RatedPrice> written{{"earlier", "1"}};
    ReadRatingAnswer(
        Answer(Entry("A", "") + Entry("", "5") + Entry("C", "7") + Entry("D", "0.00")), 2, document, cache, &written);
    ASSERT_EQ(written.size(), 3u);  // appended to; no amount, no line
    EXPECT_EQ(written[1].offerId, "C");
    EXPECT_EQ(written[1].amount, "7");
    EXPECT_EQ(written[2].offerId, "D");
    // "0.00" is kept exactly as the store wrote it, not normalised.
    EXPECT_EQ(written[2].amount, "0.00");
    EXPECT_EQ(cache.Find("A")->prices[1].state, RegionPrice::State::NoAmount);  // the cache still keeps it
}

TEST(RatingAnswer, LaterAnswerOverwritesOnlyTheOffersItNames)
{
    PriceCache cache;
    XmlDocument document;
    // Writes A and B in region 1, then rewrites B alone, then writes A in region 2. B's region-2
    // slot stays "" because no answer named it there.
    ReadRatingAnswer(Answer(Entry("A", "10") + Entry("B", "20")), 1, document, cache);
    ReadRatingAnswer(Answer(Entry("B", "25")), 1, document, cache);
    ReadRatingAnswer(Answer(Entry("A", "30")), 2, document, cache);
    EXPECT_EQ(cache.Find("A")->prices[0].amountText, "10");
    EXPECT_EQ(cache.Find("B")->prices[0].amountText, "25");
    EXPECT_EQ(cache.Find("A")->prices[1].amountText, "30");
    EXPECT_EQ(cache.Find("B")->prices[1].amountText, "");
}

TEST(RatingAnswer, BodiesThatAreNoRatingAnswerNameNoOffer)
{
    // Rejected bodies: empty, plain text, the right root nested inside html, the wrong root, and a
    // valid answer preceded by a zero byte.
    const std::string cases[] = {
        "",
        "Service Unavailable",
        "<html><body><offerRatingResults>x</offerRatingResults></body></html>",
        "<error><offer><offerId>A</offerId></offer></error>",
        std::string("\0", 1) + Answer(Entry("A", "1")),
    };
    for (const std::string& body : cases) {
        PriceCache cache;
        XmlDocument document;
        EXPECT_EQ(ReadRatingAnswer(body, 1, document, cache), std::nullopt) << body;
        EXPECT_EQ(cache.Size(), 0u) << body;
    }
    // An answer that names no offer is an answer all the same.
    PriceCache cache;
    XmlDocument document;
    // Returns 0, not nullopt.
    EXPECT_EQ(ReadRatingAnswer(Answer(""), 1, document, cache), 0);
}

TEST(RatingAnswer, BodyEndsAtItsFirstZeroByte)
{
    // The body is read only up to its first zero byte, so only A's answer counts and B is never
    // stored.
    const std::string body = Answer(Entry("A", "1")) + std::string("\0", 1) + Answer(Entry("B", "2"));
    PriceCache cache;
    XmlDocument document;
    EXPECT_EQ(ReadRatingAnswer(body, 1, document, cache), 1);
    EXPECT_NE(cache.Find("A"), nullptr);
    EXPECT_EQ(cache.Find("B"), nullptr);
}

TEST(RatingAnswer, OneDocumentServesSeveralAnswers)
{
    PriceCache cache;
    XmlDocument document;
    ReadRatingAnswer(Answer(Entry("A", "1") + Entry("B", "2")), 1, document, cache);
    // A failed load must not leave the previous answer's entries to be read again.
    EXPECT_EQ(ReadRatingAnswer("not xml", 2, document, cache), std::nullopt);
    EXPECT_EQ(cache.Find("A")->prices[1].amountText, "");
}

}  // namespace
}  // namespace pricorne
