// The on-sale scan at start-up: it runs beside the feed's download, and a
// scan kept from the last day lets a later start list at once with its
// flags, which the new scan then brings up to date in place.

#include "AppRun.h"

#include "Catalogue.h"
#include "CatalogueGenerator.h"
#include "StoreAnswers.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/KeptOnSaleScan.h"
#include "catalogue/OnSalePathIndex.h"
#include "catalogue/OnSaleScanner.h"
#include "catalogue/StoreEndpoints.h"
#include "history/UtcTime.h"
#include "platform/ControlNames.h"
#include "platform/GameListColumns.h"
#include "support/FileBytes.h"
#include "support/HttpRequest.h"
#include "support/JsonDocument.h"
#include "support/TextEncoding.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace pricorne {
namespace {

using testing::AppRun;
using testing::StoreEnvironment;
using testkit::DevStoreProcess;

constexpr int kStoreOffers = 60;
// The count a kept scan names, which the store's search never gives.
constexpr const char* kKeptTotal = "777";

StoreEndpoints Endpoints() { return StoreEndpoints(LoadProgramSettings().settings.hosts.storeApi); }

// The store's on-sale search as the stand-in store (seed 1) answers it.
CatalogueState StoreOnSale()
{
    const devstore::Catalogue model(1, kStoreOffers);
    CatalogueState whole;
    JsonDocument page;
    for (int start = 0;; start += StoreEndpoints::kOnSalePageRows) {
        const std::optional<std::int32_t> visible =
            ReadOnSalePage(devstore::OnSalePageJson(model, start, StoreEndpoints::kOnSalePageRows), page, whole);
        if (!visible || *visible < StoreEndpoints::kOnSalePageRows)
            return whole;
    }
}

// Two of the store's on-sale paths that are listed offers: fewer than the
// search names, so flags from them differ from a scan's.
std::string KeptPaths()
{
    const devstore::Catalogue model(1, kStoreOffers);
    std::string paths;
    int kept = 0;
    for (const devstore::CatalogueOffer& offer : model.Offers())
        if (offer.onSale && offer.isPurchasable == "Y" && offer.offerType == "Base Game" && kept < 2) {
            paths.append(offer.offerPath).append("\r\n");
            ++kept;
        }
    return paths;
}

// Keeps a scan of KeptPaths in the data folder, as a start `age` seconds ago would have.
OnSaleScanResult KeepScan(const StoreEnvironment& environment, std::int64_t age = 60)
{
    const OnSaleScanResult scan{Endpoints().OnSalePageAddress(0), UtcSecondsNow() - age, kKeptTotal, KeptPaths()};
    std::string error;
    EXPECT_TRUE(KeptOnSaleScan(environment.DataFolder().string()).Store(scan, error)) << error;
    return scan;
}

// The rows whose type cell carries the S flag, by store path.
std::vector<std::string> FlaggedPaths(const HeadlessGameList& list)
{
    std::vector<std::string> paths;
    for (int row = 0; row < list.RowCount(); ++row)
        if (list.Cell(row, kTypeColumn).ends_with("S)"))
            paths.push_back(list.Cell(row, kOfferPathColumn));
    return paths;
}

// The flags and the caption's count are those of `onSale`.
void ExpectFlagsOf(AppRun& run, const std::string& paths, const std::string& total)
{
    const HeadlessGameList& list = run.platform.List();
    ASSERT_GT(list.RowCount(), 0);
    const OnSalePathIndex index(paths);
    int flagged = 0;
    for (int row = 0; row < list.RowCount(); ++row) {
        const bool onSale = index.Contains(list.Cell(row, kOfferPathColumn));
        EXPECT_EQ(list.Cell(row, kTypeColumn).ends_with("S)"), onSale) << list.Cell(row, kOfferPathColumn);
        flagged += onSale ? 1 : 0;
    }
    EXPECT_GT(flagged, 0);
    EXPECT_TRUE(run.platform.MainWindow().Text(kWindow).ends_with(GBK(" 正在打折:") + total))
        << run.platform.MainWindow().Text(kWindow);
}

// Runs the GUI loop until `done` holds, looking again every few
// milliseconds for a condition that no task of the loop announces; false
// when the run ends or `boundMs` pass first.
bool RunUntilSeen(AppRun& run, const std::function<bool()>& done, int boundMs)
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!done()) {
        if (run.platform.RunEnded() || std::chrono::steady_clock::now() > bound)
            return false;
        run.platform.Gui().RunUntil(done, 20);
    }
    return true;
}

// While the store keeps the first on-sale page unanswered (for far longer
// than the scan waits for it), the feed is asked for all the same: well
// before the scan could give up on its page, and while the scan has asked
// for no page beyond it. Once the store is gone the scan fails and the run
// lists the feed, or the local catalogue if the feed was cut off with it.
TEST(OnSaleBesideFeed, TheFeedIsAskedForWhileTheScanWaitsForItsFirstPage)
{
    const std::string page0 = Endpoints().OnSalePageAddress(0);
    auto store = std::make_unique<DevStoreProcess>(
        std::vector<std::string>{"--offers", "10", "--fault", page0.substr(page0.find("/xsearch/")) + "=stall"});
    ASSERT_TRUE(store->IsRunning());
    StoreEnvironment environment(*store);
    devstore::CatalogueOptions local;
    local.offers = 4;
    ASSERT_TRUE(ReplaceFileBytes(
        (environment.DataFolder() / "origin_data.json").string(), devstore::GenerateCatalogueJson(local)));
    AppRun run;
    ASSERT_TRUE(run.platform.OpenMainWindow(run.handlers));
    ASSERT_TRUE(RunUntilSeen(
        run, [&] { return !store->ReadLog("/supercat/").empty(); }, HttpRequest::kSmallAnswerDeadlineMs / 2));
    EXPECT_LE(store->ReadLog("/xsearch/").size(), 1u);
    EXPECT_FALSE(run.handlers.CatalogueListed());

    store.reset();
    ASSERT_TRUE(run.platform.Gui().RunUntil([&] { return run.handlers.CatalogueLoaded(); }, AppRun::kLoadBoundMs));
    EXPECT_GT(run.platform.List().RowCount(), 0);
    EXPECT_TRUE(FlaggedPaths(run.platform.List()).empty());
}

// With a scan kept an hour ago, the list is filled with its flags while the
// new scan still waits for the store; a scan that then fails leaves them,
// and the kept scan, as they are.
TEST(KeptScanStart, AKeptScanListsAtOnceWhileTheNewScanRuns)
{
    auto store = std::make_unique<DevStoreProcess>(
        std::vector<std::string>{"--offers", std::to_string(kStoreOffers), "--fault", "/xsearch/=stall"});
    ASSERT_TRUE(store->IsRunning());
    StoreEnvironment environment(*store);
    const OnSaleScanResult kept = KeepScan(environment, 3600);
    const std::string keptFile = KeptOnSaleScan(environment.DataFolder().string()).FilePath();
    std::string keptBytes;
    ASSERT_TRUE(ReadFileBytes(keptFile, keptBytes));

    AppRun run;
    ASSERT_TRUE(run.platform.OpenMainWindow(run.handlers));
    ASSERT_TRUE(run.platform.Gui().RunUntil([&] { return run.handlers.CatalogueListed(); }, AppRun::kLoadBoundMs));
    EXPECT_FALSE(run.handlers.CatalogueLoaded());
    ExpectFlagsOf(run, kept.paths, kKeptTotal);
    EXPECT_TRUE(run.platform.MainWindow().IsEnabled(kWindow));

    // The stalled page fails once the store is gone.
    store.reset();
    ASSERT_TRUE(run.platform.Gui().RunUntil([&] { return run.handlers.CatalogueLoaded(); }, AppRun::kLoadBoundMs));
    ExpectFlagsOf(run, kept.paths, kKeptTotal);
    std::string after;
    ASSERT_TRUE(ReadFileBytes(keptFile, after));
    EXPECT_EQ(after, keptBytes);
}

// Once the new scan is in, its flags and count replace the kept ones in
// place: the rows the kept flags sorted to the top stay there, and the new
// scan is kept for the next start.
TEST(KeptScanStart, TheNewScanUpdatesTheFlagsAndTheCaptionWithoutMovingTheRows)
{
    DevStoreProcess store({"--offers", std::to_string(kStoreOffers)});
    ASSERT_TRUE(store.IsRunning());
    StoreEnvironment environment(store);
    const OnSaleScanResult kept = KeepScan(environment);

    AppRun run;
    ASSERT_TRUE(run.StartAndLoad());
    const CatalogueState onSale = StoreOnSale();
    ExpectFlagsOf(run, onSale.OnSalePaths, onSale.OnSaleTotal);
    const HeadlessGameList& list = run.platform.List();
    const OnSalePathIndex keptIndex(kept.paths);
    const std::vector<std::string> flagged = FlaggedPaths(list);
    ASSERT_GT(flagged.size(), 2u);
    // The kept flags' rows head the list, and a newly flagged row lies below
    // a row without the flag: the list was not sorted again.
    ASSERT_GT(list.RowCount(), 2);
    EXPECT_TRUE(keptIndex.Contains(list.Cell(0, kOfferPathColumn)));
    EXPECT_TRUE(keptIndex.Contains(list.Cell(1, kOfferPathColumn)));
    bool unflaggedSeen = false;
    bool flaggedBelow = false;
    for (int row = 2; row < list.RowCount(); ++row) {
        const bool flaggedRow = list.Cell(row, kTypeColumn).ends_with("S)");
        flaggedBelow = flaggedBelow || (flaggedRow && unflaggedSeen);
        unflaggedSeen = unflaggedSeen || !flaggedRow;
    }
    EXPECT_TRUE(flaggedBelow);
    EXPECT_EQ(list.CurrentRow(), 0);

    const std::optional<OnSaleScanResult> next =
        KeptOnSaleScan(environment.DataFolder().string()).Load(kept.search, UtcSecondsNow());
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->paths, onSale.OnSalePaths);
    EXPECT_EQ(next->total, onSale.OnSaleTotal);
}

// A kept scan more than a day old, cut short or edited is not used: the
// start waits for the new scan, and the list is sorted by its flags.
TEST(KeptScanStart, AStaleTornOrEditedKeptScanIsNotUsed)
{
    struct Case {
        const char* name;
        std::int64_t age;
        std::function<std::string(std::string)> alter;
    };
    const std::vector<Case> cases = {
        {"stale", KeptOnSaleScan::kMaxAgeSeconds + 60, [](std::string bytes) { return bytes; }},
        {"torn", 60, [](std::string bytes) { return bytes.substr(0, bytes.size() - 5); }},
        {"edited", 60, [](std::string bytes) { return bytes.replace(bytes.size() - 4, 1, "x"); }},
    };
    DevStoreProcess store({"--offers", std::to_string(kStoreOffers)});
    ASSERT_TRUE(store.IsRunning());
    const CatalogueState onSale = StoreOnSale();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreEnvironment environment(store);
        const KeptOnSaleScan file(environment.DataFolder().string());
        std::string bytes;
        KeepScan(environment, c.age);
        ASSERT_TRUE(ReadFileBytes(file.FilePath(), bytes));
        ASSERT_TRUE(ReplaceFileBytes(file.FilePath(), c.alter(bytes)));

        AppRun run;
        ASSERT_TRUE(run.StartAndLoad());
        ExpectFlagsOf(run, onSale.OnSalePaths, onSale.OnSaleTotal);
        // Sorted by the new flags: every flagged row above every other.
        const HeadlessGameList& list = run.platform.List();
        const std::size_t flagged = FlaggedPaths(list).size();
        for (std::size_t row = 0; row < flagged; ++row)
            EXPECT_TRUE(list.Cell(static_cast<int>(row), kTypeColumn).ends_with("S)")) << row;
    }
}

}  // namespace
}  // namespace pricorne
