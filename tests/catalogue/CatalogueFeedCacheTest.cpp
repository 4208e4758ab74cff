/*
 * Tests the feed cache at three levels: the text format through the static Serialize and Parse,
 * the one-file-per-feed store under a data folder through Store, Load and FileFor, and the
 * catalogue loader's use of the cache against a local store process. The CachedDownload fixture
 * starts that process, points the program's HTTPS and data folder at it, and runs loads on fresh
 * harnesses. Each case first plants or damages the kept file. It then checks the listed offers,
 * the dialogs, the failure log, the store's request log and what the cache holds afterwards.
 */
#include "catalogue/CatalogueFeedCache.h"

#include "CatalogueHarness.h"
#include "DevStoreProcess.h"
#include "FailureLogCapture.h"
#include "MessageTitles.h"
#include "catalogue/CatalogueLoader.h"
#include "support/FileBytes.h"
#include "support/GzipCodec.h"
#include "support/TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace pricorne {
namespace {

using testkit::CatalogueHarness;
using testkit::CatalogueJson;
using testkit::DevStoreProcess;
using testkit::LoggedRequest;
using testkit::OfferFixture;
using testkit::TemporaryFolder;

constexpr const char* kAddress = "https://127.0.0.1:1/supercat/TW/en_TW/supercat-PCWIN_MAC-TW-en_TW.json.gz";

// The defaults give a strong ETag and a date, so callers can blank either one. The fixed stored
// time gives CachedFeedDate and the edits below known text to find.
CachedFeed SampleFeed(std::string etag = "\"1234-99\"", std::string lastModified = "Sun, 13 Dec 2026 07:00:00 GMT")
{
    // The explicit length 18 keeps the embedded NUL and the literal's closing NUL, so the body is
    // exactly 18 bytes, which the "length 18" edit below relies on.
    return {
        kAddress, std::move(etag), std::move(lastModified), 1797145200, std::string("\x1f\x8b gzip \0 bytes\n\n", 18)};
}

void ExpectSameFeed(const CachedFeed& actual, const CachedFeed& expected, const std::string& what)
{
    EXPECT_EQ(actual.address, expected.address) << what;
    EXPECT_EQ(actual.etag, expected.etag) << what;
    EXPECT_EQ(actual.lastModified, expected.lastModified) << what;
    EXPECT_EQ(actual.storedAt, expected.storedAt) << what;
    EXPECT_EQ(actual.body, expected.body) << what;
}

TEST(CatalogueFeedCache, AFeedReadsBackAsWritten)
{
    // Covers a full feed, one with both validators empty, and a weak ETag with no date, zero
    // stored time and an empty body, so empty fields must survive the round trip.
    const CachedFeed feeds[] = {SampleFeed(), SampleFeed("", ""), {kAddress, "W/\"x\"", "", 0, ""}};
    for (const CachedFeed& feed : feeds) {
        const std::optional<CachedFeed> read = CatalogueFeedCache::Parse(CatalogueFeedCache::Serialize(feed));
        ASSERT_TRUE(read) << feed.etag;
        ExpectSameFeed(*read, feed, feed.etag);
    }
}

// Any change to the file, a cut anywhere included, makes it no cache file.
TEST(CatalogueFeedCache, ATornOrEditedFileIsNeverRead)
{
    // The edits below assume the serialized text holds lines such as feed 1, etag, stored, length
    // and crc32.
    const std::string bytes = CatalogueFeedCache::Serialize(SampleFeed());
    // Replaces only the first match of `from`. The return type deduces to a std::string copy, so
    // the result outlives the local `edited`. If the pattern is absent, the EXPECT reports it by
    // name.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string edited = bytes;
        const std::size_t at = edited.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return edited.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each entry differs from `bytes` by one cut or edit. Keeping 40 bytes ends inside the header,
    // and dropping the 18 body bytes leaves the header alone. A leading zero keeps the stored
    // time's value but not its text. Only the first line end becomes CR LF. So Parse must reject
    // non-canonical numbers and stray CRs as well as wrong data.
    const Case cases[] = {
        {"empty", ""},
        {"cut in the header", bytes.substr(0, 40)},
        {"cut after the header", bytes.substr(0, bytes.size() - 18)},
        {"cut in the body", bytes.substr(0, bytes.size() - 5)},
        {"one byte short", bytes.substr(0, bytes.size() - 1)},
        {"one byte more", bytes + "x"},
        {"a body byte changed", bytes.substr(0, bytes.size() - 3) + "X" + bytes.substr(bytes.size() - 2)},
        {"the ETag edited", replaced("\"1234-99\"", "\"1234-98\"")},
        {"the date edited", replaced("07:00:00", "08:00:00")},
        {"the address edited", replaced("TW-en_TW", "HK-en_HK")},
        {"the time stored edited", replaced("stored 1797145200", "stored 1797145201")},
        {"the time stored written otherwise", replaced("stored 1797145200", "stored 01797145200")},
        {"the length edited", replaced("length 18", "length 17")},
        {"the checksum edited", replaced("crc32 ", "crc32 0")},
        {"a line missing", replaced("etag \"1234-99\"\n", "")},
        {"another format", replaced("feed 1", "feed 2")},
        {"CR LF line ends", replaced("\n", "\r\n")},
    };
    // The untouched text must parse, so each rejection below comes from its edit alone.
    ASSERT_TRUE(CatalogueFeedCache::Parse(bytes));
    for (const Case& c : cases)
        EXPECT_FALSE(CatalogueFeedCache::Parse(c.bytes)) << c.what;
}

TEST(CatalogueFeedCache, TheFileIsKeptPerFeedAndReplacedWhole)
{
    TemporaryFolder folder;
    const CatalogueFeedCache cache(folder.Path());
    // The file is in the feed-cache subfolder, named by the address's last path segment plus
    // .cache, so each region's feed gets its own file.
    const std::string file = cache.FileFor(kAddress);
    EXPECT_EQ(file, folder.Path() + "/feed-cache/supercat-PCWIN_MAC-TW-en_TW.json.gz.cache");
    EXPECT_FALSE(cache.Load(kAddress));

    std::string error;
    ASSERT_TRUE(cache.Store(SampleFeed(), error)) << error;
    CachedFeed newer = SampleFeed("\"5678-10\"");
    newer.body = "newer";
    // A second Store for the same address overwrites the first whole, ETag and body both.
    ASSERT_TRUE(cache.Store(newer, error)) << error;
    const std::optional<CachedFeed> read = cache.Load(kAddress);
    ASSERT_TRUE(read);
    ExpectSameFeed(*read, newer, "replaced");
    // Nothing else is left in the cache's folder.
    int files = 0;
    // Counting entries shows that the replacement leaves no second or temporary file beside the
    // kept one.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.Path() + "/feed-cache"))
        ++files;
    EXPECT_EQ(files, 1);

    // A file renamed to stand for another feed is not that feed's.
    const std::string other = "https://127.0.0.1:1/supercat/HK/en_HK/supercat-PCWIN_MAC-HK-en_HK.json.gz";
    // The copy has the other feed's file name but keeps the first address inside, and Load refuses
    // it, so Load checks the address recorded in the file.
    std::filesystem::copy_file(file, cache.FileFor(other));
    EXPECT_FALSE(cache.Load(other));
    // Validators that would break the file apart are not kept.
    EXPECT_FALSE(cache.Store(SampleFeed("\"a\"\nstored 1"), error));
    // An ETag holding a newline plus a line like a stored line would add a header line if written,
    // so Store refuses it and fills `error`.
    EXPECT_FALSE(error.empty());
}

// The catalogue loads of one test against one store, in one data folder.
class CachedDownload : public ::testing::Test {
protected:
    // Each call starts a new store with a fixed seed, 40 offers and the case's extra arguments,
    // replacing any earlier store. The data folder stays the same across loop passes, so anything
    // kept earlier remains unless removed.
    void Start(std::vector<std::string> extra)
    {
        std::vector<std::string> args = testkit::SharedCertificateArgs();
        args.insert(args.end(), {"--seed", "5", "--offers", "40"});
        args.insert(args.end(), extra.begin(), extra.end());
        store_ = std::make_unique<DevStoreProcess>(args);
        ASSERT_TRUE(store_->IsRunning());
        // This sets process environment variables, so the values hold until the next Start.
        testkit::UseStore(store_->CaFile(), folder_.Path());
        endpoints_ = std::make_unique<StoreEndpoints>(store_->HttpsHost());
    }

    // Uses the language and region that Load puts in the state, so this is the address the loader
    // fetches and caches.
    std::string Address() const { return endpoints_->FeedAddress(GBK("英文"), "TW"); }

    // One load on the GUI thread; the harness keeps the list and messages.
    void Load(CatalogueHarness& harness)
    {
        harness.State().CatalogueLanguage = GBK("英文");
        harness.State().CatalogueRegion = "TW";
        // A temporary loader over this fixture's endpoints and codec runs one LoadCatalogue. The
        // harness keeps the resulting list, dialogs and hook calls.
        CatalogueLoader(harness.Interfaces(), *endpoints_, gzip_, harness.State(), harness.RecordingHooks(),
            testkit::kTitleWithVersion)
            .LoadCatalogue();
    }

    // Keeps a catalogue of one offer under the store's feed address, with
    // the validators of `like`.
    void KeepOneOfferFeed(const std::string& offerId, const CachedFeed& like)
    {
        OfferFixture offer;
        offer.offerId = offerId;
        // Copying `like` keeps its address, validators and stored time. Only the body becomes a
        // gzip of a one-offer catalogue, so a list of just that offer proves the kept feed was
        // used.
        CachedFeed feed = like;
        feed.body = gzip_.CompressBytes(CatalogueJson({offer}));
        std::string error;
        ASSERT_TRUE(Cache().Store(feed, error)) << error;
    }

    // Opens a fresh cache over the folder that UseStore gives the loader, so it reads what the
    // loader wrote.
    CatalogueFeedCache Cache() const { return CatalogueFeedCache(folder_.Path()); }

    TemporaryFolder folder_;
    std::unique_ptr<DevStoreProcess> store_;
    std::unique_ptr<StoreEndpoints> endpoints_;
    GzipCodec gzip_;
};

// The first load keeps the feed with the store's validators; the next asks
// with them, and the store's 304 lists the kept feed (here one planted under
// the same validators, to tell it from the store's).
TEST_F(CachedDownload, AnUnchangedFeedIsListedFromTheCache)
{
    Start({});
    CatalogueHarness first;
    Load(first);
    // More than one row means the store's full feed was listed on this first load.
    ASSERT_GT(first.Headless().List().RowCount(), 1);
    const std::optional<CachedFeed> kept = Cache().Load(Address());
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->etag.empty());
    EXPECT_FALSE(kept->lastModified.empty());
    EXPECT_EQ(gzip_.DecompressBytes(kept->body).empty(), false);

    KeepOneOfferFeed("Cached.OFR.1", *kept);
    CatalogueHarness second;
    Load(second);
    // Only the planted offer listed, with no message, means the store answered 304 and the kept
    // body stood in.
    EXPECT_EQ(second.Column(0), std::vector<std::string>{"Cached.OFR.1"});
    EXPECT_TRUE(second.Headless().Dialogs().Messages().empty());

    const std::vector<LoggedRequest> feeds = store_->ReadLog("/supercat/");
    // There are exactly two feed requests, one per load.
    ASSERT_EQ(feeds.size(), 2u);
    EXPECT_EQ(feeds[0].headers, endpoints_->FeedHeaders());
    RequestHeaders conditional = endpoints_->FeedHeaders();
    conditional.emplace_back("If-None-Match", kept->etag);
    conditional.emplace_back("If-Modified-Since", kept->lastModified);
    // The second request carries the first one's headers, then If-None-Match and then
    // If-Modified-Since with the kept values. Vector equality checks this order too.
    EXPECT_EQ(feeds[1].headers, conditional);
}

// One store setup and the validators planted before the load. storeValidators says whether the
// feed kept afterwards should hold validators from the store's reply.
struct ChangedCase {
    const char* name;
    std::vector<std::string> storeArgs;
    std::string etag;  // of the kept feed
    std::string lastModified;  // of the kept feed
    bool storeValidators;  // the store's answer carries them
};

// A kept feed the store no longer has, or a store that does not answer
// conditional requests, brings the whole feed, which replaces the kept one.
TEST_F(CachedDownload, AChangedFeedReplacesTheCache)
{
    // The first two cases plant validators that the store will not match. The third turns off
    // conditional answers, so the kept result has empty validators.
    const ChangedCase cases[] = {
        {"another ETag", {}, "\"0-0\"", "", true},
        {"an older date", {}, "", "Thu, 01 Jan 2015 00:00:00 GMT", true},
        {"a store without conditional answers", {"--conditional", "off"}, "\"0-0\"", "", false},
    };
    for (const ChangedCase& c : cases) {
        Start(c.storeArgs);
        // Planted with stored time 1. KeepOneOfferFeed replaces the empty body.
        KeepOneOfferFeed("Cached.OFR.1", {Address(), c.etag, c.lastModified, 1, ""});
        CatalogueHarness harness;
        Load(harness);
        // More than one row means the store's full feed was listed, not the kept one-offer feed.
        EXPECT_GT(harness.Headless().List().RowCount(), 1) << c.name;
        EXPECT_TRUE(harness.Headless().Dialogs().MessagesTitled(GBK("提示")).empty()) << c.name;
        const std::optional<CachedFeed> kept = Cache().Load(Address());
        ASSERT_TRUE(kept) << c.name;
        EXPECT_EQ(!kept->etag.empty(), c.storeValidators) << c.name;
        EXPECT_EQ(!kept->lastModified.empty(), c.storeValidators) << c.name;
        // The kept ETag differs from the planted one, and a stored time above 1 shows that this
        // load rewrote the file.
        EXPECT_NE(kept->etag, c.etag) << c.name;
        EXPECT_GT(kept->storedAt, 1) << c.name;
    }
}

// `damage` runs on the kept file's path after planting. cacheUsed says whether the kept feed or
// the local file should be listed.
struct FallbackCase {
    const char* name;
    // Damages the kept feed's file (null: leaves it whole).
    void (*damage)(const std::string& file);
    bool cacheUsed;
};

// A failed download lists the kept feed, with a notice naming its date,
// before the local catalogue file; a kept file that is torn, edited or not
// the feed's is passed over for the local file.
TEST_F(CachedDownload, AFailedDownloadFallsBackToTheCacheBeforeTheLocalFile)
{
    // Captureless lambdas convert to the function pointer, and an ASSERT inside one returns only
    // from the lambda. The hand edit overwrites "stored " and the first digit, turning the stored
    // time's leading 1 into 9.
    const FallbackCase cases[] = {
        {"whole", nullptr, true},
        {"torn",
            [](const std::string& file) {
                std::string bytes;
                ASSERT_TRUE(ReadFileBytes(file, bytes));
                ASSERT_TRUE(ReplaceFileBytes(file, bytes.substr(0, bytes.size() - 10)));
            },
            false},
        {"edited by hand",
            [](const std::string& file) {
                std::string bytes;
                ASSERT_TRUE(ReadFileBytes(file, bytes));
                bytes.replace(bytes.find("stored "), 8, "stored 9");
                ASSERT_TRUE(ReplaceFileBytes(file, bytes));
            },
            false},
        {"a folder in its place",
            [](const std::string& file) {
                std::filesystem::remove(file);
                std::filesystem::create_directory(file);
            },
            false},
    };
    for (const FallbackCase& c : cases) {
        // Every feed request gets a 503, so each load takes the fallback path.
        Start({"--fault", "/supercat/=503"});
        // The fixed storedAt lets CachedFeedDate(like) give the date that the notice must contain.
        const CachedFeed like{Address(), "\"1-1\"", "", 1797145200, ""};
        KeepOneOfferFeed("Cached.OFR.1", like);
        if (c.damage)
            c.damage(Cache().FileFor(Address()));
        OfferFixture local;
        local.offerId = "Local.OFR.1";
        // The local catalogue file holds a different offer id, so the list shows which source was
        // used.
        ASSERT_TRUE(ReplaceFileBytes(folder_.Path() + "/origin_data.json", CatalogueJson({local})));

        CatalogueHarness harness;
        Load(harness);
        const std::vector<ShownMessage> messages = harness.Headless().Dialogs().Messages();
        ASSERT_EQ(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0].title, GBK("提示")) << c.name;
        const std::string notice =
            c.cacheUsed ? GBK("最新商店数据加载失败,将使用") + CachedFeedDate(like) + GBK("保存的商店数据")
                        : GBK("最新商店数据加载失败,将使用本地数据");
        EXPECT_EQ(messages[0].text, notice) << c.name;
        EXPECT_EQ(harness.Column(0), std::vector<std::string>{c.cacheUsed ? "Cached.OFR.1" : "Local.OFR.1"}) << c.name;
        // All passes share the data folder, so the cache folder is removed to start each case with
        // no kept file. This also clears the directory left at the file's path.
        std::filesystem::remove_all(folder_.Path() + "/feed-cache");
    }
}

// A feed that arrives (200) but cannot be read, whether it does not inflate
// or does not parse, falls back on the kept feed as a failed download does,
// and is not kept in its place.
TEST_F(CachedDownload, AFeedThatArrivesUnreadableFallsBackToTheCache)
{
    struct Case {
        const char* name;
        const char* fault;
        std::string logged;
    };
    // Garbage and truncated bodies fail to inflate. The nested body inflates but does not parse.
    // Each has its own log prefix.
    const Case cases[] = {
        {"garbage", "/supercat/=garbage", "catalogue feed 127.0.0.1: bad gzip: the feed's "},
        {"cut short", "/supercat/=truncated", "catalogue feed 127.0.0.1: bad gzip: the feed's "},
        {"nested past any reader", "/supercat/=json-bomb",
            "catalogue feed 127.0.0.1: other: the feed does not parse; the kept feed stands in for it"},
    };
    for (const Case& c : cases) {
        Start({"--fault", c.fault});
        const CachedFeed like{Address(), "\"1-1\"", "", 1797145200, ""};
        KeepOneOfferFeed("Cached.OFR.1", like);
        // Created before the load so it catches the loader's entries.
        testkit::FailureLogCapture log;
        CatalogueHarness harness;
        Load(harness);
        // Only the one notice title appears, so nothing besides the fallback is shown.
        EXPECT_EQ(testkit::MessageTitles(harness.Headless().Dialogs()), std::vector<std::string>{GBK("提示")})
            << c.name;
        const std::vector<ShownMessage> messages = harness.Headless().Dialogs().Messages();
        ASSERT_FALSE(messages.empty()) << c.name;
        EXPECT_EQ(messages[0].text, GBK("最新商店数据加载失败,将使用") + CachedFeedDate(like) + GBK("保存的商店数据"))
            << c.name;
        EXPECT_EQ(harness.Column(0), std::vector<std::string>{"Cached.OFR.1"}) << c.name;
        const std::vector<std::string> entries = log.Entries();
        const bool said = std::any_of(
            entries.begin(), entries.end(), [&](const std::string& entry) { return entry.starts_with(c.logged); });
        EXPECT_TRUE(said) << c.name << ": " << ::testing::PrintToString(entries);
        const std::optional<CachedFeed> kept = Cache().Load(Address());
        ASSERT_TRUE(kept) << c.name;
        // The kept ETag is still the planted one, so the unreadable feed was not stored over it.
        EXPECT_EQ(kept->etag, like.etag) << c.name;
        std::filesystem::remove_all(folder_.Path() + "/feed-cache");
    }
}

struct LoggedCase {
    const char* name;
    std::vector<std::string> storeArgs;
    bool cacheBlocked;  // a file stands where the cache's folder goes
    std::string logged;  // the start of the one line logged
};

// A feed that cannot be kept, or that does not inflate, leaves its reason in
// the failure log.
TEST_F(CachedDownload, AFeedNotKeptOrNotInflatedIsLoggedWithItsReason)
{
    // A file placed where the cache folder goes makes Store fail. A garbage feed fails to inflate
    // before anything is kept.
    const LoggedCase cases[] = {
        {"cache folder blocked", {}, true, "catalogue cache 127.0.0.1: other: "},
        {"feed of garbage", {"--fault", "/supercat/=garbage"}, false,
            "catalogue feed 127.0.0.1: bad gzip: the feed's "},
    };
    for (const LoggedCase& c : cases) {
        Start(c.storeArgs);
        const std::filesystem::path cacheFolder =
            std::filesystem::path(folder_.Path()) / CatalogueFeedCache::kFolderName;
        if (c.cacheBlocked) {
            ASSERT_TRUE(ReplaceFileBytes(cacheFolder.string(), "not a folder")) << c.name;
        }
        testkit::FailureLogCapture log;
        CatalogueHarness harness;
        Load(harness);
        const std::vector<std::string> entries = log.Entries();
        // Exactly one entry per case, and it must have reason text after the prefix.
        ASSERT_EQ(entries.size(), 1u) << c.name;
        EXPECT_TRUE(entries[0].starts_with(c.logged)) << c.name << ": " << entries[0];
        EXPECT_GT(entries[0].size(), c.logged.size()) << c.name;
        // In neither case is a feed kept: the folder path is a file, or the feed was refused.
        EXPECT_FALSE(Cache().Load(Address())) << c.name;
        std::filesystem::remove_all(cacheFolder);
    }
}

TEST(CachedFeedDate, IsTheLocalDateAndTime)
{
    const std::string date = CachedFeedDate(SampleFeed());
    // Sixteen characters of year-month-day, hour and minute. Only the year-month prefix and the
    // separators are checked, since the local time zone can shift the day and hour.
    ASSERT_EQ(date.size(), 16u);
    EXPECT_EQ(date.substr(0, 8), "2026-12-");
    EXPECT_EQ(date[10], ' ');
    EXPECT_EQ(date[13], ':');
}

}  // namespace
}  // namespace pricorne
