/*
 * Tests how an on-sale scan result is kept in a file and loaded back. A load needs the same search
 * address and a scan time no more than kMaxAgeSeconds before now and not after it, and it refuses
 * any cut or changed byte of the file. kNow is fixed, so each age is exact.
 */
#include "catalogue/KeptOnSaleScan.h"

#include "TestFolder.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace pricorne {
namespace {

constexpr const char* kSearch = "https://127.0.0.1:1/xsearch/store/zh_tw/usa/products?start=0&rows=30";
constexpr std::int64_t kNow = 1'797'145'200;

OnSaleScanResult SampleScan(std::int64_t scannedAt = kNow - 60)
{
    // Sixty seconds old by default. The paths are CRLF-separated with a trailing blank line, which
    // must survive.
    return {kSearch, scannedAt, "3", "/a/b/standard\r\n/c/d/deluxe\r\n\r\n"};
}

void ExpectSameScan(const OnSaleScanResult& actual, const OnSaleScanResult& expected)
{
    EXPECT_EQ(actual.search, expected.search);
    EXPECT_EQ(actual.scannedAt, expected.scannedAt);
    EXPECT_EQ(actual.total, expected.total);
    EXPECT_EQ(actual.paths, expected.paths);
}

TEST(KeptOnSaleScan, AStoredScanLoadsWholeWithinADay)
{
    testkit::TestFolder folder("pricorne-kept-scan");
    const KeptOnSaleScan kept(folder.Path().string());
    std::string error;
    // Ages of 0, one hour and exactly kMaxAgeSeconds all load, so the limit is inclusive. Each
    // Store overwrites the last one.
    for (const std::int64_t age : {std::int64_t{0}, std::int64_t{3600}, KeptOnSaleScan::kMaxAgeSeconds}) {
        ASSERT_TRUE(kept.Store(SampleScan(kNow - age), error)) << error;
        const std::optional<OnSaleScanResult> loaded = kept.Load(kSearch, kNow);
        ASSERT_TRUE(loaded.has_value()) << age;
        ExpectSameScan(*loaded, SampleScan(kNow - age));
    }
}

// A scan kept more than a day ago, dated in the future, or made by another
// search is not used.
TEST(KeptOnSaleScan, AStaleFutureOrOtherStoresScanIsNotUsed)
{
    testkit::TestFolder folder("pricorne-kept-scan");
    const KeptOnSaleScan kept(folder.Path().string());
    std::string error;
    // One second past the limit, and one second in the future, both fail.
    for (const std::int64_t scannedAt : {kNow - KeptOnSaleScan::kMaxAgeSeconds - 1, kNow + 1}) {
        ASSERT_TRUE(kept.Store(SampleScan(scannedAt), error)) << error;
        EXPECT_FALSE(kept.Load(kSearch, kNow).has_value()) << scannedAt;
    }
    ASSERT_TRUE(kept.Store(SampleScan(), error)) << error;
    // The same search on another port counts as another search.
    EXPECT_FALSE(kept.Load("https://127.0.0.1:2/xsearch/store/zh_tw/usa/products?start=0&rows=30", kNow));
    EXPECT_TRUE(kept.Load(kSearch, kNow));
}

// Every cut of the file and every changed byte fails the check.
TEST(KeptOnSaleScan, ATornOrEditedFileIsNotUsed)
{
    const std::string bytes = KeptOnSaleScan::Serialize(SampleScan());
    ASSERT_TRUE(KeptOnSaleScan::Parse(bytes).has_value());
    for (std::size_t size = 0; size < bytes.size(); ++size)
        EXPECT_FALSE(KeptOnSaleScan::Parse(bytes.substr(0, size)).has_value()) << "cut at " << size;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        std::string edited = bytes;
        // XOR with 0x04 flips one bit of each byte in turn, so a single-bit change anywhere must
        // be caught.
        edited[at] = static_cast<char>(edited[at] ^ 0x04);
        EXPECT_FALSE(KeptOnSaleScan::Parse(edited).has_value()) << "byte " << at << " changed";
    }
    // An appended path line is refused too.
    EXPECT_FALSE(KeptOnSaleScan::Parse(bytes + "/e/f\r\n").has_value());

    testkit::TestFolder folder("pricorne-kept-scan");
    const KeptOnSaleScan kept(folder.Path().string());
    // The same holds for a torn file written at FilePath.
    ASSERT_TRUE(ReplaceFileBytes(kept.FilePath(), bytes.substr(0, bytes.size() - 3)));
    EXPECT_FALSE(kept.Load(kSearch, kNow).has_value());
}

TEST(KeptOnSaleScan, ACountOnMoreThanOneLineIsNotKept)
{
    testkit::TestFolder folder("pricorne-kept-scan");
    const KeptOnSaleScan kept(folder.Path().string());
    OnSaleScanResult scan = SampleScan();
    // A newline in the count would start a new line in the file, so Store refuses it and sets the
    // error. The fresh folder then has nothing for Load to return.
    scan.total = "3\nscanned 0";
    std::string error;
    EXPECT_FALSE(kept.Store(scan, error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(kept.Load(kSearch, kNow).has_value());
}

}  // namespace
}  // namespace pricorne
