// The stand-in store's answer bodies, the fault rules and the command line.

#include "StoreAnswers.h"
#include "Catalogue.h"
#include "DevStoreOptions.h"
#include "FaultPlan.h"
#include "PriceLevels.h"
#include "StoreRegions.h"
#include "support/TextEncoding.h"

#include <gtest/gtest.h>
#include <simdjson.h>

namespace pricorne::devstore {
namespace {

// Holds the fields a test reads from one on-sale search answer. The -1 defaults make a field the
// parser failed to fill differ from any real count.
struct Page {
    std::int64_t numFound = -1;
    std::int64_t numVisible = -1;
    std::vector<std::string> paths;
};

// Parses an answer body with simdjson's DOM parser and takes games.numFound, games.numVisible and
// each game's path. Failures are non-fatal EXPECTs, so the caller still gets a Page and reports
// its own mismatches.
Page ReadPage(const std::string& json)
{
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    Page page;
    EXPECT_EQ(parser.parse(json).get(root), simdjson::SUCCESS);
    EXPECT_EQ(root["games"]["numFound"].get(page.numFound), simdjson::SUCCESS);
    EXPECT_EQ(root["games"]["numVisible"].get(page.numVisible), simdjson::SUCCESS);
    simdjson::dom::array games;
    EXPECT_EQ(root["games"]["game"].get(games), simdjson::SUCCESS);
    for (simdjson::dom::element game : games) {
        std::string_view path;
        // A game without a string path still adds an empty entry, so paths.size() counts every
        // game and can be compared with numVisible.
        page.paths.emplace_back(game["path"].get(path) == simdjson::SUCCESS ? std::string(path) : std::string());
    }
    return page;
}

// The scan in this test fetches pages of 30 and stops at the first page whose numVisible is not
// 30. With 65 products it gets 30, 30 and then 5. With 60 products the third page is full, so a
// fourth fetch returning 0 is needed. With 0 products the first empty page ends the scan.
TEST(OnSaleSearch, PagesOfThirtyEndAsTheScanExpects)
{
    struct Case {
        int products;
        std::vector<int> pageSizes;  // the pages a scan fetches until numVisible is not 30
    };
    const std::vector<Case> cases = {{65, {30, 30, 5}}, {60, {30, 30, 0}}, {0, {0}}, {29, {29}}, {30, {30, 0}}};
    for (const Case& test : cases) {
        // numFound must equal test.products, so the third constructor argument sets how many
        // on-sale products the search reports.
        const Catalogue catalogue(1, 400, test.products);
        std::vector<int> sizes;
        std::vector<std::string> paths;
        // Stepping start by the page size and joining the paths must rebuild OnSaleProducts in
        // order. This shows the pages neither overlap nor skip a product.
        for (int start = 0;; start += 30) {
            const Page page = ReadPage(OnSalePageJson(catalogue, start, 30));
            EXPECT_EQ(page.numFound, test.products);
            EXPECT_EQ(page.numVisible, static_cast<std::int64_t>(page.paths.size()));
            sizes.push_back(static_cast<int>(page.numVisible));
            paths.insert(paths.end(), page.paths.begin(), page.paths.end());
            if (page.numVisible != 30)
                break;
        }
        EXPECT_EQ(sizes, test.pageSizes) << test.products;
        // ASSERT before indexing, so a length mismatch ends the test instead of reading past the
        // end of a vector.
        ASSERT_EQ(paths.size(), catalogue.OnSaleProducts().size());
        for (std::size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(paths[i], catalogue.OnSaleProducts()[i].path);
    }
}

// Without a third constructor argument the on-sale list mixes three kinds of product. Some are
// tied to a catalogue offer (offerIndex >= 0); these must be on sale and share the offer's path.
// Some are search-only (negative offerIndex), and exactly one has no path.
TEST(OnSaleSearch, DefaultListMarksCatalogueOffersAndAddsSearchOnlyProducts)
{
    const Catalogue catalogue(3, 1500);
    int fromCatalogue = 0, searchOnly = 0, withoutPath = 0;
    for (const OnSaleProduct& product : catalogue.OnSaleProducts()) {
        if (!product.hasPath) {
            ++withoutPath;
        } else if (product.offerIndex >= 0) {
            const CatalogueOffer& offer = catalogue.Offers()[static_cast<std::size_t>(product.offerIndex)];
            EXPECT_TRUE(offer.onSale);
            EXPECT_EQ(product.path, offer.offerPath);
            ++fromCatalogue;
        } else {
            ++searchOnly;
        }
    }
    // These are lower bounds rather than exact counts, so any generated mix that keeps enough of
    // each kind passes.
    EXPECT_GT(fromCatalogue, 100);
    EXPECT_GT(searchOnly, 0);
    EXPECT_EQ(withoutPath, 1);
}

TEST(OnSaleSearch, StartPastTheEndOrNegativeStaysInRange)
{
    const Catalogue catalogue(1, 300, 40);
    // Start 1000 lies past the 40 products and yields an empty page rather than an error.
    EXPECT_EQ(ReadPage(OnSalePageJson(catalogue, 1000, 30)).numVisible, 0);
    // A negative start is treated like 0, so the page begins at the first product.
    const Page fromStart = ReadPage(OnSalePageJson(catalogue, -5, 30));
    EXPECT_EQ(fromStart.paths.front(), catalogue.OnSaleProducts().front().path);
}

TEST(Rating, AnswersEachRequestedOfferTheRegionRatesOnceInRequestOrder)
{
    const Catalogue catalogue(1, 600);
    const StoreRegion& taiwan = *FindRegionByCode("TW");
    std::vector<const CatalogueOffer*> wanted;
    for (const CatalogueOffer& offer : catalogue.Offers()) {
        // Keeps only offers that FindOffer resolves to themselves, at most 40 of them. An id
        // shared by several offers is then tested through the one the lookup returns.
        if (catalogue.FindOffer(offer.offerId) == &offer && wanted.size() < 40)
            wanted.push_back(&offer);
    }
    std::string ids;
    // The ids are sent in reverse catalogue order, so the order check below tests request order,
    // not catalogue order.
    for (auto it = wanted.rbegin(); it != wanted.rend(); ++it)
        ids += (*it)->offerId + ",";
    ids += wanted.front()->offerId + ",no-such-offer";  // a repeat and an unknown id
    std::string xml;
    ASSERT_TRUE(RatingXml(catalogue, "TW", "TWD", ids, xml));
    EXPECT_NE(xml.find("<offerRatingResults>"), std::string::npos);
    // at is the position of the previous entry found; each later requested offer must appear after
    // it.
    std::size_t at = 0;
    for (auto it = wanted.rbegin(); it != wanted.rend(); ++it) {
        const CatalogueOffer& offer = **it;
        const std::size_t found = xml.find("<offerId>" + offer.offerId + "</offerId>");
        // An offer must appear exactly when the region rates it; unrated ids are dropped silently.
        EXPECT_EQ(found != std::string::npos, Catalogue::RatedIn(offer, taiwan)) << offer.offerId;
        if (found == std::string::npos)
            continue;
        EXPECT_GT(found, at) << "out of order: " << offer.offerId;
        at = found;
        // Searching again from found + 1 catches a second entry produced by the repeated id.
        EXPECT_EQ(xml.find("<offerId>" + offer.offerId + "</offerId>", found + 1), std::string::npos)
            << "twice: " << offer.offerId;
        // The amount only counts if it lies before this entry's </offer>. A match after it belongs
        // to a later entry, and npos is never below entryEnd.
        const std::size_t entryEnd = xml.find("</offer>", found);
        const std::size_t amount =
            xml.find("<finalTotalAmount>" + Catalogue::FinalPrice(offer, taiwan) + "</finalTotalAmount>", found);
        EXPECT_EQ(amount < entryEnd, Catalogue::RatingHasAmount(offer, taiwan)) << offer.offerId;
    }
    EXPECT_EQ(xml.find("no-such-offer"), std::string::npos);
}

// Across every region, offers with an empty regions list must include at least one the region does
// not rate and at least one whose entry has no amount.
TEST(Rating, SomeOffersAreLeftOutAndSomeEntriesCarryNoPrice)
{
    const Catalogue catalogue(1, 2000);
    int leftOut = 0, priceless = 0;
    for (const StoreRegion& region : StoreRegions()) {
        for (const CatalogueOffer& offer : catalogue.Offers()) {
            if (!offer.regions.empty())
                continue;
            leftOut += !Catalogue::RatedIn(offer, region);
            priceless += !Catalogue::RatingHasAmount(offer, region);
        }
    }
    EXPECT_GT(leftOut, 0);
    EXPECT_GT(priceless, 0);
}

TEST(Rating, PriceLevelsScaleTheFinalAmountForAllOffersOrOne)
{
    const Catalogue catalogue(1, 300);
    const StoreRegion& us = *FindRegionByCode("US");
    std::vector<const CatalogueOffer*> priced;
    // Takes the first two offers with usdPrice above 20 and no region list that the US rates with
    // an amount.
    for (const CatalogueOffer& offer : catalogue.Offers())
        if (offer.usdPrice > 20 && offer.regions.empty() && Catalogue::RatedIn(offer, us) &&
            Catalogue::RatingHasAmount(offer, us) && priced.size() < 2)
            priced.push_back(&offer);
    ASSERT_EQ(priced.size(), 2u);
    const std::string ids = priced[0]->offerId + "," + priced[1]->offerId;
    // Returns the text between the first <finalTotalAmount> after the offer's id and the next '<'.
    // This relies on each entry's amount following its own id.
    const auto amountIn = [&](const std::string& xml, const CatalogueOffer& offer) {
        const std::size_t entry = xml.find("<offerId>" + offer.offerId + "</offerId>");
        const std::size_t start = xml.find("<finalTotalAmount>", entry) + std::string("<finalTotalAmount>").size();
        return xml.substr(start, xml.find('<', start) - start);
    };

    // One PriceLevels is changed case after case, so each case starts from the state the previous
    // one left. The SetOffer case expects 50 only because the SetAll(50) before it persists.
    PriceLevels levels;
    const struct {
        const char* what;
        void (*change)(PriceLevels&);
        int first, second;  // percent of each offer
    } cases[] = {
        {"generated prices", [](PriceLevels&) {}, 100, 100},
        {"all at half", [](PriceLevels& l) { l.SetAll(50); }, 50, 50},
        {"another offer's level changes neither", [](PriceLevels& l) { l.SetOffer("no-such-offer", 1); }, 50, 50},
        {"all again forgets per-offer levels", [](PriceLevels& l) { l.SetAll(200); }, 200, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(levels);
        std::string xml;
        ASSERT_TRUE(RatingXml(catalogue, "US", "USD", ids, xml, &levels));
        EXPECT_EQ(amountIn(xml, *priced[0]), Catalogue::FinalPrice(*priced[0], us, c.first));
        EXPECT_EQ(amountIn(xml, *priced[1]), Catalogue::FinalPrice(*priced[1], us, c.second));
    }
    // After SetAll(200), a level of 300 for the second offer leaves the first at 200.
    levels.SetOffer(priced[1]->offerId, 300);
    std::string xml;
    ASSERT_TRUE(RatingXml(catalogue, "US", "USD", ids, xml, &levels));
    EXPECT_EQ(amountIn(xml, *priced[0]), Catalogue::FinalPrice(*priced[0], us, 200));
    EXPECT_EQ(amountIn(xml, *priced[1]), Catalogue::FinalPrice(*priced[1], us, 300));
    // Without this check, 300 and 200 could round to the same amount, and the per-offer check
    // above would prove nothing.
    EXPECT_NE(Catalogue::FinalPrice(*priced[1], us, 300), Catalogue::FinalPrice(*priced[1], us, 200));
}

// An unknown country or currency, empty codes and a lower-case country are refused. On refusal xml
// must keep its old contents.
TEST(Rating, UnknownCountryOrCurrencyIsRefused)
{
    const Catalogue catalogue(1, 50);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"XX", "TWD"}, {"TW", "XYZ"}, {"", ""}, {"tw", "TWD"}};
    for (const auto& [country, currency] : cases) {
        std::string xml = "unchanged";
        EXPECT_FALSE(RatingXml(catalogue, country, currency, catalogue.Offers()[0].offerId, xml))
            << country << currency;
        EXPECT_EQ(xml, "unchanged");
    }
}

TEST(RatePage, HoldsTheRateRowOnlyForOneYuanInAKnownCurrency)
{
    // For each region, the page for 1 CNY into that currency must hold this row followed by the
    // region's rateCell.
    const std::string row = "<tr><td><p>1<p></td><td><p>";
    for (const StoreRegion& region : StoreRegions()) {
        const std::string page = RatePageHtml("CNY", region.currency, "1");
        EXPECT_NE(page.find(row + region.rateCell + "</p></td><td><p>"), std::string::npos) << region.currency;
    }
    // A source other than CNY, an unknown target, an amount other than "1", or empty arguments
    // leave the rate row out.
    const std::vector<std::tuple<std::string, std::string, std::string>> without = {
        {"USD", "TWD", "1"}, {"CNY", "XYZ", "1"}, {"CNY", "TWD", "2"}, {"CNY", "", ""}};
    for (const auto& [from, to, amount] : without)
        EXPECT_EQ(RatePageHtml(from, to, amount).find(row), std::string::npos) << from << to << amount;
    // The heading is converted with Utf8ToAnsi before searching, since the page body is in the
    // program's ANSI encoding, not UTF-8.
    EXPECT_NE(RatePageHtml("CNY", "USD", "1").find(Utf8ToAnsi("汇率")), std::string::npos);  // the page is GBK
}

// The text splits at its last '=', so "/a?start=30=drop" keeps "/a?start=30" as prefix. Statuses
// must be all digits; 99 and 600 fall outside the accepted range. Kind words are lower-case only.
// The prefix must be non-empty and start with '/'. Rules of a non-Status kind carry status 0.
TEST(FaultRules, ParseKindsAndRefuseBadOnes)
{
    struct Case {
        std::string text;
        bool valid;
        FaultKind kind;
        int status;
        std::string prefix;
    };
    const std::vector<Case> cases = {
        {"/supercat=503", true, FaultKind::Status, 503, "/supercat"},
        {"/a?start=30=drop", true, FaultKind::Drop, 0, "/a?start=30"},
        {"/x=garbage", true, FaultKind::Garbage, 0, "/x"},
        {"/x=truncated", true, FaultKind::Truncated, 0, "/x"},
        {"/x=stall", true, FaultKind::Stall, 0, "/x"},
        {"/x=huge", true, FaultKind::Huge, 0, "/x"},
        {"/x=99", false, FaultKind::Status, 0, ""},
        {"/x=600", false, FaultKind::Status, 0, ""},
        {"/x=5O3", false, FaultKind::Status, 0, ""},
        {"/x=Drop", false, FaultKind::Status, 0, ""},
        {"/x=", false, FaultKind::Status, 0, ""},
        {"=drop", false, FaultKind::Status, 0, ""},
        {"supercat=drop", false, FaultKind::Status, 0, ""},
        {"/nothing", false, FaultKind::Status, 0, ""},
    };
    for (const Case& test : cases) {
        FaultRule rule;
        // ASSERT ends the whole test on the first wrong verdict, before fields of a rule that was
        // not filled are compared.
        ASSERT_EQ(ParseFaultRule(test.text, rule), test.valid) << test.text;
        if (!test.valid)
            continue;
        EXPECT_EQ(rule.kind, test.kind) << test.text;
        EXPECT_EQ(rule.status, test.status) << test.text;
        EXPECT_EQ(rule.prefix, test.prefix) << test.text;
    }
}

// "/supercat/HK/..." matches only "/supercat". ".../TW/zh_TW/..." also matches "/supercat/TW".
// ".../TW/en_TW/..." matches all three, and the longest rule wins. "/super" is shorter than every
// prefix, so nothing matches.
TEST(FaultRules, LongestMatchingPrefixWins)
{
    FaultPlan plan;
    for (const char* text : {"/supercat=500", "/supercat/TW=drop", "/supercat/TW/en_TW=garbage"}) {
        FaultRule rule;
        ASSERT_TRUE(ParseFaultRule(text, rule));
        plan.Add(rule);
    }
    EXPECT_EQ(plan.Match("/supercat/HK/zh_TW/x")->kind, FaultKind::Status);
    EXPECT_EQ(plan.Match("/supercat/TW/zh_TW/x")->kind, FaultKind::Drop);
    EXPECT_EQ(plan.Match("/supercat/TW/en_TW/x")->kind, FaultKind::Garbage);
    EXPECT_EQ(plan.Match("/xsearch/store"), nullptr);
    EXPECT_EQ(plan.Match("/super"), nullptr);
}

TEST(DevStoreCommandLine, ReadsEveryOptionAndRefusesBadValues)
{
    const std::vector<const char*> args = {"--seed", "42", "--offers", "2000", "--on-sale", "65", "--https-port", "0",
        "--http-port", "8080", "--cert-dir", "certs", "--latency-ms", "25", "--fault", "/x=503", "--announcement",
        "none", "--log", "log.txt", "--price-level", "80", "--rate-limit", "2048", "--idle-close-seconds", "3",
        "--drop-on-reuse", "on"};
    DevStoreOptions options;
    std::string error;
    ASSERT_EQ(ParseDevStoreOptions(static_cast<int>(args.size()), args.data(), options, error), ParseOutcome::Run)
        << error;
    // Port 0 is accepted. "--announcement none" clears hasAnnouncement. Each --fault rule lands in
    // options.faults, so "/x/y" matches "/x".
    EXPECT_EQ(options.seed, 42u);
    EXPECT_EQ(options.offers, 2000);
    EXPECT_EQ(options.onSale, 65);
    EXPECT_EQ(options.httpsPort, 0);
    EXPECT_EQ(options.httpPort, 8080);
    EXPECT_EQ(options.certDir, "certs");
    EXPECT_EQ(options.latencyMs, 25);
    EXPECT_NE(options.faults.Match("/x/y"), nullptr);
    EXPECT_FALSE(options.hasAnnouncement);
    EXPECT_EQ(options.logFile, "log.txt");
    EXPECT_EQ(options.pricePercent, 80);
    EXPECT_EQ(options.rateLimitKbps, 2048);
    // rateLimitKbps defaults to 0 even though "--rate-limit 0" is refused below.
    EXPECT_EQ(DevStoreOptions().rateLimitKbps, 0);
    EXPECT_EQ(options.idleCloseSeconds, 3);
    EXPECT_EQ(DevStoreOptions().idleCloseSeconds, 15);
    EXPECT_TRUE(options.dropOnReuse);
    EXPECT_FALSE(DevStoreOptions().dropOnReuse);

    // Refused values include: offer counts 0 and 50001, trailing letters, port 65536 and a
    // negative seed. Also refused are a missing value, a bad fault kind and an unknown option.
    // Price levels 0 and 1001 fail, as do a rate limit that is zero, negative or not a number. So
    // do idle times 0 and 3601, and any drop-on-reuse word but "on".
    const std::vector<std::vector<const char*>> bad = {
        {"--offers", "0"},
        {"--offers", "50001"},
        {"--offers", "12x"},
        {"--https-port", "65536"},
        {"--seed", "-1"},
        {"--latency-ms"},
        {"--fault", "/x=boom"},
        {"--colour", "red"},
        {"--price-level", "0"},
        {"--price-level", "1001"},
        {"--rate-limit", "0"},
        {"--rate-limit", "-5"},
        {"--rate-limit", "fast"},
        {"--idle-close-seconds", "0"},
        {"--idle-close-seconds", "3601"},
        {"--drop-on-reuse", "yes"},
    };
    for (const auto& line : bad) {
        // Each bad line gets fresh options, so a value left by an earlier line cannot hide a
        // refusal.
        DevStoreOptions ignored;
        error.clear();
        EXPECT_EQ(ParseDevStoreOptions(static_cast<int>(line.size()), line.data(), ignored, error), ParseOutcome::Error)
            << line[0];
        EXPECT_FALSE(error.empty());
    }
    // --help after a valid option still yields Help rather than Run.
    const char* help[] = {"--seed", "3", "--help"};
    EXPECT_EQ(ParseDevStoreOptions(3, help, options, error), ParseOutcome::Help);
}

// The help text must name every option, the /devstore/price-level and /devstore/idle-closed paths,
// and each fault kind word.
TEST(DevStoreCommandLine, HelpDocumentsEveryOption)
{
    const std::string help = DevStoreHelpText();
    for (const char* option :
        {"--seed", "--offers", "--on-sale", "--https-port", "--http-port", "--cert-dir", "--latency-ms", "--rate-limit",
            "--fault", "--announcement", "--log", "--price-level", "/devstore/price-level", "--idle-close-seconds",
            "/devstore/idle-closed", "--drop-on-reuse", "--help", "garbage", "truncated", "drop", "stall", "huge"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

}  // namespace
}  // namespace pricorne::devstore
