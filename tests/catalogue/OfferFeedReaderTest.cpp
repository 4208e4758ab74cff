/*
 * Checks OfferFeedReader, which takes catalogue text in pieces through Feed and then reports
 * through Finish whether the text was in the store's plain form and so was read offer by offer.
 * After a true Finish, Parsed, OfferCount and Offers give what was found. The filter passed to the
 * constructor decides which offers Offers keeps, while OfferCount counts every element of the
 * offers array. Each form case is fed in several piece sizes, so the answer must not depend on
 * where a piece ends.
 */
#include "catalogue/OfferFeedReader.h"

#include "CatalogueHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace pricorne {
namespace {

using testkit::CatalogueJson;
using testkit::OfferFixture;

// Filter that accepts every offer, so Offers() holds one entry per element of the offers array.
bool KeepAll(const OfferFeedReader::Offer&) { return true; }

struct FormCase {
    const char* name;
    std::string text;
    // What Finish must return: true when the reader handles the text itself, false when the text
    // is left to the JSON reader.
    bool plain;
};

// The store's form of the feed is read offer by offer; anything else, or a
// feed still open at the end, is left to the JSON reader.
TEST(OfferFeedReader, OnlyTheStoresPlainFormIsReadOfferByOffer)
{
    OfferFixture offer;
    // Locales and a release date give each offer a nested array and a platforms entry, so the
    // plain reader meets them in the store's own feed.
    offer.softwareLocales = std::vector<std::string>{"en_US", "zh_TW"};
    offer.releaseDate = "2020-01-01T00:00:00";
    const std::string store = CatalogueJson({offer, offer});
    // Still plain: blanks around the root, other root members with any values, a missing offers
    // member, and offers elements that are not objects. Not plain: text outside the root, a cut
    // text, a repeated offers member or field, an object as a field value, an escaped key, a raw
    // line break in a string, a missing or trailing comma, a root array.
    const FormCase cases[] = {
        {"the store's feed", store, true},
        {"blanks around it", " \r\n" + store + "\n", true},
        {"other root members", R"({"total":2,"offers":[],"more":{"a":[true,null,-1.5e3]}})", true},
        {"no offers", R"({"games":{"numFound":3}})", true},
        {"offers that are no object", R"({"offers":[1,"x",[],{}]})", true},
        {"cut short", store.substr(0, store.size() - 2), false},
        {"text before the root", "x" + store, false},
        {"text after the root", store + "x", false},
        {"a second offers array", R"({"offers":[],"offers":[]})", false},
        {"a field twice", R"({"offers":[{"offerId":"A","offerId":"B"}]})", false},
        {"a field that is an object", R"({"offers":[{"offerPath":{}}]})", false},
        {"offers not an array", R"({"offers":{"[0]":{}}})", false},
        {"a key with an escape", R"({"offers":[{"offer\"Id":"A"}]})", false},
        {"a line break in a string", "{\"offers\":[{\"offerId\":\"A\nB\"}]}", false},
        {"a missing comma", R"({"offers":[{"offerId":"A" "offerType":"B"}]})", false},
        {"a trailing comma", R"({"offers":[{"offerId":"A"},]})", false},
        {"blanks inside a number", R"({"n":1 2})", false},
        {"a root array", R"([{"offers":[]}])", false},
    };
    for (const FormCase& c : cases) {
        // Pieces of 1 and 9 bytes split keys, strings and numbers at arbitrary points; size + 1
        // hands the whole text over in a single Feed.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{9}, c.text.size() + 1}) {
            OfferFeedReader reader(&KeepAll);
            for (std::size_t at = 0; at < c.text.size(); at += piece)
                reader.Feed(std::string_view(c.text).substr(at, piece));
            EXPECT_EQ(reader.Finish(), c.plain) << c.name << " in pieces of " << piece;
        }
    }
}

// Each field as the JSON reader's path query answers it: string values
// without their quotes and with their escapes, bare values as written, the
// first platform's release date and the locales joined.
TEST(OfferFeedReader, FieldsAsWritten)
{
    const std::string text =
        R"({"offers":[{"offerId":"A","offerType":"Base Game","itemName":"N \"q\" \u6a21","countries":)"
        R"({"isPurchasable":"Y","hasSubscriberDiscount":true,"giftable":null},"i18n":{"displayName":"D&amp;"},)"
        R"("platforms":[{"releaseDate":"2021-02-03T00:00:00"},{"releaseDate":"9"}],"offerPath":"/p",)"
        R"("softwareLocales":["en_US", 7 ,"zh_TW"],"gameDistributionSubType":"On the House","x":[{}]},)"
        R"( "y", {"platforms":["2020",{"releaseDate":"1"}]}]})";
    OfferFeedReader reader(&KeepAll);
    reader.Feed(text);
    ASSERT_TRUE(reader.Finish());
    EXPECT_TRUE(reader.Parsed());
    ASSERT_EQ(reader.OfferCount(), 3);
    const OfferFeedReader::Offer& first = reader.Offers()[0];
    EXPECT_EQ(first.offerId, "A");
    EXPECT_EQ(first.offerType, "Base Game");
    EXPECT_EQ(first.itemName, R"(N \"q\" \u6a21)");
    EXPECT_EQ(first.isPurchasable, "Y");
    EXPECT_EQ(first.subscriberDiscount, "true");
    EXPECT_EQ(first.giftable, "null");
    EXPECT_EQ(first.displayName, "D&amp;");
    EXPECT_EQ(first.releaseDate, "2021-02-03T00:00:00");
    EXPECT_EQ(first.offerPath, "/p");
    // A bare number among the locales joins as written, and the blanks around it are dropped:
    // "en_US", 7 ,"zh_TW" gives en_US,7,zh_TW.
    EXPECT_EQ(first.locales, "en_US,7,zh_TW");
    EXPECT_EQ(first.subType, "On the House");
    // The string "y" still counts as an offer, with every field empty, so OfferCount is 3.
    EXPECT_EQ(reader.Offers()[1].offerId, "");
    EXPECT_EQ(reader.Offers()[2].releaseDate, "");  // the first platform is no object

    OfferFeedReader empty(&KeepAll);
    empty.Feed("{}");
    ASSERT_TRUE(empty.Finish());
    // An object without offers is still read in the plain form, but Parsed reports nothing found.
    EXPECT_FALSE(empty.Parsed());
}

// Offers the filter turns down are counted but not kept; the kept ones know
// their place in the feed.
TEST(OfferFeedReader, TurnedDownOffersAreCountedNotKept)
{
    OfferFeedReader reader([](const OfferFeedReader::Offer& offer) { return offer.offerId.starts_with("k"); });
    reader.Feed(R"({"offers":[{"offerId":"a"},{"offerId":"k1"},{},{"offerId":"k2"}]})");
    ASSERT_TRUE(reader.Finish());
    // OfferCount counts all four offers, the turned-down ones and the empty object included.
    EXPECT_EQ(reader.OfferCount(), 4);
    ASSERT_EQ(reader.Offers().size(), 2u);
    EXPECT_EQ(reader.Offers()[0].offerId, "k1");
    // index is the place in the feed with turned-down offers counted, so k1 is element 1 and k2 is
    // element 3.
    EXPECT_EQ(reader.Offers()[0].index, 1);
    EXPECT_EQ(reader.Offers()[1].offerId, "k2");
    EXPECT_EQ(reader.Offers()[1].index, 3);
}

}  // namespace
}  // namespace pricorne
