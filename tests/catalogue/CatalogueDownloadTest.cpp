/*
 * Runs the catalogue loader against a separate store process and checks which feed it asks for,
 * what it lists, and how it falls back or ends when the feed fails. Each test starts a
 * DevStoreProcess and points a program folder at it through UseStore. It then builds a
 * CatalogueLoader over a CatalogueHarness whose recording hooks log calls such as loadRates and
 * sortByDiscount, with the count of rows. Results are read from the requests the store logged, the
 * messages the headless dialogs collected, the hook calls in order, and the list's columns. Some
 * tests compare those columns with the same feed fetched and parsed directly with OfferParser.
 */
#include "catalogue/CatalogueLoader.h"

#include "CatalogueHarness.h"
#include "DevStoreProcess.h"
#include "FailureLogCapture.h"
#include "MessageTitles.h"
#include "catalogue/OfferParser.h"
#include "core/RegionTable.h"
#include "platform/ControlNames.h"
#include "support/FileBytes.h"
#include "support/GzipCodec.h"
#include "support/HttpRequest.h"
#include "support/TextEncoding.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>

namespace pricorne {
namespace {

using testkit::CatalogueHarness;
using testkit::CatalogueJson;
using testkit::DevStoreProcess;
using testkit::LoggedRequest;
using testkit::OfferFixture;
using testkit::TemporaryFolder;

// Offer count every store in this file is started with, beside seed 5, so each run generates the
// same catalogue.
constexpr int kStoreOffers = 40;

// Shared certificate arguments come first, then seed and offer count, then the test's own extras
// such as --fault or --rate-limit.
std::vector<std::string> StoreArgs(std::vector<std::string> extra)
{
    std::vector<std::string> args = testkit::SharedCertificateArgs();
    args.insert(args.end(), {"--seed", "5", "--offers", std::to_string(kStoreOffers)});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}

// A catalogue run of one test: a store, a program folder, the harness.
class CatalogueDownload : public ::testing::Test {
protected:
    // Must run before Loader, which reads the store's host. An ASSERT here returns only from
    // Start, not from the test.
    void Start(std::vector<std::string> storeArgs)
    {
        store_ = std::make_unique<DevStoreProcess>(StoreArgs(std::move(storeArgs)));
        ASSERT_TRUE(store_->IsRunning());
        testkit::UseStore(store_->CaFile(), folder_.Path());
    }

    CatalogueLoader Loader(CatalogueHarness& harness, CatalogueHooks hooks)
    {
        // Kept in endpoints_ so the test can later read the very endpoints the loader was given,
        // such as FeedHeaders or FeedAddress.
        endpoints_ = std::make_unique<StoreEndpoints>(store_->HttpsHost());
        return CatalogueLoader(
            harness.Interfaces(), *endpoints_, gzip_, harness.State(), std::move(hooks), testkit::kTitleWithVersion);
    }

    // LoadCatalogue on the GUI thread, for the language and chooser region.
    void LoadOnGuiThread(CatalogueHarness& harness, const std::string& language, const std::string& regionName)
    {
        harness.State().CatalogueLanguage = language;
        // The chooser gives a region name; the state takes its code, looked up through
        // RegionCodeByName.
        harness.State().CatalogueRegion = RegionCodeByName(regionName);
        Loader(harness, harness.RecordingHooks()).LoadCatalogue();
    }

    void WriteLocalCatalogue(const std::string& text)
    {
        // The local catalogue the loader falls back to when the download fails.
        ASSERT_TRUE(ReplaceFileBytes(folder_.Path() + "/origin_data.json", text));
    }

    // Fetches the feed at `address` without the loader and parses it into
    // `into`'s list.
    void ParseFeedDirectly(const std::string& address, CatalogueHarness& into)
    {
        HttpRequest request;
        request.Open("GET", address);
        request.Send();
        ASSERT_EQ(request.Status(), 200);
        // The feed body is gzip; it is inflated into the state's CatalogueText, which ParseOffers
        // reads.
        into.State().CatalogueText = gzip_.DecompressBytes(request.ResponseBody());
        ASSERT_TRUE(OfferParser(into.Interfaces(), into.State(), into.RecordingHooks()).ParseOffers());
        ASSERT_GT(into.Headless().List().RowCount(), 0);
    }

    TemporaryFolder folder_;
    std::unique_ptr<DevStoreProcess> store_;
    std::unique_ptr<StoreEndpoints> endpoints_;
    GzipCodec gzip_;
    CatalogueHarness harness_;
};

struct ChooserCase {
    std::string language;  // GBK, as the chooser leaves it
    std::string regionName;  // GBK chooser item
    std::string feedPath;
};

TEST_F(CatalogueDownload, TheChoosersLanguageAndRegionPickTheFeed)
{
    Start({});
    // The third case has no language: Japan then gets the en_JP feed, as its path shows.
    const ChooserCase cases[] = {
        {GBK("繁中"), GBK("台湾"), "/supercat/TW/zh_TW/supercat-PCWIN_MAC-TW-zh_TW.json.gz"},
        {GBK("英文"), GBK("加拿大"), "/supercat/CA/en_CA/supercat-PCWIN_MAC-CA-en_CA.json.gz"},
        {"", GBK("日本"), "/supercat/JP/en_JP/supercat-PCWIN_MAC-JP-en_JP.json.gz"},
    };
    for (const ChooserCase& c : cases) {
        CatalogueHarness harness;
        LoadOnGuiThread(harness, c.language, c.regionName);
        // All cases share one store, so the log grows across them; its last entry is this case's
        // request, and the total of 3 checked below means one feed request per case.
        const std::vector<LoggedRequest> feeds = store_->ReadLog("/supercat/");
        ASSERT_FALSE(feeds.empty());
        const LoggedRequest& last = feeds.back();
        EXPECT_EQ(last.method, "GET");
        EXPECT_EQ(last.target, c.feedPath);
        EXPECT_EQ(last.headers, endpoints_->FeedHeaders()) << c.feedPath;
        EXPECT_GT(harness.Headless().List().RowCount(), 0) << c.feedPath;
        // loadRates is expected to be the first hook the loader calls.
        EXPECT_EQ(harness.Calls().front(), "loadRates") << c.feedPath;
    }
    EXPECT_EQ(store_->ReadLog("/supercat/").size(), 3u);
}

// The download, run on a worker while the GUI thread keeps its loop, lists
// exactly the catalogue the store generated for the region and language.
TEST_F(CatalogueDownload, AWorkerListsTheStoresCatalogue)
{
    Start({});
    HeadlessPlatform& headless = harness_.Headless();
    harness_.State().CatalogueLanguage = GBK("繁中");
    harness_.State().CatalogueRegion = "HK";
    CatalogueHooks hooks = harness_.RecordingHooks();
    // Starts true, so the later check fails if the loadRates hook never runs; it records whether
    // the window was disabled while the rates loaded.
    std::atomic<bool> windowEnabledAtRates{true};
    hooks.loadRates = [&] { windowEnabledAtRates = headless.MainWindow().IsEnabled(kWindow); };
    CatalogueLoader loader = Loader(harness_, hooks);
    std::atomic<bool> done{false};
    headless.Gui().StartWorker([&] {
        loader.LoadCatalogue();
        // Through the GUI thread, so its loop sees the end at once.
        headless.Gui().Invoke([&] { done = true; });
    });
    // The loop keeps running on the GUI thread until the worker's Invoke sets done, bounded at
    // 120000 ms.
    ASSERT_TRUE(headless.Gui().RunUntil([&] { return done.load(); }, 120000));
    EXPECT_FALSE(windowEnabledAtRates.load());
    EXPECT_TRUE(headless.MainWindow().IsEnabled(kWindow));
    EXPECT_EQ(harness_.Caption().rfind(testkit::kTitleWithVersion, 0), 0u) << harness_.Caption();

    // The same feed, fetched and parsed without the loader.
    CatalogueHarness direct;
    ParseFeedDirectly(endpoints_->FeedAddress(GBK("繁中"), "HK"), direct);
    // Every column of the loader's list must match the directly parsed list, row for row.
    for (int column = 0; column < GameList::kColumnCount; ++column)
        EXPECT_EQ(harness_.Column(column), direct.Column(column)) << "column " << column;
}

TEST_F(CatalogueDownload, AFailedDownloadFallsBackToTheLocalCatalogue)
{
    // The store answers every feed request with 404, so the loader must fall back.
    Start({"--fault", "/supercat/=404"});
    OfferFixture local;
    local.offerId = "Local.OFR.1";
    WriteLocalCatalogue(CatalogueJson({local}));
    LoadOnGuiThread(harness_, GBK("英文"), GBK("台湾"));

    const std::vector<ShownMessage> messages = harness_.Headless().Dialogs().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, GBK("提示"));
    EXPECT_EQ(messages[0].text, GBK("最新商店数据加载失败,将使用本地数据"));
    EXPECT_EQ(harness_.Column(0), std::vector<std::string>{"Local.OFR.1"});
    // Only the one local offer is listed, so sortByDiscount reports 1 row.
    EXPECT_EQ(harness_.Calls(), (std::vector<std::string>{"loadRates", "sortByDiscount (1)"}));
    EXPECT_EQ(store_->ReadLog("/supercat/").size(), 1u);
}

// Without a download and without the local file the run ends, through the
// desktop's own exit, before the rates are loaded.
TEST_F(CatalogueDownload, NoDownloadAndNoLocalFileEndTheRun)
{
    Start({"--fault", "/supercat/=404"});
    HeadlessPlatform& headless = harness_.Headless();
    CatalogueHooks hooks = harness_.RecordingHooks();
    // Routes the end through the desktop's Exit, as the program does, so the GUI run ends with the
    // given code.
    hooks.endProgram = [&](int code) { harness_.Interfaces().desktop.Exit(code); };
    CatalogueLoader loader = Loader(harness_, hooks);
    harness_.State().CatalogueRegion = "TW";
    EXPECT_TRUE(headless.Gui().RunStep([&] { loader.LoadCatalogue(); }));
    EXPECT_TRUE(headless.RunEnded());
    EXPECT_EQ(headless.Gui().ExitCode(), 0);

    const std::vector<ShownMessage> messages = headless.Dialogs().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, GBK("错误"));
    EXPECT_EQ(messages[0].text, GBK("商店数据加载失败,请重试!"));
    // No hook ran at all, not even loadRates: the run ends before the rates, and the caption still
    // shows the download notice.
    EXPECT_TRUE(harness_.Calls().empty());
    EXPECT_EQ(harness_.Caption(), GBK("当前下载最新的商店数据...请稍候!"));
    EXPECT_EQ(headless.List().RowCount(), 0);
}

// A local catalogue file that is no regular file, or larger than any
// catalogue, is not read: no wait on a FIFO, no endless read of a device.
// The run ends as for a catalogue that does not parse, and the log says why.
TEST_F(CatalogueDownload, APlantedLocalCatalogueIsNotRead)
{
    Start({"--fault", "/supercat/=404"});
    const std::string file = folder_.Path() + "/origin_data.json";
    struct Case {
        const char* what;
        std::function<void()> plant;
        std::string reason;
    };
    const Case cases[] = {
        {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); }, "not a regular file"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "not a regular file"},
        {"a sparse file past the cap",
            [&] {
                ASSERT_TRUE(ReplaceFileBytes(file, CatalogueJson({OfferFixture{}})));
                // truncate grows the file to one byte past InflateLimit without writing those
                // bytes, so only the size check can turn it away.
                ASSERT_EQ(::truncate(file.c_str(), static_cast<off_t>(gzip_.InflateLimit()) + 1), 0);
            },
            "larger than " + std::to_string(gzip_.InflateLimit()) + " bytes"},
    };
    for (const Case& c : cases) {
        // Each case plants on a free path; create_symlink and mkfifo fail if the file already
        // exists.
        std::filesystem::remove(file);
        c.plant();
        testkit::FailureLogCapture log;
        CatalogueHarness harness;
        harness.State().CatalogueRegion = "TW";
        Loader(harness, harness.RecordingHooks()).LoadCatalogue();
        // 提示 reports the fallback to the local file, then 发生错误 reports that it could not be read.
        EXPECT_EQ(testkit::MessageTitles(harness.Headless().Dialogs()),
            (std::vector<std::string>{GBK("提示"), GBK("发生错误")}))
            << c.what;
        EXPECT_EQ(harness.Calls(), (std::vector<std::string>{"loadRates", "endProgram (0)"})) << c.what;
        const std::vector<std::string> entries = log.Entries();
        const bool said = std::any_of(entries.begin(), entries.end(),
            [&](const std::string& entry) { return entry == "local catalogue -: other: " + file + ": " + c.reason; });
        EXPECT_TRUE(said) << c.what << ": " << ::testing::PrintToString(entries);
    }
}

struct FaultCase {
    const char* name;
    std::string fault;
    bool localFile;
    std::vector<std::string> titles;  // GBK message titles, in order
    std::vector<std::string> calls;
};

TEST_F(CatalogueDownload, BrokenFeedsEndInAListOrAMessage)
{
    const FaultCase cases[] = {
        {"garbage instead of gzip", "/supercat/=garbage", false, {GBK("发生错误")}, {"loadRates", "endProgram (0)"}},
        {"dropped connection", "/supercat/=drop", false, {GBK("错误")}, {"endProgram (0)"}},
        // Half a gzip stream is no catalogue at all, not the start of one.
        {"truncated gzip", "/supercat/=truncated", false, {GBK("发生错误")}, {"loadRates", "endProgram (0)"}},
        {"server error with a local file", "/supercat/=503", true, {GBK("提示")}, {"loadRates", "sortByDiscount (1)"}},
    };
    for (const FaultCase& c : cases) {
        CatalogueHarness harness;
        TemporaryFolder folder;
        // Each case needs its own fault, so each gets its own store and folder.
        DevStoreProcess store(StoreArgs({"--fault", c.fault}));
        ASSERT_TRUE(store.IsRunning()) << c.name;
        testkit::UseStore(store.CaFile(), folder.Path());
        if (c.localFile) {
            ASSERT_TRUE(ReplaceFileBytes(folder.Path() + "/origin_data.json", CatalogueJson({OfferFixture{}})));
        }
        const StoreEndpoints endpoints(store.HttpsHost());
        harness.State().CatalogueRegion = "TW";
        CatalogueLoader(harness.Interfaces(), endpoints, gzip_, harness.State(), harness.RecordingHooks(),
            testkit::kTitleWithVersion)
            .LoadCatalogue();
        EXPECT_EQ(testkit::MessageTitles(harness.Headless().Dialogs()), c.titles) << c.name;
        EXPECT_EQ(harness.Calls(), c.calls) << c.name;
    }
}

struct SlowLinkCase {
    const char* name;
    std::vector<std::string> storeArgs;
    std::vector<std::string> titles;  // GBK message titles, in order
    bool listed;
};

// Over a slow link the feed is inflated and read as it arrives: a whole feed
// lists exactly what the same feed read at once lists, and a feed cut short
// is no catalogue, as on a fast link, with nothing of it listed.
TEST_F(CatalogueDownload, OverASlowLinkTheFeedIsReadAsItArrives)
{
    // The whole feed ends in one message with the title given in the case; a cut-short feed shows
    // 发生错误 and lists no rows.
    const SlowLinkCase cases[] = {
        {"whole feed", {"--rate-limit", "8"}, {GBK("本店招待 [限时免费]")}, true},
        {"truncated gzip", {"--rate-limit", "8", "--fault", "/supercat/=truncated"}, {GBK("发生错误")}, false},
    };
    for (const SlowLinkCase& c : cases) {
        CatalogueHarness harness;
        TemporaryFolder folder;
        DevStoreProcess store(StoreArgs(c.storeArgs));
        ASSERT_TRUE(store.IsRunning()) << c.name;
        testkit::UseStore(store.CaFile(), folder.Path());
        // Replaced per case so ParseFeedDirectly fetches from this case's store.
        endpoints_ = std::make_unique<StoreEndpoints>(store.HttpsHost());
        harness.State().CatalogueRegion = "TW";
        CatalogueLoader(harness.Interfaces(), *endpoints_, gzip_, harness.State(), harness.RecordingHooks(),
            testkit::kTitleWithVersion)
            .LoadCatalogue();
        EXPECT_EQ(testkit::MessageTitles(harness.Headless().Dialogs()), c.titles) << c.name;
        if (!c.listed) {
            EXPECT_EQ(harness.Calls(), (std::vector<std::string>{"loadRates", "endProgram (0)"})) << c.name;
            EXPECT_EQ(harness.Headless().List().RowCount(), 0) << c.name;
            continue;
        }
        CatalogueHarness direct;
        ParseFeedDirectly(endpoints_->FeedAddress("", "TW"), direct);
        // sortByDiscount must report exactly the row count of the feed parsed at once.
        EXPECT_EQ(harness.Calls(), (std::vector<std::string>{"loadRates",
                                       "sortByDiscount (" + std::to_string(direct.Headless().List().RowCount()) + ")"}))
            << c.name;
        for (int column = 0; column < GameList::kColumnCount; ++column)
            EXPECT_EQ(harness.Column(column), direct.Column(column)) << c.name << ", column " << column;
    }
}

}  // namespace
}  // namespace pricorne
