/*
 * Checks OfferParser, which turns catalogue text into rows of the harness's headless game list,
 * counters per offer type, a list of free offers and a progress caption, and shows a message and
 * calls the endProgram hook when it refuses the text. ParseOffers reads CatalogueState's
 * CatalogueText, while ListOffers takes an OfferFeedReader the caller has already fed; the last
 * test requires both routes, at every piece size, to give the same Outcome. OnSalePaths must be
 * set before either call because it decides each row's S flag. Every case builds a fresh
 * CatalogueHarness, so no earlier rows, counters or recorded calls remain.
 */
#include "catalogue/OfferParser.h"

#include "CatalogueHarness.h"
#include "platform/GameListColumns.h"
#include "support/TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

namespace pricorne {
namespace {

using testkit::CatalogueHarness;
using testkit::CatalogueJson;
using testkit::OfferFixture;

// Parses the catalogue on the harness's GUI thread; ParseOffers' answer.
bool Parse(CatalogueHarness& harness, const std::string& catalogue, const std::string& onSalePaths = "")
{
    // The parse empties CatalogueText, as later tests check, so the text is set again before every
    // call.
    harness.State().CatalogueText = catalogue;
    harness.State().OnSalePaths = onSalePaths;
    // Built on the harness's interfaces, state and recording hooks, so rows land in the headless
    // list and failure calls show in Calls().
    return OfferParser(harness.Interfaces(), harness.State(), harness.RecordingHooks()).ParseOffers();
}

// An offer with its own id, as the tables vary one field of it.
OfferFixture Offer(const std::string& id)
{
    // Other fields keep OfferFixture's defaults, which list the offer with the base-game type
    // word; the tables change only the fields a case is about.
    OfferFixture offer;
    offer.offerId = id;
    return offer;
}

struct ListingCase {
    const char* name;
    std::vector<OfferFixture> offers;
    // The expected column 0 (offer ids), in row order.
    std::vector<std::string> listedIds;
};

TEST(OfferParser, WhichOffersAreListed)
{
    // Builds an offer with the given id and applies one change, so each case states only how it
    // differs from the default.
    auto with = [](std::string id, auto change) {
        OfferFixture offer = Offer(id);
        change(offer);
        return offer;
    };
    // Duplicate ids are matched regardless of letter case, and only the first offer with an id is
    // listed. An offer that was skipped does not claim its id, so a later offer with the same id
    // is still listed.
    const ListingCase cases[] = {
        {"purchasable", {Offer("A")}, {"A"}},
        {"not purchasable", {with("A", [](auto& o) { o.isPurchasable = "N"; })}, {}},
        {"purchasability missing", {with("A", [](auto& o) { o.isPurchasable = ""; })}, {}},
        {"purchasable in lower case is not", {with("A", [](auto& o) { o.isPurchasable = "y"; })}, {}},
        {"ROW in the item name",
            {with("A",
                [](auto& o) {
                    // Capital ROW anywhere in the item name lists an offer that is not
                    // purchasable, even inside a word such as THROWDOWN; lower-case row does not.
                    o.isPurchasable = "N";
                    o.itemName = "FIFA 21 ROW Standard";
                })},
            {"A"}},
        {"ROW inside a word",
            {with("A",
                [](auto& o) {
                    o.isPurchasable = "N";
                    o.itemName = "THROWDOWN";
                })},
            {"A"}},
        {"row in lower case",
            {with("A",
                [](auto& o) {
                    o.isPurchasable = "N";
                    o.itemName = "Arrow Head";
                })},
            {}},
        {"free and not purchasable",
            {with("A",
                [](auto& o) {
                    // The On the House subtype lists an offer that is not purchasable. Trial
                    // subtypes and the exact type DEMO keep an offer out whatever else holds.
                    o.isPurchasable = "N";
                    o.gameDistributionSubType = "On the House";
                })},
            {"A"}},
        {"trial although purchasable", {with("A", [](auto& o) { o.gameDistributionSubType = "Free Trial"; })}, {}},
        {"trial although ROW",
            {with("A",
                [](auto& o) {
                    // A Trial subtype wins over ROW in the item name.
                    o.isPurchasable = "";
                    o.itemName = "ROW";
                    o.gameDistributionSubType = "Trial";
                })},
            {}},
        {"DEMO although purchasable", {with("A", [](auto& o) { o.offerType = "DEMO"; })}, {}},
        {"DEMO although free",
            {with("A",
                [](auto& o) {
                    // DEMO wins over On the House.
                    o.offerType = "DEMO";
                    o.gameDistributionSubType = "On the House";
                })},
            {}},
        {"Demo is not DEMO", {with("A", [](auto& o) { o.offerType = "Demo"; })}, {"A"}},
        {"type outside the table", {with("A", [](auto& o) { o.offerType = "Virtual Currency"; })}, {"A"}},
        {"type missing", {with("A", [](auto& o) { o.offerType = ""; })}, {"A"}},
        {"ids differing in letter case", {Offer("Origin.OFR.50.0001"), Offer("ORIGIN.ofr.50.0001")},
            {"Origin.OFR.50.0001"}},
        {"a skipped offer does not hide a later one", {with("B", [](auto& o) { o.isPurchasable = "N"; }), Offer("B")},
            {"B"}},
        {"catalogue order kept", {Offer("C"), Offer("A"), Offer("B")}, {"C", "A", "B"}},
    };
    for (const ListingCase& c : cases) {
        CatalogueHarness harness;
        ASSERT_TRUE(Parse(harness, CatalogueJson(c.offers))) << c.name;
        EXPECT_EQ(harness.Column(0), c.listedIds) << c.name;
    }
}

TEST(OfferParser, ADuplicateLeavesTheFirstRowAsItWas)
{
    CatalogueHarness harness;
    OfferFixture first = Offer("Origin.OFR.50.0001");
    first.itemName = "First";
    OfferFixture second = Offer("origin.ofr.50.0001");
    second.itemName = "Second";
    ASSERT_TRUE(Parse(harness, CatalogueJson({first, second})));
    // The second offer with the same id changes neither the first row's cells nor the counters.
    EXPECT_EQ(harness.Column(kEnglishNameColumn), std::vector<std::string>{"First"});
    EXPECT_EQ(harness.State().BaseGameCount, 1);
}

struct TypeCase {
    const char* name;
    std::string offerType;
    std::string subscriberDiscount;
    std::string giftable;
    std::string offerPath;
    std::string onSalePaths;
    std::string expected;  // GBK
};

TEST(OfferParser, TypeWordAndFlags)
{
    const std::string sims = "/sims/the-sims-4/standard-edition";
    // On-sale paths are lines ended by \r\n; a row gets the S flag when its offer path is found
    // within this text.
    const std::string onSale = "/fifa/fifa-21/standard-edition\r\n" + sims + "\r\n";
    // The type cell is the type's word followed by the flag letters in parentheses, in the order
    // D, G, S. D needs hasSubscriberDiscount to be exactly "Y", G needs giftable to be exactly
    // "Y", and S needs the path to be on sale. With no flags there are no parentheses. For
    // example, Base Game with Y, Y and the sims path gives 本体(DGS).
    const TypeCase cases[] = {
        {"no flags", "Base Game", "N", "N", "/x/y", onSale, GBK("本体")},
        {"flags missing", "Base Game", "", "", "/x/y", onSale, GBK("本体")},
        {"all three", "Base Game", "Y", "Y", sims, onSale, GBK("本体(DGS)")},
        {"giftable DLC", "Extra Content", "N", "Y", "/x/y", onSale, "DLC(G)"},
        {"discounted to subscribers", "Fictional Currency", "Y", "N", "/x/y", onSale, GBK("内购(D)")},
        {"subscription", "Subscription", "N", "N", "/x/y", onSale, GBK("订阅")},
        {"path inside a longer on-sale path", "Bundle", "N", "N", "/the-sims-4/standard", onSale, GBK("同捆包(S)")},
        {"path longer than the on-sale one", "Bundle", "N", "N", sims + "-deluxe", onSale, GBK("同捆包")},
        {"letter case of a flag counts", "Base Game", "y", "yes", "/x/y", onSale, GBK("本体")},
        {"empty path with paths found", "Base Game", "N", "N", "", onSale, GBK("本体(S)")},
        {"empty path with one pathless product", "Base Game", "N", "N", "", "\r\n", GBK("本体(S)")},
        {"empty path with nothing found", "Base Game", "N", "N", "", "", GBK("本体")},
        {"type outside the table with a flag", "Virtual Currency", "Y", "N", "/x/y", onSale, "(D)"},
        {"type outside the table without flags", "Virtual Currency", "N", "N", "/x/y", onSale, ""},
        {"type missing, on sale", "", "N", "N", sims, onSale, "(S)"},
    };
    for (const TypeCase& c : cases) {
        CatalogueHarness harness;
        // "/the-sims-4/standard" lies inside "/sims/the-sims-4/standard-edition", so it counts as
        // on sale; sims + "-deluxe" is not found in the text, so it does not. An empty path gets S
        // whenever the on-sale text is non-empty, even a lone "\r\n". A type outside the table
        // gives no word, only its flags.
        OfferFixture offer = Offer("A");
        offer.offerType = c.offerType;
        offer.hasSubscriberDiscount = c.subscriberDiscount;
        offer.giftable = c.giftable;
        offer.offerPath = c.offerPath;
        ASSERT_TRUE(Parse(harness, CatalogueJson({offer}), c.onSalePaths)) << c.name;
        EXPECT_EQ(harness.Column(kTypeColumn), std::vector<std::string>{c.expected}) << c.name;
        // The offer path is copied into its column unchanged in every case.
        EXPECT_EQ(harness.Column(kOfferPathColumn), std::vector<std::string>{c.offerPath}) << c.name;
    }
}

// An offer of a type outside the table shows its own flags only, never the
// word and flags of the offer listed before it.
TEST(OfferParser, AnUnknownTypeTakesNothingFromThePreviousOffer)
{
    CatalogueHarness harness;
    // A carries both flags, and B and C follow it with a type outside the table; any word or flag
    // left over from A would show in their cells.
    OfferFixture known = Offer("A");
    known.hasSubscriberDiscount = "Y";
    known.giftable = "Y";
    OfferFixture unknown = Offer("B");
    unknown.offerType = "Virtual Currency";
    OfferFixture unknownGift = Offer("C");
    unknownGift.offerType = "Virtual Currency";
    unknownGift.giftable = "Y";
    ASSERT_TRUE(Parse(harness, CatalogueJson({known, unknown, unknownGift})));
    EXPECT_EQ(harness.Column(kTypeColumn), (std::vector<std::string>{GBK("本体(DG)"), "", "(G)"}));
}

struct TextCase {
    const char* name;
    std::string input;  // as the catalogue writes it (UTF-8)
    std::string expected;  // the cell (GBK)
};

TEST(OfferParser, DisplayNameConvertedAndCleaned)
{
    const TextCase cases[] = {
        {"plain", "Battlefield 1", "Battlefield 1"},
        {"escaped ampersand", "Rock &amp; Roll", "Rock & Roll"},
        {"two escaped ampersands", "A &amp;&amp; B", "A && B"},
        {"question marks", "Who? Me?", "Who Me"},
        {"character GBK lacks", "Game \xF0\x9F\x98\x80 Night", "Game  Night"},
        {"simplified Chinese", "模拟人生4", GBK("模拟人生4")},
        {"traditional Chinese", "戰地風雲 1", GBK("戰地風雲 1")},
        {"amp; without an ampersand", "Champ;ion", "Chion"},
        {"unicode escapes", R"(\u6e6f\u59c6\u8c93 \u0026 Jerry)", GBK("湯姆貓 & Jerry")},
        {"escaped ampersand spelt with an escape", R"(Rock \u0026amp; Roll)", "Rock & Roll"},
        {"quote, backslash and slash escapes", R"(\"AC\/DC\" \\ Live)", "\"AC/DC\" \\ Live"},
        {"escaped question mark", R"(Who\u003f)", "Who"},
        {"surrogate pair GBK lacks", R"(Game \uD83D\uDE00 Night)", "Game  Night"},
        {"lone surrogate", R"(Game \uD83D Night)", "Game  Night"},
        {"escape too short", R"(Bad \u12)", "Bad \\u12"},
        {"empty", "", ""},
    };
    for (const TextCase& c : cases) {
        CatalogueHarness harness;
        OfferFixture offer = Offer("A");
        offer.displayName = c.input;
        ASSERT_TRUE(Parse(harness, CatalogueJson({offer}))) << c.name;
        EXPECT_EQ(harness.Column(kNameColumn), std::vector<std::string>{c.expected}) << c.name;
    }
}

TEST(OfferParser, ReleaseDateBeforeItsTime)
{
    // The cell keeps the text before the first T, or the whole text if there is no T; a leading T
    // leaves the cell empty.
    const TextCase cases[] = {
        {"date and time", "2019-04-26T00:00:00Z", "2019-04-26"},
        {"date alone", "2019-04-26", "2019-04-26"},
        {"missing", "", ""},
        {"time alone", "T10:00:00", ""},
        {"two times", "2020-01-02T03:04T05", "2020-01-02"},
    };
    for (const TextCase& c : cases) {
        CatalogueHarness harness;
        OfferFixture offer = Offer("A");
        offer.releaseDate = c.input;
        ASSERT_TRUE(Parse(harness, CatalogueJson({offer}))) << c.name;
        EXPECT_EQ(harness.Column(kReleaseDateColumn), std::vector<std::string>{c.expected}) << c.name;
    }
}

TEST(OfferParser, LocalesJoinedInCatalogueOrder)
{
    // A missing list and an empty one both give an empty cell; otherwise the locales are joined
    // with commas in catalogue order.
    const struct {
        const char* name;
        std::optional<std::vector<std::string>> locales;
        std::string expected;
    } cases[] = {
        {"list missing", std::nullopt, ""},
        {"empty list", std::vector<std::string>{}, ""},
        {"one", std::vector<std::string>{"en_US"}, "en_US"},
        {"several", std::vector<std::string>{"zh_TW", "en_US", "ja_JP"}, "zh_TW,en_US,ja_JP"},
    };
    for (const auto& c : cases) {
        CatalogueHarness harness;
        OfferFixture offer = Offer("A");
        offer.softwareLocales = c.locales;
        ASSERT_TRUE(Parse(harness, CatalogueJson({offer}))) << c.name;
        EXPECT_EQ(harness.Column(kLanguageColumn), std::vector<std::string>{c.expected}) << c.name;
    }
}

TEST(OfferParser, RowCellsAsTheOfferGivesThem)
{
    CatalogueHarness harness;
    OfferFixture offer = Offer("Origin.OFR.50.0002247");
    offer.itemName = "Need for Speed Heat Standard";
    offer.offerPath = "/need-for-speed/need-for-speed-heat/standard-edition";
    offer.displayName = "Need for Speed Heat";
    offer.releaseDate = "2019-11-08T00:00:00";
    offer.softwareLocales = std::vector<std::string>{"en_US", "zh_TW"};
    ASSERT_TRUE(Parse(harness, CatalogueJson({offer})));
    ASSERT_EQ(harness.Headless().List().RowCount(), 1);

    // Columns not set below must stay empty, so the loop checks all kColumnCount cells of the
    // single row.
    std::vector<std::string> expected(GameList::kColumnCount);
    expected[0] = offer.offerId;
    expected[kTypeColumn] = GBK("本体");
    expected[kEnglishNameColumn] = offer.itemName;
    expected[kNameColumn] = offer.displayName;
    expected[kOfferPathColumn] = offer.offerPath;
    expected[kReleaseDateColumn] = "2019-11-08";
    expected[kLanguageColumn] = "en_US,zh_TW";
    for (int column = 0; column < GameList::kColumnCount; ++column)
        EXPECT_EQ(harness.Headless().List().Cell(0, column), expected[column]) << "column " << column;
    EXPECT_TRUE(harness.State().CatalogueText.empty());
}

TEST(OfferParser, BothNamesAreDecodedButNotTheIdOrPath)
{
    CatalogueHarness harness;
    // The id and the path carry escapes too, to show that only the two name columns are decoded.
    OfferFixture offer = Offer(R"(Origin.OFR.\u0041)");
    offer.itemName = R"(Tom \u0026 Jerry)";
    offer.offerPath = R"(\/tom-and-jerry\/standard)";
    offer.displayName = R"(Tom \u0026 Jerry)";
    ASSERT_TRUE(Parse(harness, CatalogueJson({offer})));
    const HeadlessGameList& list = harness.Headless().List();
    ASSERT_EQ(list.RowCount(), 1);
    EXPECT_EQ(list.Cell(0, 0), offer.offerId);
    EXPECT_EQ(list.Cell(0, kEnglishNameColumn), "Tom & Jerry");
    EXPECT_EQ(list.Cell(0, kOfferPathColumn), offer.offerPath);
    EXPECT_EQ(list.Cell(0, kNameColumn), "Tom & Jerry");
}

TEST(OfferParser, CountsListedOffersByTypeAndCollectsFreeOnes)
{
    auto typed = [](std::string id, std::string type) {
        OfferFixture offer = Offer(id);
        offer.offerType = type;
        return offer;
    };
    OfferFixture freeOne = typed("F1", "Base Game");
    freeOne.isPurchasable = "N";
    freeOne.gameDistributionSubType = "On the House";
    freeOne.displayName = "Dead Space?";
    freeOne.itemName = "Dead Space ROW";
    OfferFixture freeTwo = typed("F2", "Extra Content");
    freeTwo.gameDistributionSubType = "On the House";
    freeTwo.displayName = R"(\u6a21\u62df人生 \u0026amp; 宠物)";  // the notice shows the name decoded
    freeTwo.itemName = "Sims Pets";
    OfferFixture notBought = typed("N1", "Bundle");
    notBought.isPurchasable = "N";

    CatalogueHarness harness;
    // b1 repeats B1 apart from letter case and adds nothing. N1 is not purchasable and D1 is a
    // DEMO, so neither is listed. V1 has a type outside the table, so it is listed but counted
    // under no type. That leaves eight rows: B1, F1, F2, X1, C1, S1, S2, V1.
    ASSERT_TRUE(Parse(
        harness, CatalogueJson({typed("B1", "Base Game"), freeOne, typed("b1", "Base Game"), freeTwo,
                     typed("X1", "Bundle"), notBought, typed("C1", "Fictional Currency"), typed("S1", "Subscription"),
                     typed("S2", "Subscription"), typed("V1", "Virtual Currency"), typed("D1", "DEMO")})));
    const CatalogueState& state = harness.State();
    EXPECT_EQ(state.BaseGameCount, 2);  // B1 and F1; b1 is B1 again
    EXPECT_EQ(state.DlcCount, 1);
    EXPECT_EQ(state.BundleCount, 1);
    EXPECT_EQ(state.InGamePurchaseCount, 1);
    EXPECT_EQ(state.SubscriptionCount, 2);
    EXPECT_EQ(harness.Headless().List().RowCount(), 8);
    // Each free entry is the cleaned, decoded display name followed by the item name in
    // parentheses: "Dead Space?" loses its ?, and F2 counts as free through On the House although
    // it is purchasable.
    EXPECT_EQ(state.FreeGames,
        (std::vector<std::string>{"Dead Space (Dead Space ROW)", GBK("模拟人生 & 宠物") + " (Sims Pets)"}));
}

// A catalogue far larger than one hand-over to the GUI thread: duplicates in
// the same hand-over and in later ones, free offers and the last caption.
TEST(OfferParser, ALargeCatalogueKeepsEveryRuleAcrossItsRows)
{
    std::vector<OfferFixture> offers;
    std::vector<std::string> listed;
    std::vector<std::string> freeGames;
    // Of the 700 offers, 599 are listed (0 and 2 to 599), and 12 of those are free (every 50th,
    // from 0 to 550). The caption shows 599 / 700 = 85.571…% as 85.57.
    for (int i = 0; i < 700; ++i) {
        // Offer 1 repeats offer 0 at once; offers 600 on repeat earlier ones.
        const int original = i == 1 ? 0 : i >= 600 ? (i - 600) * 6 : i;
        // Repeats use "ID." where the original uses "Id.", so they match only when letter case is
        // ignored.
        OfferFixture offer = Offer((i == original ? "Id." : "ID.") + std::to_string(original));
        offer.itemName = "Item " + std::to_string(i);
        if (i % 50 == 0) {
            offer.gameDistributionSubType = "On the House";
            offer.displayName = "Free " + std::to_string(i);
        }
        if (i == original) {
            listed.push_back(offer.offerId);
            // Only first appearances are collected: offer 600 is On the House too, but it repeats
            // offer 0.
            if (i % 50 == 0)
                freeGames.push_back(offer.displayName + " (" + offer.itemName + ")");
        }
        offers.push_back(offer);
    }
    CatalogueHarness harness;
    ASSERT_TRUE(Parse(harness, CatalogueJson(offers)));
    EXPECT_EQ(harness.Column(0), listed);
    EXPECT_EQ(harness.State().BaseGameCount, static_cast<int>(listed.size()));
    EXPECT_EQ(harness.State().FreeGames, freeGames);
    // The last row written is offer 599's.
    EXPECT_EQ(harness.Caption(), GBK("当前加载商店可购买项目...请稍候! - ") + "85.57%");
}

struct ProgressCase {
    int offers;
    int listed;  // the one listed offer's index
    const char* percent;
};

// The caption before a row is written shows the listed offer's position in
// the catalogue, never the number of rows, and never 100 before the summary.
TEST(OfferParser, ProgressCaptionShowsTheOffersCataloguePosition)
{
    // The percent is index / offers × 100, rounded to two places with trailing zeros dropped: 2/3
    // gives 66.67, 1/8 gives 12.5, index 0 gives 0. Results that would round to 100 stay at 99.99,
    // for example 19999/20000 = 99.995 and 39999/40000 = 99.9975.
    const ProgressCase cases[] = {
        {1, 0, "0"},
        {3, 0, "0"},
        {3, 1, "33.33"},
        {3, 2, "66.67"},
        {8, 1, "12.5"},
        {200, 199, "99.5"},
        {7, 6, "85.71"},
        {6, 1, "16.67"},
        {400, 1, "0.25"},
        {20000, 19999, "99.99"},
        {20001, 20000, "99.99"},
        {40000, 39999, "99.99"},
    };
    for (const ProgressCase& c : cases) {
        std::vector<OfferFixture> offers;
        for (int i = 0; i < c.offers; ++i) {
            offers.push_back(Offer("O" + std::to_string(i)));
            // Only one offer is purchasable, so exactly one row is written and the caption is the
            // one set just before it.
            offers.back().isPurchasable = i == c.listed ? "Y" : "N";
        }
        CatalogueHarness harness;
        ASSERT_TRUE(Parse(harness, CatalogueJson(offers)));
        ASSERT_EQ(harness.Headless().List().RowCount(), 1);
        EXPECT_EQ(harness.Caption(), GBK("当前加载商店可购买项目...请稍候! - ") + c.percent + "%")
            << c.listed << " of " << c.offers;
    }
}

struct MalformedCase {
    const char* name;
    std::string text;
    bool parses;
};

// A catalogue the JSON reader rejects (no document, or one nested deeper
// than any real catalogue) ends the run after the parse-failure message; one
// it reads, however broken, lists what it can find.
TEST(OfferParser, MalformedCataloguesEndInAListOrTheFailureMessage)
{
    const std::string whole = CatalogueJson({Offer("A"), Offer("B"), Offer("C")});
    // Refused: empty text, non-JSON text, an empty object or array, binary bytes, and 200000 open
    // brackets. A non-array or missing offers member, a cut or crossed text and 200 open brackets
    // are all read without a message.
    const MalformedCase cases[] = {
        {"empty", "", false},
        {"no bracket", "Service Unavailable", false},
        {"empty object", "{}", false},
        {"empty array", "  [ ] ", false},
        {"gzip bytes", std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00", 8), false},
        {"offers not an array", "{\"offers\":5}", true},
        {"no offers", "{\"games\":{\"numFound\":3}}", true},
        {"cut in the middle", whole.substr(0, whole.size() / 2), true},
        {"crossed brackets", "{\"offers\":[{\"offerId\":\"A\"]}", true},
        {"deep", "{\"offers\":" + std::string(200, '['), true},
        {"nested past the reader's depth", "{\"offers\":" + std::string(200000, '['), false},
    };
    const ShownMessage failure{GBK("发生错误"), GBK("数据解析失败!"), MessageIcon::None};
    for (const MalformedCase& c : cases) {
        CatalogueHarness harness;
        EXPECT_EQ(Parse(harness, c.text), c.parses) << c.name;
        const std::vector<ShownMessage> messages = harness.Headless().Dialogs().Messages();
        if (c.parses) {
            EXPECT_TRUE(messages.empty()) << c.name;
            // A catalogue that is read calls no hook, even when it lists nothing.
            EXPECT_TRUE(harness.Calls().empty()) << c.name;
        } else {
            ASSERT_EQ(messages.size(), 1u) << c.name;
            EXPECT_EQ(messages[0].title, failure.title) << c.name;
            EXPECT_EQ(messages[0].text, failure.text) << c.name;
            // A refused catalogue shows the message once, calls endProgram with 0 and writes no
            // rows.
            EXPECT_EQ(harness.Calls(), std::vector<std::string>{"endProgram (0)"}) << c.name;
            EXPECT_EQ(harness.Headless().List().RowCount(), 0) << c.name;
        }
        // CatalogueText is emptied whether or not the text was read.
        EXPECT_TRUE(harness.State().CatalogueText.empty()) << c.name;
    }
}

// Every cut of a catalogue is either reported or read without a crash; the
// offers are counted, and so listed, only once their array has closed.
TEST(OfferParser, EveryCutOfACatalogueIsListedOrReported)
{
    std::vector<OfferFixture> offers;
    for (const char* id : {"A", "B", "C", "D"}) {
        offers.push_back(Offer(id));
        offers.back().softwareLocales = std::vector<std::string>{"en_US", "zh_TW"};
        offers.back().releaseDate = "2020-01-01T00:00:00";
    }
    const std::string whole = CatalogueJson(offers);
    // Cuts shorter than this lack the offers array's closing bracket; they may still be read, but
    // they list nothing.
    const std::size_t arrayClosed = whole.rfind(']') + 1;
    const std::vector<std::string> all = {"A", "B", "C", "D"};
    // size runs from 0 to the full length inclusive, so both the empty text and the whole text are
    // tried.
    for (std::size_t size = 0; size <= whole.size(); ++size) {
        CatalogueHarness harness;
        const bool parsed = Parse(harness, whole.substr(0, size));
        // Each cut ends one way or the other: read with no message, or refused with exactly one
        // message.
        EXPECT_EQ(harness.Headless().Dialogs().Messages().size(), parsed ? 0u : 1u) << size;
        EXPECT_EQ(harness.Column(0), size >= arrayClosed ? all : std::vector<std::string>{}) << size;
    }
}

// Everything a parse leaves behind: its answer, the rows' cells, the caption,
// the counters, the free offers, the messages and the hooks called.
std::string Outcome(CatalogueHarness& harness, bool parsed)
{
    // Everything is compared as one string, so any difference in any part fails the comparison and
    // shows in full.
    std::string text = parsed ? "parsed\n" : "refused\n";
    for (const int column : {kOfferIdColumn, kTypeColumn, kEnglishNameColumn, kNameColumn, kOfferPathColumn,
             kReleaseDateColumn, kLanguageColumn}) {
        for (const std::string& cell : harness.Column(column))
            text.append(cell).append("|");
        text += '\n';
    }
    const CatalogueState& state = harness.State();
    text.append(harness.Caption()).append("\n");
    for (const std::int32_t count :
        {state.BaseGameCount, state.DlcCount, state.BundleCount, state.InGamePurchaseCount, state.SubscriptionCount})
        text.append(std::to_string(count)).append(" ");
    for (const std::string& free : state.FreeGames)
        text.append("\n").append(free);
    for (const ShownMessage& message : harness.Headless().Dialogs().Messages())
        text.append("\n").append(message.title).append(": ").append(message.text);
    for (const std::string& call : harness.Calls())
        text.append("\n").append(call);
    return text;
}

// Reads the catalogue with `reader` in pieces of `piece` bytes and lists it.
bool ListRead(CatalogueHarness& harness, OfferFeedReader reader, std::string_view catalogue, std::size_t piece,
    const std::string& onSalePaths)
{
    // Set before ListOffers, which decides the S flags from it; CatalogueText is left untouched on
    // this route.
    harness.State().OnSalePaths = onSalePaths;
    // The last piece may be shorter; a piece larger than the text hands everything over in one
    // Feed.
    for (std::size_t at = 0; at < catalogue.size(); at += piece)
        reader.Feed(catalogue.substr(at, piece));
    return OfferParser(harness.Interfaces(), harness.State(), harness.RecordingHooks()).ListOffers(reader);
}

// A catalogue read piece by piece as it arrives lists exactly what the JSON
// reader makes of the whole text, wherever the pieces end: inside a key, an
// escape, a number, a multi-byte character or between two offers; so does
// ParseOffers. Broken or cut catalogues (their offers are listed only once
// their array has closed), ones outside the store's plain form and ones the
// JSON reader refuses end the same way too.
TEST(OfferParser, ACatalogueFedInPiecesListsWhatTheWholeTextLists)
{
    std::vector<OfferFixture> offers;
    for (int i = 0; i < 12; ++i) {
        OfferFixture offer = Offer("Origin.OFR.50." + std::to_string(1000 + i));
        offer.offerType = i % 3 == 0 ? "Base Game" : i % 3 == 1 ? "Extra Content" : "Bundle";
        offer.isPurchasable = i % 5 == 4 ? "N" : "Y";
        offer.giftable = i % 2 == 0 ? "Y" : "";
        offer.hasSubscriberDiscount = i % 4 == 0 ? "Y" : "";
        offer.gameDistributionSubType = i == 7 ? "On the House" : i == 9 ? "Free Trial" : "";
        offer.displayName = R"(\u6a21\u62df人生 \u0026amp; )" + std::to_string(i);
        offer.offerPath = "/game/p" + std::to_string(i);
        offer.releaseDate = "2020-01-0" + std::to_string(i % 9 + 1) + "T00:00:00";
        offer.softwareLocales = std::vector<std::string>{"en_US", "zh_TW"};
        offers.push_back(offer);
    }
    offers.push_back(offers[3]);  // a duplicate id
    const std::string whole = CatalogueJson(offers);
    // Offers 2 and 6 are on sale.
    const std::string onSale = "/game/p2\r\n/game/p6\r\n";
    // Alongside the whole catalogue: cuts at several points, junk or a byte-order mark before it,
    // text after it, crossed brackets, stray commas and a split literal, deep nesting, a non-array
    // offers member, a repeated field, a field holding an array, a repeated offers member,
    // non-object elements, an empty object, plain text and an empty text.
    const std::string documents[] = {
        whole,
        whole.substr(0, whole.size() / 2),
        whole.substr(0, whole.rfind(']')),
        whole.substr(0, whole.size() - 1),
        "junk " + CatalogueJson({Offer("A")}) + " " + whole,
        "{\"offers\":[{\"offerId\":\"A\",\"countries\":{\"isPurchasable\":\"Y\"]}",
        "{\"offers\":[{\"offerId\":\"A\"},,{\"offerId\" : \"B\" ,\r\n \"countries\":{\"isPurchasable\":\"Y\"}}, tr "
        "ue,]}",
        "{\"offers\":" + std::string(300, '[') + "{}",
        "{\"offers\":5}",
        "{\"offers\":[{\"offerId\":\"A\",\"offerId\":\"B\",\"countries\":{\"isPurchasable\":\"Y\"}}]}",
        "{\"offers\":[{\"offerId\":\"A\",\"countries\":{\"isPurchasable\":\"Y\"},\"itemName\":[1]}]}",
        "{\"offers\":[],\"offers\":[{\"offerId\":\"A\",\"countries\":{\"isPurchasable\":\"Y\"}}]}",
        "{\"offers\":[{\"offerId\":\"A\",\"countries\":{\"isPurchasable\":\"Y\"}},7,\"x\",null]}",
        whole + " trailing",
        whole + "\r\n",
        "\xEF\xBB\xBF" + whole,
        "{}",
        "Service Unavailable",
        "",
    };
    const std::size_t pieces[] = {1, 2, 3, 5, 7, 16, 61, 256, 4096};
    for (const std::string& document : documents) {
        CatalogueHarness reference;
        const bool parsed =
            ListRead(reference, OfferFeedReader(&OfferParser::MayList, false), document, document.size() + 1, onSale);
        const std::string expected = Outcome(reference, parsed);
        CatalogueHarness oneShot;
        // ParseOffers on the same text must match too.
        EXPECT_EQ(Outcome(oneShot, Parse(oneShot, document, onSale)), expected) << document.substr(0, 80);
        for (const std::size_t piece : pieces) {
            CatalogueHarness plain;
            // The reader with its default setting, which reads the plain form offer by offer and
            // leaves any other text to the JSON reader.
            EXPECT_EQ(Outcome(plain, ListRead(plain, OfferFeedReader(&OfferParser::MayList), document, piece, onSale)),
                expected)
                << document.substr(0, 80) << " in pieces of " << piece;
            CatalogueHarness json;
            EXPECT_EQ(
                Outcome(json, ListRead(json, OfferFeedReader(&OfferParser::MayList, false), document, piece, onSale)),
                expected)
                << document.substr(0, 80) << " in pieces of " << piece << " through the JSON reader";
        }
    }
    // The table holds what it means to: a listed catalogue, a refused one.
    CatalogueHarness listed;
    ASSERT_TRUE(ListRead(listed, OfferFeedReader(&OfferParser::MayList), whole, 7, onSale));
    EXPECT_EQ(listed.Headless().List().RowCount(), 10);  // two not purchasable, one duplicate
    // Only offer 7 is On the House.
    EXPECT_EQ(listed.State().FreeGames.size(), 1u);
    CatalogueHarness refused;
    // documents[7], with 300 open brackets, is one that the listing refuses.
    EXPECT_FALSE(ListRead(refused, OfferFeedReader(&OfferParser::MayList), documents[7], 7, onSale));
}

}  // namespace
}  // namespace pricorne
