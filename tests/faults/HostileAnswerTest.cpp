// Hostile answers: each service the program talks to answers with an attack
// on memory or time (a nesting bomb, a gzip bomb, a drip, headers and then
// silence, an endless or oversized on-sale list). Each case runs in a child
// process of its own, so that its cost is its own: it must end within its
// deadline, peak under four times the cap of the answer it attacks above
// the same run with an honest store, and take the way the program has for
// a failed answer.

#include "AppRun.h"
#include "ChildRun.h"
#include "DevStoreProcess.h"
#include "PriceWindow.h"
#include "app/UpdateNotice.h"
#include "catalogue/CatalogueState.h"
#include "catalogue/OnSaleScanner.h"
#include "core/RegionTable.h"
#include "platform/ControlNames.h"
#include "prices/PriceCellText.h"
#include "prices/PriceQuery.h"
#include "prices/RatingAnswer.h"
#include "support/GzipCodec.h"
#include "support/HttpRequest.h"
#include "support/JsonDocument.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"
#include "support/XmlDocument.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace pricorne {
namespace {

using testing::AppRun;
using testing::StoreEnvironment;
using testkit::ChildResult;
using testkit::DevStoreProcess;
using testkit::RunInChild;

// The deadline every request of a case gets, in place of the program's
// own, and the bound past which a case counts as hung.
constexpr int kDeadlineMs = 3000;
constexpr int kHangBoundMs = 180'000;
constexpr int kOnSaleProducts = 65;
// Two runs of the same start-up peak a few hundred KiB apart, as threads
// and the allocator's arenas come and go; every attack here would cost
// MiBs past its cap.
constexpr long kMeasureSlackKiB = 1024;

// Requests from now on fail fast: a second without a byte is a stall, and
// none takes longer than kDeadlineMs in all.
void UseShortDeadlines() { HttpRequest::SetDefaultTimeouts(0, 5000, 1000, 1000, kDeadlineMs); }

bool UnderSanitizer()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

enum class Service { Catalogue, OnSale, Announcement, Rating };

const char* FaultPrefix(Service service)
{
    switch (service) {
    case Service::Catalogue:
        return "/supercat/";
    case Service::OnSale:
        return "/xsearch/";
    case Service::Announcement:
        return "/Corvat/";
    default:
        return "/supercarp/rating/offers/anonymous?country=US&";
    }
}

// What a run showed: how it ended, its messages, the on-sale paths it kept.
std::string DescribeRun(AppRun& run, bool loaded)
{
    std::string report = loaded ? "loaded" : "ended";
    for (const std::string& title : {GBK("发生错误"), GBK("错误"), GBK("提示")})
        for (const ShownMessage& message : run.platform.Dialogs().MessagesTitled(title))
            report += "; " + message.text;
    if (!run.platform.Dialogs().MessagesTitled("Announcement").empty())
        report += "; announcement";
    if (loaded) {
        const std::string& paths = run.program.Globals()->catalogue.OnSalePaths;
        report += "; on-sale paths " + std::to_string(SplitText(paths, "\r\n").size() - 1);
    }
    return report;
}

// A whole start-up against `store`, in a child.
ChildResult RunProgram(const DevStoreProcess& store)
{
    StoreEnvironment environment(store);
    return RunInChild(
        [] {
            UseShortDeadlines();
            AppRun& run = AppRun::Leaked();  // the child ends around it
            const bool loaded = run.StartAndLoad();
            return DescribeRun(run, loaded);
        },
        kHangBoundMs);
}

// A price query of three rows, in a child; reports the regions whose cells
// say they failed.
ChildResult RunQuery(testkit::PriceWindow& window)
{
    return RunInChild(
        [&window] {
            UseShortDeadlines();
            PriceQuery query(window.Window().Interfaces(), window.Cache(), window.Store().HttpsHost());
            window.Window().MainWindow().SetChecked(mainwindow::kSourceOnly, true);
            const std::vector<int> rows = {0, 1, 2};
            window.Select(rows);
            if (!window.RunQuery(query, [&] { query.StartPriceQuery(); }))
                return std::string("no query");
            std::string report = "failed:";
            for (const Region& region : RegionTable()) {
                bool failed = true;
                for (int row : rows)
                    failed = failed && window.Window().List().Cell(row, 5 + region.number) == FailedCellText();
                if (failed)
                    report += " " + region.regionCode;
            }
            return report;
        },
        kHangBoundMs);
}

std::vector<std::string> StoreArgs(Service service, const std::string& kind)
{
    std::vector<std::string> args = {
        "--offers", "12", "--on-sale", std::to_string(kOnSaleProducts), "--announcement", "Pricorne 1.3.8 版本"};
    if (!kind.empty())
        args.insert(args.end(), {"--fault", std::string(FaultPrefix(service)) + "=" + kind});
    return args;
}

ChildResult RunCase(Service service, const std::string& kind)
{
    if (service == Service::Rating) {
        std::vector<std::string> args;
        if (!kind.empty())
            args = {"--fault", std::string(FaultPrefix(service)) + "=" + kind};
        testkit::PriceWindow window(args);
        return RunQuery(window);
    }
    DevStoreProcess store(StoreArgs(service, kind));
    if (!store.IsRunning())
        return {};
    return RunProgram(store);
}

// The same start-up or query against an honest store, run once: the size
// of the program the ceilings are counted from.
const ChildResult& Honest(Service service)
{
    static std::map<bool, ChildResult> runs;
    const bool query = service == Service::Rating;
    auto found = runs.find(query);
    if (found == runs.end())
        found = runs.emplace(query, RunCase(service, "")).first;
    return found->second;
}

struct HostileCase {
    const char* name;
    Service service;
    const char* kind;
    std::size_t cap;  // the cap of the answer it attacks
    std::string outcome;  // the report of the run
};

std::string OnSalePaths(int count) { return "; on-sale paths " + std::to_string(count); }

// Pages of a scan whose first page counts kOnSaleProducts products.
constexpr int kScanPages = kOnSaleProducts / 30 + 1 + OnSaleScanner::kExtraPages;

// The announcement comes before the catalogue, so a run that ends has shown it.
const std::string kCatalogueGone = "ended; " + GBK("商店数据加载失败,请重试!") + "; announcement";
const std::string kParseFailure = "ended; " + GBK("数据解析失败!") + "; announcement";
const std::string kLoadedQuietly = "loaded; announcement" + OnSalePaths(0);

// The room a feed of 1.1 MB earns by its own size: a trailer's word for
// more counts for nothing.
constexpr std::size_t kLyingTrailerCap = 32 * (std::size_t{1100} << 10);

const HostileCase kCases[] = {
    {"FeedJsonBomb", Service::Catalogue, "json-bomb", GzipCodec::kDefaultInflateLimit, kParseFailure},
    {"FeedGzipBomb", Service::Catalogue, "gzip-bomb", GzipCodec::kDefaultInflateLimit, kParseFailure},
    {"FeedGzipEndless", Service::Catalogue, "gzip-endless", GzipCodec::kDefaultInflateLimit, kParseFailure},
    {"FeedLyingTrailer", Service::Catalogue, "lying-trailer", kLyingTrailerCap, kParseFailure},
    {"FeedDrip", Service::Catalogue, "drip", GzipCodec::kDefaultInflateLimit, kCatalogueGone},
    {"FeedSilence", Service::Catalogue, "silence", GzipCodec::kDefaultInflateLimit, kCatalogueGone},
    {"OnSaleJsonBomb", Service::OnSale, "json-bomb", OnSaleScanner::kPageMaxBytes, kLoadedQuietly},
    {"OnSaleEndless", Service::OnSale, "endless", OnSaleScanner::kPageMaxBytes,
        "loaded; announcement" + OnSalePaths(kScanPages * 30)},
    {"OnSaleHugePaths", Service::OnSale, "huge-paths", OnSaleScanner::kPageMaxBytes, kLoadedQuietly},
    {"OnSaleDrip", Service::OnSale, "drip", OnSaleScanner::kPageMaxBytes, kLoadedQuietly},
    {"OnSaleSilence", Service::OnSale, "silence", OnSaleScanner::kPageMaxBytes, kLoadedQuietly},
    {"AnnouncementJsonBomb", Service::Announcement, "json-bomb", kAnnouncementMaxBytes,
        "loaded" + OnSalePaths(kOnSaleProducts)},
    {"AnnouncementHeaderFlood", Service::Announcement, "header-flood", kAnnouncementMaxBytes,
        "loaded" + OnSalePaths(kOnSaleProducts)},
    {"AnnouncementDrip", Service::Announcement, "drip", kAnnouncementMaxBytes, "loaded" + OnSalePaths(kOnSaleProducts)},
    {"AnnouncementSilence", Service::Announcement, "silence", kAnnouncementMaxBytes,
        "loaded" + OnSalePaths(kOnSaleProducts)},
    {"RatingXmlBomb", Service::Rating, "xml-bomb", kRatingAnswerMaxBytes, "failed: US"},
    {"RatingDrip", Service::Rating, "drip", kRatingAnswerMaxBytes, "failed: US"},
    {"RatingSilence", Service::Rating, "silence", kRatingAnswerMaxBytes, "failed: US"},
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostileAnswer : public ::testing::TestWithParam<HostileCase> { };

TEST_P(HostileAnswer, EndsInTimeWithinItsMemoryAsAFailedAnswer)
{
    const HostileCase& c = GetParam();
    const ChildResult& honest = Honest(c.service);
    ASSERT_TRUE(honest.ended) << "the honest run did not end";
    const ChildResult attacked = RunCase(c.service, c.kind);
    ASSERT_TRUE(attacked.ended) << "still running after " << kHangBoundMs << " ms";
    EXPECT_EQ(attacked.report, c.outcome);

    const long ceilingKiB = honest.peakKiB + static_cast<long>(4 * c.cap / 1024) + kMeasureSlackKiB;
    std::printf("peak %-22s %8ld KiB (honest run %ld KiB, cap %zu KiB, ceiling %ld KiB with slack)\n", c.name,
        attacked.peakKiB, honest.peakKiB, c.cap / 1024, ceilingKiB);
    // Sanitizers keep shadow memory and freed blocks of their own: their
    // peaks are not the program's.
    if (!UnderSanitizer()) {
        EXPECT_LE(attacked.peakKiB, ceilingKiB);
    }
}

// Memory running out while a reader builds a document is a parse failure,
// never an abort: the reader refuses the document as one it cannot read and
// reads the next one as always. Run in a child whose address space ends a
// little above what it holds before the read.
TEST(HostileDocument, MemoryRunningOutIsAParseFailure)
{
    if (UnderSanitizer())
        GTEST_SKIP() << "sanitizers reserve address space of their own";
    // About the address space the calling process holds now.
    const auto limitAbove = [](std::size_t headroom) {
        std::size_t pages = 0;
        if (std::FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%zu", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        const rlim_t limit = pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)) + headroom;
        const rlimit bound{limit, limit};
        return pages > 0 && ::setrlimit(RLIMIT_AS, &bound) == 0;
    };
    struct Case {
        const char* name;
        std::function<std::string()> read;
    };
    const Case cases[] = {
        {"json",
            [&] {
                // Six million elements want some 200 MiB of nodes and index.
                std::string text = "[";
                for (int i = 0; i < 6'000'000; ++i)
                    text += "1,";
                text += "1]";
                JsonDocument document;
                if (!limitAbove(std::size_t{48} << 20))
                    return std::string("no limit");
                const bool parsed = document.ParseText(std::move(text));
                std::string report = parsed ? "parsed" : document.WasRefused() ? "refused" : "failed";
                if (document.ParseText(R"({"a":1})") && document.GetValue("a") == "1")
                    report += ", then read";
                return report;
            }},
        {"xml",
            [&] {
                // Forty thousand elements want some 6 MiB of nodes.
                std::string text = "<r>";
                for (int i = 0; i < 40'000; ++i)
                    text += "<i/>";
                text += "</r>";
                XmlDocument document;
                if (!limitAbove(std::size_t{1} << 20))
                    return std::string("no limit");
                const bool loaded = document.LoadBytes(text);
                std::string report = loaded ? "parsed" : document.NodeCount() == 0 ? "refused" : "failed";
                if (document.LoadBytes("<r><a>1</a></r>") && document.NodeCount() == 2)
                    report += ", then read";
                return report;
            }},
    };
    for (const Case& c : cases) {
        const ChildResult child = RunInChild(c.read, kHangBoundMs);
        EXPECT_TRUE(child.ended) << c.name << ": the child died";
        EXPECT_EQ(child.report, "refused, then read") << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Attacks, HostileAnswer, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pricorne
