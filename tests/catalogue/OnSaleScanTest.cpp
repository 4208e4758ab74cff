#include "catalogue/OnSaleScanner.h"

#include "Catalogue.h"
#include "CatalogueHarness.h"
#include "DevStoreProcess.h"
#include "FailureLogCapture.h"
#include "catalogue/CatalogueState.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string_view>

namespace pricorne {
namespace {

using testkit::CatalogueHarness;
using testkit::DevStoreProcess;
using testkit::LoggedRequest;
using testkit::TemporaryFolder;

constexpr std::uint32_t kSeed = 9;
constexpr int kOffers = 150;
constexpr const char* kSearchPrefix =
    "/xsearch/store/zh_tw/usa/products?searchTerm=&filterQuery=price%3Aon-sale&start=";

// Products [first, first + count) of the store's on-sale search.
struct ProductRange {
    int first;
    int count;
};

// The joined paths of the products in `ranges`, each followed by CR LF, from
// the same generated catalogue the store serves (onSale < 0: the store's
// default choice); a product without a path gives the line break alone.
std::string StorePaths(int onSale, const std::vector<ProductRange>& ranges)
{
    const devstore::Catalogue catalogue(kSeed, kOffers, onSale);
    std::string joined;
    for (const ProductRange& range : ranges) {
        for (int i = range.first; i < range.first + range.count; ++i) {
            const devstore::OnSaleProduct& product = catalogue.OnSaleProducts()[static_cast<std::size_t>(i)];
            joined += (product.hasPath ? Utf8ToAnsi(product.path) : std::string()) + "\r\n";
        }
    }
    return joined;
}

struct ScanCase {
    const char* name;
    int onSale;  // -1: the store's default
    std::vector<std::string> faults;  // PREFIX=KIND after kSearchPrefix
    std::vector<int> starts;  // of the pages asked for
    std::vector<ProductRange> paths;  // the products whose paths are collected
    std::string total;
    int maxPages = OnSaleScanner::kMaxPages;
};

// Scans a store started for `c`; checks the pages asked for, their headers,
// the paths and the total.
void CheckScan(const ScanCase& c)
{
    std::vector<std::string> args = testkit::SharedCertificateArgs();
    args.insert(args.end(), {"--seed", std::to_string(kSeed), "--offers", std::to_string(kOffers)});
    if (c.onSale >= 0)
        args.insert(args.end(), {"--on-sale", std::to_string(c.onSale)});
    for (const std::string& fault : c.faults)
        args.insert(args.end(), {"--fault", kSearchPrefix + fault});
    DevStoreProcess store(args);
    ASSERT_TRUE(store.IsRunning()) << c.name;
    TemporaryFolder folder;
    testkit::UseStore(store.CaFile(), folder.Path());

    CatalogueHarness harness;
    const StoreEndpoints endpoints(store.HttpsHost());
    OnSaleScanner(harness.Headless().MainWindow(), endpoints, harness.State(), c.maxPages).ScanOnSale();

    // The pages after the first go out together: the store sees them in any
    // order.
    std::vector<int> starts;
    for (const LoggedRequest& request : store.ReadLog()) {
        EXPECT_EQ(request.headers, endpoints.OnSaleHeaders()) << c.name;
        const int start = std::atoi(request.target.c_str() + std::string_view(kSearchPrefix).size());
        EXPECT_EQ("https://" + store.HttpsHost() + request.target, endpoints.OnSalePageAddress(start)) << c.name;
        starts.push_back(start);
    }
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, c.starts) << c.name;
    EXPECT_EQ(harness.State().OnSalePaths, StorePaths(c.onSale, c.paths)) << c.name;
    EXPECT_EQ(harness.State().OnSaleTotal, c.total) << c.name;
    EXPECT_EQ(harness.Caption(), GBK("当前正在解析折扣数据...请稍候!")) << c.name;
}

// The starts of the first `pages` pages.
std::vector<int> Starts(int pages)
{
    std::vector<int> starts;
    for (int page = 0; page < pages; ++page)
        starts.push_back(page * 30);
    return starts;
}

// The paths, the total and the caption are those of reading page after page
// until a short or failed page. The pages the first page's count calls for
// (count / 30 + 1 + 2) go out together, OnSaleScanner::kPagesInFlight at a
// time: those of a turn after the page that ends the scan are never asked for.
TEST(OnSaleScan, PagesOfThirtyUntilAShortOrFailedPage)
{
    static_assert(OnSaleScanner::kPagesInFlight == 12, "the turns below are of 12 pages");
    const ScanCase cases[] = {
        {"65 products", 65, {}, Starts(5), {{0, 65}}, "65"},
        {"60 products: a third page with none", 60, {}, Starts(5), {{0, 60}}, "60"},
        {"30 products", 30, {}, Starts(4), {{0, 30}}, "30"},
        {"29 products", 29, {}, {0}, {{0, 29}}, "29"},
        {"no product", 0, {}, {0}, {}, "0"},
        {"second page fails", 65, {"30=503"}, Starts(5), {{0, 30}}, "65"},
        {"second page is garbage", 65, {"30=garbage"}, Starts(5), {{0, 30}}, "65"},
        {"first page fails", 65, {"0=500"}, {0}, {}, ""},
        {"400 products: two turns of pages", 400, {}, Starts(16), {{0, 400}}, "400"},
        {"a page of the first turn fails", 400, {"150=503"}, Starts(13), {{0, 150}}, "400"},
        {"a page of the second turn fails", 400, {"390=503"}, Starts(16), {{0, 390}}, "400"},
        {"the last page of the first turn fails", 400, {"360=503"}, Starts(13), {{0, 360}}, "400"},
    };
    for (const ScanCase& c : cases)
        CheckScan(c);
}

// However many full pages a store reports, the scan stops at its page limit.
TEST(OnSaleScan, StopsAtThePageLimit)
{
    CheckScan({"two pages of 100 products", 100, {}, {0, 30}, {{0, 60}}, "100", 2});
}

// A store whose every page is full, however far the scan goes, is asked for
// the pages its count of products calls for and a fixed few more: no more,
// whether it counts a handful of products or none.
TEST(OnSaleScan, AnEndlessListEndsAtThePagesItsCountCallsFor)
{
    struct Case {
        int onSale;
        int pages;
    };
    const Case cases[] = {
        {65, 65 / 30 + 1 + OnSaleScanner::kExtraPages},
        {0, 1 + OnSaleScanner::kExtraPages},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = testkit::SharedCertificateArgs();
        args.insert(args.end(), {"--seed", std::to_string(kSeed), "--offers", std::to_string(kOffers), "--on-sale",
                                    std::to_string(c.onSale), "--fault", std::string(kSearchPrefix) + "=endless"});
        DevStoreProcess store(args);
        ASSERT_TRUE(store.IsRunning());
        TemporaryFolder folder;
        testkit::UseStore(store.CaFile(), folder.Path());
        CatalogueHarness harness;
        const StoreEndpoints endpoints(store.HttpsHost());
        OnSaleScanner(harness.Headless().MainWindow(), endpoints, harness.State()).ScanOnSale();

        std::string paths;
        for (int i = 0; i < c.pages * 30; ++i)
            paths += "/endless/" + std::to_string(i) + "\r\n";
        EXPECT_EQ(store.ReadLog().size(), static_cast<std::size_t>(c.pages)) << c.onSale;
        EXPECT_EQ(harness.State().OnSalePaths, paths) << c.onSale;
        EXPECT_EQ(harness.State().OnSaleTotal, std::to_string(c.onSale)) << c.onSale;
    }
}

// A store that answers every page slowly holds the scan no longer than its
// deadline: the pages after it are never asked for, and what was read before
// it is kept, in page order.
TEST(OnSaleScan, ASlowStoreEndsTheScanAtItsDeadline)
{
    constexpr int kPages = 200;
    std::vector<std::string> args = testkit::SharedCertificateArgs();
    args.insert(args.end(), {"--seed", std::to_string(kSeed), "--offers", std::to_string(kOffers), "--on-sale", "6000",
                                "--latency-ms", "300"});
    DevStoreProcess store(args);
    ASSERT_TRUE(store.IsRunning());
    TemporaryFolder folder;
    testkit::UseStore(store.CaFile(), folder.Path());
    testkit::FailureLogCapture log;
    CatalogueHarness harness;
    const StoreEndpoints endpoints(store.HttpsHost());
    OnSaleScanner(harness.Headless().MainWindow(), endpoints, harness.State(), kPages, std::chrono::milliseconds(1000))
        .ScanOnSale();

    // Past the deadline, by some turns of pages at 300 ms each at most.
    const std::size_t asked = store.ReadLog().size();
    EXPECT_GE(asked, 1u);
    EXPECT_LT(asked, static_cast<std::size_t>(kPages / 2));
    const std::vector<std::string> paths = SplitText(harness.State().OnSalePaths, "\r\n");
    EXPECT_EQ(harness.State().OnSalePaths, StorePaths(6000, {{0, static_cast<int>(paths.size()) - 1}}));
    const std::vector<std::string> entries = log.Entries();
    const bool said = std::any_of(entries.begin(), entries.end(),
        [](const std::string& entry) { return entry.find("on-sale search 127.0.0.1: time-out: ") == 0; });
    EXPECT_TRUE(said) << ::testing::PrintToString(entries);
}

// A page cut short still reports thirty products but lists none: the scan
// goes on to the next page.
TEST(OnSaleScan, APageThatListsFewerThanItReportsDoesNotEndTheScan)
{
    CheckScan({"second page cut short", 65, {"30=truncated"}, Starts(5), {{0, 30}, {60, 5}}, "65"});
}

// The store's own choice includes products without a path: each adds a bare
// line break.
TEST(OnSaleScan, AProductWithoutAPathAddsALineBreakAlone)
{
    const devstore::Catalogue catalogue(kSeed, kOffers, -1);
    const auto& products = catalogue.OnSaleProducts();
    const int count = static_cast<int>(products.size());
    ASSERT_TRUE(std::any_of(products.begin(), products.end(), [](const auto& p) { return !p.hasPath; }));
    CheckScan({"store's choice", -1, {}, Starts(count / 30 + 3), {{0, count}}, std::to_string(count)});
}

}  // namespace
}  // namespace pricorne
