// The generated catalogue: deterministic, realistic in size and mix, and
// carrying every field the offer parser reads at its real place.

#include "CatalogueGenerator.h"
#include "Catalogue.h"
#include "StoreRegions.h"

#include <gtest/gtest.h>
#include <simdjson.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <set>

namespace pricorne::devstore {
namespace {

// The fields of one feed offer the program reads, as the JSON gives them.
struct FeedOffer {
    // Each text is what the JSON holds at that place, and it is empty both when the place is
    // absent and when it holds something other than a string.
    std::string offerId, offerType, subType, itemName, offerPath, isPurchasable, displayName, releaseDate;
    // These flags tell an absent field from one that is present but empty, which the "no type",
    // "no isPurchasable", "no release date" and "no locales listed" cases depend on.
    bool hasOfferType = false, hasPurchasable = false, hasReleaseDate = false, hasLocales = false;
    // Zero both for a missing locale list and for an empty one; hasLocales separates the two.
    std::size_t localeCount = 0;
};

// Looks up a JSON pointer such as "/i18n/displayName" and sets present whenever the pointer
// resolves, even if the value there is not a string; in that case the result is empty, so a number
// at the place gives present true and "".
std::string TextAt(simdjson::dom::element object, std::string_view pointer, bool& present)
{
    auto value = object.at_pointer(pointer);
    present = value.error() == simdjson::SUCCESS;
    if (!present)
        return {};
    std::string_view text;
    return value.get(text) == simdjson::SUCCESS ? std::string(text) : std::string();
}

// A parse failure or a missing "offers" array is recorded as a test failure through EXPECT rather
// than ending the test, and the offers come back in feed order.
std::vector<FeedOffer> ParseFeed(const std::string& json)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    EXPECT_EQ(parser.parse(json).get(root), simdjson::SUCCESS);
    simdjson::dom::array offers;
    EXPECT_EQ(root["offers"].get(offers), simdjson::SUCCESS);
    std::vector<FeedOffer> result;
    for (simdjson::dom::element element : offers) {
        FeedOffer offer;
        // Takes the presence of fields whose absence no case checks.
        bool present = false;
        offer.offerId = TextAt(element, "/offerId", present);
        offer.offerType = TextAt(element, "/offerType", offer.hasOfferType);
        offer.subType = TextAt(element, "/gameDistributionSubType", present);
        offer.itemName = TextAt(element, "/itemName", present);
        offer.offerPath = TextAt(element, "/offerPath", present);
        // Purchasability is read from inside the "countries" object, not from the top level of the
        // offer.
        offer.isPurchasable = TextAt(element, "/countries/isPurchasable", offer.hasPurchasable);
        offer.displayName = TextAt(element, "/i18n/displayName", present);
        // Only the first platform's release date is read.
        offer.releaseDate = TextAt(element, "/platforms/0/releaseDate", offer.hasReleaseDate);
        simdjson::dom::array locales;
        // A missing "softwareLocales" key or a value that is not an array both leave hasLocales
        // false.
        offer.hasLocales = element["softwareLocales"].get(locales) == simdjson::SUCCESS;
        offer.localeCount = offer.hasLocales ? locales.size() : 0;
        result.push_back(std::move(offer));
    }
    return result;
}

// Feed options go in the order seed, offer count, region, language, and TW with zh_TW is used
// unless a test asks for another region.
std::string Feed(std::uint32_t seed, int offers, std::string region = "TW", std::string language = "zh_TW")
{
    return GenerateCatalogueJson({seed, offers, std::move(region), std::move(language)});
}

TEST(CatalogueGenerator, SameSeedAndSizeGiveTheSameFeedAndAnotherSeedAnother)
{
    const std::string first = Feed(7, 400);
    // The same seed and size must give the same bytes, not just the same offers.
    EXPECT_EQ(first, Feed(7, 400));
    EXPECT_NE(first, Feed(8, 400));
    // A bigger catalogue starts with the same offers.
    const auto small = ParseFeed(first);
    // Doubling the size for seed 7 must keep the first 400 offers, so the generator's output for a
    // given seed does not depend on the total count.
    const auto large = ParseFeed(Feed(7, 800));
    // Checked before the loop so large[i] stays in range for every i of the smaller feed.
    ASSERT_GE(large.size(), small.size());
    for (std::size_t i = 0; i < small.size(); ++i)
        EXPECT_EQ(small[i].offerId, large[i].offerId) << i;
}

TEST(CatalogueGenerator, FeedHoldsAboutFourKilobytesPerOffer)
{
    for (int offers : {50, 3000}) {
        // Bytes per offer over the whole text, e.g. 3000 offers must give a feed between 9,000,000
        // and 16,500,000 bytes.
        const double perOffer = static_cast<double>(Feed(3, offers).size()) / offers;
        EXPECT_GT(perOffer, 3000) << offers;
        EXPECT_LT(perOffer, 5500) << offers;
    }
}

TEST(CatalogueGenerator, FeedListsExactlyTheOffersSoldInTheRegion)
{
    // Built with seed 5 and 600 offers, in the same order as the Feed options.
    const Catalogue catalogue(5, 600);
    for (const StoreRegion& region : StoreRegions()) {
        // The language is "en_" plus the region code, e.g. "en_TW".
        const auto feed = ParseFeed(CatalogueFeedJson(catalogue, region.code, "en_" + std::string(region.code)));
        std::vector<std::string> expected;
        for (const CatalogueOffer& offer : catalogue.Offers()) {
            if (Catalogue::SoldIn(offer, region.code))
                expected.push_back(offer.offerId);
        }
        std::vector<std::string> listed;
        for (const FeedOffer& offer : feed)
            listed.push_back(offer.offerId);
        // Comparing vectors checks order too: the feed lists the sold offers in catalogue order,
        // including any repeated ids.
        EXPECT_EQ(listed, expected) << region.code;
    }
}

TEST(CatalogueGenerator, UnknownRegionGivesNoFeed)
{
    // Region codes match exactly: an empty, unknown, lower-case or three-letter code gives an
    // empty string, not a feed with no offers.
    for (const char* region : {"", "XX", "tw", "TWN"})
        EXPECT_TRUE(Feed(1, 20, region).empty()) << region;
}

// True when two different ids differ only in letter case; each id is lowered and the spellings are
// gathered in a set per lowered key, so an exact repeat of one id does not count as a twin.
bool HasCaseTwins(const std::vector<FeedOffer>& offers)
{
    std::map<std::string, std::set<std::string>> byFolded;
    for (const FeedOffer& offer : offers) {
        std::string folded = offer.offerId;
        std::transform(folded.begin(), folded.end(), folded.begin(),
            [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        byFolded[folded].insert(offer.offerId);
    }
    return std::any_of(byFolded.begin(), byFolded.end(), [](const auto& entry) { return entry.second.size() > 1; });
}

// set::insert reports false on the second sight of an id, so any_of stops at the first repeat.
bool HasRepeatedId(const std::vector<FeedOffer>& offers)
{
    std::set<std::string> seen;
    return std::any_of(
        offers.begin(), offers.end(), [&](const FeedOffer& offer) { return !seen.insert(offer.offerId).second; });
}

// A byte of 0xF0 or more leads a four-byte UTF-8 sequence, i.e. a code point above U+FFFF, such as
// an emoji.
bool HasNonBmpCharacter(const std::string& utf8)
{
    return std::any_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xF0; });
}

TEST(CatalogueGenerator, EvenASmallCatalogueHoldsTheWholeMix)
{
    using Check = std::function<bool(const FeedOffer&)>;
    // Each case names a kind of offer and a test that at least one offer in the feed must pass.
    const std::vector<std::pair<const char*, Check>> cases = {
        {"base game", [](const FeedOffer& o) { return o.offerType == "Base Game"; }},
        {"extra content", [](const FeedOffer& o) { return o.offerType == "Extra Content"; }},
        {"bundle", [](const FeedOffer& o) { return o.offerType == "Bundle"; }},
        {"fictional currency", [](const FeedOffer& o) { return o.offerType == "Fictional Currency"; }},
        {"subscription", [](const FeedOffer& o) { return o.offerType == "Subscription"; }},
        {"demo", [](const FeedOffer& o) { return o.offerType == "DEMO"; }},
        {"another type",
            [](const FeedOffer& o) {
                // A type that is present but none of the six named above.
                return o.hasOfferType && o.offerType != "Base Game" && o.offerType != "Extra Content" &&
                       o.offerType != "Bundle" && o.offerType != "Fictional Currency" &&
                       o.offerType != "Subscription" && o.offerType != "DEMO";
            }},
        {"no type", [](const FeedOffer& o) { return !o.hasOfferType; }},
        {"purchasable", [](const FeedOffer& o) { return o.isPurchasable == "Y"; }},
        {"not purchasable", [](const FeedOffer& o) { return o.isPurchasable == "N"; }},
        {"no isPurchasable", [](const FeedOffer& o) { return !o.hasPurchasable; }},
        {"ROW item not purchasable",
            [](const FeedOffer& o) { return o.isPurchasable != "Y" && o.itemName.find("ROW") != std::string::npos; }},
        {"on the house", [](const FeedOffer& o) { return o.subType == "On the House" && o.offerType != "DEMO"; }},
        {"trial", [](const FeedOffer& o) { return o.subType.find("Trial") != std::string::npos; }},
        {"date and time", [](const FeedOffer& o) { return o.releaseDate.find('T') != std::string::npos; }},
        {"date only", [](const FeedOffer& o) { return o.hasReleaseDate && o.releaseDate.size() == 10; }},
        {"no release date", [](const FeedOffer& o) { return !o.hasReleaseDate; }},
        {"no locales listed", [](const FeedOffer& o) { return !o.hasLocales; }},
        {"empty locale list", [](const FeedOffer& o) { return o.hasLocales && o.localeCount == 0; }},
        {"one locale", [](const FeedOffer& o) { return o.localeCount == 1; }},
        {"many locales", [](const FeedOffer& o) { return o.localeCount >= 10; }},
        {"no path", [](const FeedOffer& o) { return o.offerPath.empty(); }},
        {"ampersand entity", [](const FeedOffer& o) { return o.displayName.find("&amp;") != std::string::npos; }},
        {"question mark", [](const FeedOffer& o) { return o.displayName.find('?') != std::string::npos; }},
        {"character outside GBK", [](const FeedOffer& o) { return HasNonBmpCharacter(o.displayName); }},
        {"double quote", [](const FeedOffer& o) { return o.displayName.find('"') != std::string::npos; }},
    };
    // Seed 11 with only 120 offers must still hold every case, so the generator cannot leave rare
    // kinds to large catalogues.
    const auto offers = ParseFeed(Feed(11, 120));
    for (const auto& [name, check] : cases)
        EXPECT_TRUE(std::any_of(offers.begin(), offers.end(), check)) << name;
    // Ids that differ only in case and ids that repeat exactly must both occur.
    EXPECT_TRUE(HasCaseTwins(offers));
    EXPECT_TRUE(HasRepeatedId(offers));
}

TEST(CatalogueGenerator, FeedTextEscapesAmpersandsAndNonAsciiNames)
{
    const std::string feed = Feed(2, 200);
    EXPECT_EQ(feed.find('&'), std::string::npos);
    EXPECT_NE(feed.find("\\u0026amp;"), std::string::npos);
    // Both ways of writing a non-BMP character must occur in one feed, so a reader is checked on
    // each.
    EXPECT_NE(feed.find("\\ud83c\\udfae"), std::string::npos);  // an emoji written as a surrogate pair
    EXPECT_NE(feed.find("\xF0\x9F\x8E\xAE"), std::string::npos);  // and one written raw
}

TEST(CatalogueGenerator, NamesFollowTheFeedLanguage)
{
    // Same seed and region, only the language differs, so the offers line up index by index.
    const auto chinese = ParseFeed(Feed(4, 60, "HK", "zh_TW"));
    const auto english = ParseFeed(Feed(4, 60, "HK", "en_HK"));
    ASSERT_EQ(chinese.size(), english.size());
    const auto hasCjk = [](const std::string& text) {
        return std::any_of(text.begin(), text.end(),
            [](char c) { return static_cast<unsigned char>(c) >= 0xE4 && static_cast<unsigned char>(c) <= 0xE9; });
    };
    int chineseNames = 0, englishCjk = 0;
    for (std::size_t i = 0; i < chinese.size(); ++i) {
        EXPECT_EQ(chinese[i].offerId, english[i].offerId);
        EXPECT_EQ(chinese[i].offerPath, english[i].offerPath);
        chineseNames += hasCjk(chinese[i].displayName);
        englishCjk += hasCjk(english[i].displayName);
    }
    // More than nine tenths of the names must carry CJK text, e.g. with 60 offers 60 * 9 / 10 =
    // 54, so at least 55.
    EXPECT_GT(chineseNames, static_cast<int>(chinese.size()) * 9 / 10);
    EXPECT_EQ(englishCjk, 0);
}

TEST(CatalogueGenerator, RegionOnlyOffersAreMissingFromOtherRegions)
{
    const Catalogue catalogue(1, 300);
    // The first offer with its own region list, i.e. one not sold everywhere.
    const auto regionOnly = std::find_if(catalogue.Offers().begin(), catalogue.Offers().end(),
        [](const CatalogueOffer& o) { return !o.regions.empty(); });
    ASSERT_NE(regionOnly, catalogue.Offers().end());
    int soldIn = 0;
    for (const StoreRegion& region : StoreRegions()) {
        const std::string feed = CatalogueFeedJson(catalogue, region.code, "zh_TW");
        // Searches the raw text for "offerId":"<id>", so it relies on the feed writing no space
        // after the colon.
        const bool listed = feed.find("\"offerId\":\"" + regionOnly->offerId + "\"") != std::string::npos;
        EXPECT_EQ(listed, Catalogue::SoldIn(*regionOnly, region.code)) << region.code;
        soldIn += listed;
    }
    EXPECT_GT(soldIn, 0);
    // Sold in at least one region and in fewer than 18, so the region list really narrows it.
    EXPECT_LT(soldIn, 18);
}

TEST(CatalogueGenerator, PricesHaveEachCurrencysShapeAndLevel)
{
    const Catalogue catalogue(9, 400);
    // Dollar prices are the reference every other currency is compared with.
    const StoreRegion& usd = *FindRegionByCurrency("USD");
    for (const StoreRegion& region : StoreRegions()) {
        int checked = 0;
        for (const CatalogueOffer& offer : catalogue.Offers()) {
            const std::string price = Catalogue::ListPrice(offer, region);
            // Asking twice must give the same text, so prices carry no random part per call.
            EXPECT_EQ(price, Catalogue::ListPrice(offer, region));
            const std::size_t point = price.find('.');
            // Zero-decimal currencies show whole numbers; all others show exactly two digits after
            // the point, e.g. "12.99".
            if (region.decimals == 0) {
                EXPECT_EQ(point, std::string::npos) << region.currency << " " << price;
            } else {
                ASSERT_NE(point, std::string::npos) << region.currency << " " << price;
                EXPECT_EQ(price.size() - point - 1, 2u) << region.currency << " " << price;
            }
            // A free offer must be zero in every currency and has no ratio to take.
            if (offer.usdPrice == 0) {
                EXPECT_EQ(std::stod(price), 0) << region.currency;
                continue;
            }
            // Local price over dollar price over units per dollar, e.g. 300 local units for 10.00
            // dollars at 30 units per dollar gives 1.0; 0.5 to 1.6 leaves room for regional price
            // levels.
            const double ratio = std::stod(price) / std::stod(Catalogue::ListPrice(offer, usd)) / region.unitsPerUsd;
            EXPECT_GT(ratio, 0.5) << region.currency << " " << price;
            EXPECT_LT(ratio, 1.6) << region.currency << " " << price;
            // The final price never exceeds the list price.
            EXPECT_LE(std::stod(Catalogue::FinalPrice(offer, region)), std::stod(price));
            ++checked;
        }
        // More than 100 of the 400 offers must be non-free in every currency, so the ratio bounds
        // are tested on real prices.
        EXPECT_GT(checked, 100) << region.currency;
    }
}

TEST(CatalogueGenerator, JsonEscapes)
{
    const std::vector<std::tuple<std::string, bool, std::string>> cases = {
        {"A & B", false, "A \\u0026 B"},
        {"<b>\"x\"</b>", false, "\\u003cb\\u003e\\\"x\\\"\\u003c/b\\u003e"},
        {"a\\b\n\t\x01", false, "a\\\\b\\n\\t\\u0001"},
        {"\xE6\x88\xB0", false, "\xE6\x88\xB0"},
        {"\xE6\x88\xB0", true, "\\u6230"},
        {"\xF0\x9F\x8E\xAE", true, "\\ud83c\\udfae"},
        {"\xFF", true, "\xFF"},  // a stray byte is left as it is
        {"", false, ""},
    };
    for (const auto& [input, escapeNonAscii, expected] : cases) {
        std::string out;
        // AppendJsonEscaped appends, so out starts empty for each case.
        AppendJsonEscaped(out, input, escapeNonAscii);
        EXPECT_EQ(out, expected) << input;
    }
}

}  // namespace
}  // namespace pricorne::devstore
