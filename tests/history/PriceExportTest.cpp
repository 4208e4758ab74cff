/*
 * Tests the price export. WriteExportCsv and WriteExportJson turn ExportedPrice rows into text,
 * and ExportFormatForPath picks the format from the file name. ExportLatestPrices reads a
 * PriceStore's newest entry per offer and region and writes them to a file. The round trip records
 * two queries into a fresh store, exports them, and parses each file back with the test readers;
 * writing into a missing folder must fail.
 */
#include "history/PriceExport.h"
#include "history/PriceStore.h"
#include "support/FileBytes.h"

#include "ExportFileReader.h"
#include "PriceHistoryFixtures.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

namespace pricorne {
namespace {

const std::string kGame = "\xD3\xCE\xCF\xB7";  // GBK for 游戏

// These are two rows of one offer. The first has a name that needs quoting and escaping, plus a
// yuan figure. The second has no yuan figure and a rate of 0.
std::vector<ExportedPrice> Sample()
{
    return {
        {"OFR.1", kGame + ", \"the\"\nsequel", 1, "59.99", 59.99, Decimal(1348, -2), "4.45", 1'797'143'587},
        {"OFR.1", kGame, 8, "9.99", 9.99, std::nullopt, "0", 1'797'143'587},
    };
}

TEST(PriceExport, CsvHasBomHeaderAndQuotesWhatNeedsIt)
{
    // The CSV starts with the UTF-8 byte order mark and ends each line with CRLF. The first name
    // is quoted because it holds a comma, quotes and a newline, its quotes are doubled, and it
    // comes out re-encoded rather than as kGame's GBK bytes. Region 1 exports as TW/TWD and region
    // 8 as US/USD, Decimal(1348, -2) prints as 13.48, and a missing yuan is an empty cell.
    EXPECT_EQ(WriteExportCsv(Sample()),
        "\xEF\xBB\xBF"
        "offerId,name,region,currency,amount,yuan,rate,seen\r\n"
        "OFR.1,\"游戏, \"\"the\"\"\nsequel\",TW,TWD,59.99,13.48,4.45,2026-12-13T06:33:07Z\r\n"
        "OFR.1,游戏,US,USD,9.99,,0,2026-12-13T06:33:07Z\r\n");
}

TEST(PriceExport, JsonHasNumbersAndStrings)
{
    EXPECT_EQ(WriteExportJson(Sample()),
        "[\n"
        "  {\"offerId\": \"OFR.1\", \"name\": \"游戏, \\\"the\\\"\\u000asequel\", \"region\": \"TW\", "
        "\"currency\": \"TWD\", \"amount\": 59.99, \"yuan\": 13.48, \"rate\": 4.45, "
        "\"seen\": \"2026-12-13T06:33:07Z\"},\n"
        "  {\"offerId\": \"OFR.1\", \"name\": \"游戏\", \"region\": \"US\", \"currency\": \"USD\", "
        "\"amount\": 9.99, \"yuan\": null, \"rate\": 0, \"seen\": \"2026-12-13T06:33:07Z\"}\n"
        "]\n");
    // An empty list still gives a well-formed empty array.
    EXPECT_EQ(WriteExportJson({}), "[]\n");
}

TEST(PriceExport, FormatFollowsTheExtension)
{
    // Only a final .json extension, in any letter case, picks JSON. A bare name of "json", or .csv
    // after .json, falls back to CSV.
    const struct {
        const char* path;
        ExportFormat format;
    } cases[] = {
        {"prices.json", ExportFormat::Json},
        {"PRICES.JSON", ExportFormat::Json},
        {"prices.csv", ExportFormat::Csv},
        {"prices", ExportFormat::Csv},
        {"json", ExportFormat::Csv},
        {"a.json.csv", ExportFormat::Csv},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExportFormatForPath(c.path), c.format) << c.path;
}

TEST(PriceExport, LatestRecordedPricesOfTheOffersReadBackEqual)
{
    testkit::TestFolder folder("priceexport");
    PriceStore store;
    std::string error;
    ASSERT_TRUE(store.Open(folder.Path().string(), PriceStore::Access::ReadWrite, error)) << error;
    // Every region uses rate 2, so each yuan figure is half the amount: 12 gives 6, 20 gives 10,
    // and 7 gives 3.5.
    RatesInForce rates = testkit::UniformRates("2");
    // A's region 2 stays at 20 at time 200. Its entry therefore keeps the name "a" from its first
    // query, yet exports the later sighting as seen. Region 1 changed to 12 and carries the new
    // name a2.
    ASSERT_TRUE(store.Record(
        testkit::MakeQuery(100, {{"A", "a", 1, "10"}, {"A", "a", 2, "20"}, {"B", "b", 1, "7"}}, rates), error));
    ASSERT_TRUE(store.Record(testkit::MakeQuery(200, {{"A", "a2", 1, "12"}, {"A", "a2", 2, "20"}}, rates), error));

    const std::string csvPath = (folder.Path() / "out.csv").string();
    // An id with no records, "never", is skipped without an error. Rows follow the order of the
    // ids, and within A region 1 (TW) comes before region 2 (HK).
    ASSERT_TRUE(ExportLatestPrices(store, {"A", "never", "B"}, csvPath, error)) << error;
    std::string csv;
    ASSERT_TRUE(ReadFileBytes(csvPath, csv));
    // substr(3) drops the three-byte byte order mark before parsing.
    const auto records = testkit::ReadCsv(std::string_view(csv).substr(3));
    ASSERT_TRUE(records);
    const testkit::CsvRecords expected{
        {"offerId", "name", "region", "currency", "amount", "yuan", "rate", "seen"},
        {"A", "a2", "TW", "TWD", "12", "6", "2", "1970-01-01T00:03:20Z"},
        {"A", "a", "HK", "HKD", "20", "10", "2", "1970-01-01T00:03:20Z"},
        {"B", "b", "TW", "TWD", "7", "3.5", "2", "1970-01-01T00:01:40Z"},
    };
    EXPECT_EQ(*records, expected);

    // An upper-case .JSON extension still selects JSON.
    const std::string jsonPath = (folder.Path() / "out.JSON").string();
    ASSERT_TRUE(ExportLatestPrices(store, {"B"}, jsonPath, error)) << error;
    std::string json;
    ASSERT_TRUE(ReadFileBytes(jsonPath, json));
    const auto objects = testkit::FlatJsonReader(json).ReadArray();
    ASSERT_TRUE(objects);
    ASSERT_EQ(objects->size(), 1u);
    EXPECT_EQ(
        (*objects)[0], (testkit::JsonRecord{{"offerId", "B"}, {"name", "b"}, {"region", "TW"}, {"currency", "TWD"},
                           {"amount", "7"}, {"yuan", "3.5"}, {"rate", "2"}, {"seen", "1970-01-01T00:01:40Z"}}));

    // A path inside a folder that does not exist makes the export fail, with "cannot write" in the
    // error.
    EXPECT_FALSE(ExportLatestPrices(store, {"A"}, (folder.Path() / "missing" / "out.csv").string(), error));
    EXPECT_NE(error.find("cannot write"), std::string::npos);
}

}  // namespace
}  // namespace pricorne
