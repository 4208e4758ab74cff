// pricorne-cli run as a child process against the stand-in store.

#include "listtools/NameText.h"
#include "prices/LanguageNames.h"
#include "support/FileBytes.h"
#include "support/ProgramInfo.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include "CliProcess.h"
#include "DevStoreProcess.h"

#include "TestFolder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace pricorne {
namespace {

using testkit::CliResult;
using testkit::DevStoreProcess;
using testkit::Records;
using testkit::RecordsNamed;

// The file's bytes; empty text for a missing file.
std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::string bytes;
    ReadFileBytes(path.string(), bytes);
    return bytes;
}

// Runs pricorne-cli with the environment pointed at a store, a data folder
// and a settings folder of its own; no shell is involved.
class CliEndToEndTest : public ::testing::Test {
protected:
    // The path comes from cli_, whose constructor creates its parent folder, so a test can write
    // the file straight away.
    std::filesystem::path SettingsFile() const { return cli_.SettingsFile(); }

    // cli_ is pointed at the given store before every Run. The tests pass nullptr where no store
    // should be reached: argument errors, version and help, history, and the settings-file run.
    CliResult RunCli(const DevStoreProcess* store, const std::vector<std::string>& arguments)
    {
        cli_.PointAt(store);
        return cli_.Run(arguments);
    }

    // Declaration order matters here. folderGuard_ is built first, folder_ then refers to its
    // path, and cli_ is built from folder_. Moving folder_ or cli_ above folderGuard_ would read a
    // path that has not been built yet.
    testkit::TestFolder folderGuard_{"pricorne-e2e"};
    const std::filesystem::path& folder_ = folderGuard_.Path();
    testkit::CliProcess cli_{folder_};
};

TEST_F(CliEndToEndTest, ListPrintsTheMessagesThenTheWindow)
{
    // Forty offers give enough rows for the 24 records asserted below. The announcement holds a
    // tab, which must come through the output's escaping and SplitRecord's decoding unchanged.
    DevStoreProcess store({"--offers", "40", "--announcement", "新版本 2.0\t下载"});
    ASSERT_TRUE(store.IsRunning());
    const CliResult result = RunCli(&store, {"list"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");

    const auto records = Records(result.out);
    ASSERT_GE(records.size(), 24u) << result.out;
    // The first record is the announcement message: the running version's line and a blank line
    // come before the store's text.
    EXPECT_EQ(
        records[0], (std::vector<std::string>{"message", "Announcement", "当前版本: 1.3.7\r\n\r\n新版本 2.0\t下载"}));

    // The snapshot: five single records, 18 rates in table order, then the rows.
    std::size_t at = 0;
    // Every record before the first caption is a message, and the caption starts the snapshot.
    while (at < records.size() && records[at][0] != "caption")
        ++at;
    // Worked layout: caption at at, group4 at at+1, price at at+2, language at at+3 and rates at
    // at+4. The 18 rate records fill at+5 to at+22, so at+23 must exist for there to be at least
    // one row.
    ASSERT_LT(at + 23, records.size()) << result.out;
    EXPECT_EQ(records[at][1].rfind("Pricorne Ver.1.3.7  -  游戏本体:", 0), 0u) << records[at][1];
    EXPECT_NE(records[at][1].find(" 正在打折:"), std::string::npos);
    EXPECT_EQ(records[at + 4], (std::vector<std::string>{"rates", "汇率设置 - 1人民币 - 本地汇率最后更新时间: 无"}));
    const char* codes[] = {"TWD", "HKD", "KRW", "SGD", "JPY", "RUB", "THB", "USD", "EUR", "GBP", "AUD", "PLN", "SEK",
        "NOK", "BRL", "INR", "ZAR", "CAD"};
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(records[at + 5 + i], (std::vector<std::string>{"rate", codes[i], ""}));

    const auto rows = RecordsNamed(result.out, "row");
    ASSERT_FALSE(rows.empty());
    // The snapshot takes 23 records from at, so this equality means every record after them is a
    // row and no row appears anywhere else.
    EXPECT_EQ(rows.size(), records.size() - at - 23) << "rows come last";
    // Row 0 became the current row after the load: the panel shows it, unpriced.
    EXPECT_EQ(records[at + 1], (std::vector<std::string>{"group4", "当前选中游戏的价格排序 - " + rows[0][5]}));
    EXPECT_EQ(records[at + 2], (std::vector<std::string>{"price", "未查询/无价格/免费"}));
    EXPECT_EQ(records[at + 3],
        (std::vector<std::string>{"language", AnsiToUtf8(DescribeLanguages(Utf8ToAnsi(rows[0][26])))}));
    std::vector<std::string> ids;
    bool onSaleEnded = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A row holds the record name, the selected flag and 26 columns. Field k+2 is column k, so
        // field 2 is the offer id and field 6 the store path.
        ASSERT_EQ(rows[i].size(), 28u) << i;
        EXPECT_EQ(rows[i][1], i == 0 ? "1" : "0") << "only row 0 is selected, as the current row";
        EXPECT_FALSE(rows[i][2].empty());
        ids.push_back(rows[i][2]);
        // An S in field 3 marks an on-sale row. Once a row without it is seen, onSaleEnded stays
        // true, and any on-sale row after that fails.
        const bool onSale = rows[i][3].find('S') != std::string::npos;
        EXPECT_FALSE(onSale && onSaleEnded) << "on-sale row " << i << " below the others";
        onSaleEnded = onSaleEnded || !onSale;
        EXPECT_EQ(rows[i][6].rfind("/", 0), 0u) << "column 4 is a store path: " << rows[i][6];
    }
    // Sorting puts equal ids side by side, so adjacent_find returning end means no id repeats.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "offer ids are unique";
}

TEST_F(CliEndToEndTest, TheChooserClosedByItsCloseBoxLoadsTheEnglishFeedOfTheRegion)
{
    DevStoreProcess store({"--offers", "20"});
    ASSERT_TRUE(store.IsRunning());
    // With --language none and the region 日本, the run must make exactly one feed request, for JP's
    // en_JP feed, as the store's request log shows.
    const CliResult result = RunCli(&store, {"--language", "none", "--region", "日本", "list"});
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<std::string> feeds;
    for (const testkit::LoggedRequest& request : store.ReadLog("/supercat/"))
        feeds.push_back(request.target);
    EXPECT_EQ(feeds, std::vector<std::string>{"/supercat/JP/en_JP/supercat-PCWIN_MAC-JP-en_JP.json.gz"});
    // One caption means the run printed a single snapshot.
    EXPECT_EQ(RecordsNamed(result.out, "caption").size(), 1u);
}

TEST_F(CliEndToEndTest, SortByNameOrdersTheRowsByTheirInitials)
{
    DevStoreProcess store({"--offers", "60"});
    ASSERT_TRUE(store.IsRunning());
    // --sort 2 orders by name. The check below reads that order from NameInitialIndex of each name
    // converted to ANSI.
    const CliResult result = RunCli(&store, {"list", "--sort", "2"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto rows = RecordsNamed(result.out, "row");
    ASSERT_GT(rows.size(), 10u);
    int previous = -1;
    std::vector<int> keys;
    for (const auto& row : rows) {
        const int key = NameInitialIndex(Utf8ToAnsi(row[5]));
        EXPECT_GE(key, previous) << row[5];
        previous = key;
        keys.push_back(key);
    }
    // Different first and last keys show the names had more than one initial, so the order was not
    // met only because every key was equal.
    EXPECT_NE(keys.front(), keys.back()) << "names with different initials were listed";
}

TEST_F(CliEndToEndTest, SearchSelectsTheMatchesAndPutsThemFirst)
{
    DevStoreProcess store({"--offers", "60"});
    ASSERT_TRUE(store.IsRunning());
    const CliResult result = RunCli(&store, {"list", "--search", "battlefield"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto rows = RecordsNamed(result.out, "row");
    ASSERT_FALSE(rows.empty());
    bool matchesEnded = false;
    int matches = 0;
    for (const auto& row : rows) {
        // Fields 4 and 5 are the two name columns. A row should be a match exactly when their
        // joined text holds the search word after the same normalising and ASCII lowercasing.
        const std::string names = row[4] + row[5];
        const bool match = row[1] == "1";
        // Field 27, the last column, is the search rank: 1 for each match and 999 for every other
        // row.
        EXPECT_EQ(row[27], match ? "1" : "999");
        EXPECT_EQ(match, FindText(AsciiLower(NormaliseForSearch(Utf8ToAnsi(names))), "battlefield") > 0) << names;
        // Matches must come before all other rows, checked the same way as the on-sale rows in the
        // list test.
        EXPECT_FALSE(match && matchesEnded);
        matchesEnded = matchesEnded || !match;
        matches += match ? 1 : 0;
    }
    EXPECT_GT(matches, 0);
}

TEST_F(CliEndToEndTest, NamesAreShownAndSearchedDecoded)
{
    // The store writes every "&" of a name as \u0026, and Chinese names
    // with \uXXXX escapes.
    DevStoreProcess store({"--offers", "400"});
    ASSERT_TRUE(store.IsRunning());
    // 400 offers are asked for so that at least one name containing " & " is present, which is
    // asserted below.
    const auto rows = RecordsNamed(RunCli(&store, {"list"}).out, "row");
    ASSERT_FALSE(rows.empty());
    std::string ampersandName;
    for (const auto& row : rows) {
        for (const char* escape : {"\\u", "\\\"", "\\/"})
            EXPECT_EQ(row[5].find(escape), std::string::npos) << row[5];
        if (ampersandName.empty() && row[5].find(" & ") != std::string::npos)
            ampersandName = row[5];
    }
    ASSERT_FALSE(ampersandName.empty());

    // Searching for the whole name, lowercased, must select that row and put it first. This shows
    // the search matches the decoded "&".
    const CliResult searched = RunCli(&store, {"list", "--search", AsciiLower(ampersandName)});
    ASSERT_EQ(searched.status, 0) << searched.err;
    const auto found = RecordsNamed(searched.out, "row");
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0][1], "1");
    EXPECT_EQ(found[0][5], ampersandName);
}

TEST_F(CliEndToEndTest, TypedRatesShowInTheSnapshotEscaped)
{
    DevStoreProcess store({"--offers", "10"});
    ASSERT_TRUE(store.IsRunning());
    // The stored rates file has CRLF lines and is written in binary so the bytes reach it
    // unchanged. It supplies USD and the update time.
    std::ofstream(folder_ / "data" / "PRX.ini", std::ios::binary) << "[EX]\r\nUSD=6.9\r\nTime=2020/1/5\r\n";
    // CAD's typed value holds a tab and a backslash. The output must escape them as \t and \\, as
    // the search below expects.
    const CliResult result = RunCli(&store, {"--rate", "JPY=16.3", "--rate", "CAD=a\tb\\c", "list"});
    ASSERT_EQ(result.status, 0) << result.err;
    // Each search includes the newline before and after the record, so it matches a whole record
    // and not part of another.
    EXPECT_NE(result.out.find("\nrate\tJPY\t16.3\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nrate\tCAD\ta\\tb\\\\c\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nrate\tUSD\t6.9\n"), std::string::npos) << "stored rates are loaded first";
    EXPECT_NE(result.out.find("\nrates\t汇率设置 - 1人民币 - 本地汇率最后更新时间: 2020/1/5\n"), std::string::npos);
    // The file must still hold exactly the bytes written above, so neither typed rate was stored
    // in it.
    EXPECT_EQ(ReadWholeFile(folder_ / "data" / "PRX.ini"), "[EX]\r\nUSD=6.9\r\nTime=2020/1/5\r\n")
        << "typed rates are never saved";
}

TEST_F(CliEndToEndTest, NoCatalogueEndsTheRunWithTheErrorAndNoSnapshot)
{
    // Every /supercat request answers 404, so the run gets no catalogue.
    DevStoreProcess store({"--offers", "10", "--fault", "/supercat=404"});
    ASSERT_TRUE(store.IsRunning());
    const CliResult result = RunCli(&store, {"list"});
    // This failure ends with status 4. Its last record is the error message, and no caption or row
    // is printed.
    EXPECT_EQ(result.status, 4) << result.err;
    const auto records = Records(result.out);
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), (std::vector<std::string>{"message", "错误", "商店数据加载失败,请重试!"}));
    EXPECT_TRUE(RecordsNamed(result.out, "caption").empty());
    EXPECT_TRUE(RecordsNamed(result.out, "row").empty());
}

TEST_F(CliEndToEndTest, FailedRequestsAreLoggedAndVerboseAlsoPrintsThem)
{
    // /Corvat answers 503, which the log names as the announcement, and the CNY to EUR rate page
    // drops its connection.
    DevStoreProcess store({"--offers", "10", "--fault", "/Corvat=503", "--fault", "/hl.asp?from=CNY&to=EUR=drop"});
    ASSERT_TRUE(store.IsRunning());
    const std::filesystem::path log = folder_ / "data" / "pricorne.log";

    // Without --verbose, the failures go only to pricorne.log, and stderr stays empty.
    const CliResult quiet = RunCli(&store, {"rates"});
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    const std::string logged = ReadWholeFile(log);
    EXPECT_NE(logged.find(" announcement 127.0.0.1: HTTP status: 503"), std::string::npos) << logged;
    EXPECT_NE(logged.find(" rate page 127.0.0.1: connection lost: "), std::string::npos) << logged;
    // The window's output is what it always was: the failed rate reads 0.
    const auto rates = RecordsNamed(quiet.out, "rate");
    const auto eur = std::find_if(rates.begin(), rates.end(), [](const auto& rate) { return rate[1] == "EUR"; });
    ASSERT_NE(eur, rates.end());
    // EUR's failed page leaves its rate at 0 in the output.
    EXPECT_EQ((*eur)[2], "0");

    const CliResult verbose = RunCli(&store, {"--verbose", "rates"});
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    // --verbose changes only stderr, so stdout must match the quiet run's.
    EXPECT_EQ(verbose.out, quiet.out);
    const std::vector<std::string> lines = SplitText(verbose.err, "\n");
    ASSERT_EQ(lines.size(), 4u) << verbose.err;  // three lines and the end of the last
    EXPECT_NE(lines[0].find(" announcement 127.0.0.1: HTTP status: 503"), std::string::npos) << verbose.err;
    EXPECT_NE(lines[1].find(" rate page 127.0.0.1: connection lost: "), std::string::npos) << verbose.err;
    // The currency that keeps its rate is named once all pages are in.
    EXPECT_NE(lines[2].find(" rate page 127.0.0.1"), std::string::npos) << verbose.err;
    // The third line reports that EUR's rate was not updated.
    EXPECT_NE(lines[2].find(": other: rate of EUR not updated: "), std::string::npos) << verbose.err;
    // The same lines went to the log, after the first run's.
    EXPECT_TRUE(ReadWholeFile(log).ends_with(verbose.err));
}

TEST_F(CliEndToEndTest, BadArgumentsExitWithStatus2AndAUsageLine)
{
    // The cases are: no command, an unknown language, an unknown currency, a sort number out of
    // range, prices and address with no operand, and an unknown command.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--language", "简中", "list"},
        {"--rate", "XXX=1", "list"},
        {"list", "--sort", "9"},
        {"prices"},
        {"address"},
        {"unknown"},
    };
    for (const auto& args : cases) {
        // No store is given, since every refused run is expected to print nothing to stdout.
        const CliResult result = RunCli(nullptr, args);
        EXPECT_EQ(result.status, 2) << ::testing::PrintToString(args);
        EXPECT_EQ(result.out, "") << ::testing::PrintToString(args);
        EXPECT_NE(result.err.find("usage: pricorne-cli "), std::string::npos) << ::testing::PrintToString(args);
    }
}

TEST_F(CliEndToEndTest, VersionAndHelpAnswerWithoutARun)
{
    const CliResult version = RunCli(nullptr, {"--version"});
    EXPECT_EQ(version.status, 0);
    // --version prints only the name and kProgramVersion, on one line.
    EXPECT_EQ(version.out, std::string("pricorne-cli ") + kProgramVersion + "\n");
    EXPECT_EQ(version.err, "");
    const CliResult help = RunCli(nullptr, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: pricorne-cli ", 0), 0u) << help.out;
    EXPECT_EQ(help.err, "");
}

TEST_F(CliEndToEndTest, TheSettingsFileNamesTheServicesAndItsBadLinesGoToStandardError)
{
    DevStoreProcess store({"--offers", "40"});
    ASSERT_TRUE(store.IsRunning());
    std::ofstream(SettingsFile()) << "# the stand-in store\n[hosts]\nstore_api = " << store.HttpsHost()
                                  << "\nmaker = " << store.HttpsHost()
                                  << "\nrates\n[paths]\nca_file = " << store.CaFile() << "\n";
    // No PRICORNE_* host or CA variable: the file alone leads to the store.
    const CliResult result = RunCli(nullptr, {"list"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "pricorne-cli: " + SettingsFile().string() + ":5: expected KEY = VALUE or [SECTION]\n");
    // The run driven by the file must list as many rows as a run pointed at the store through the
    // environment.
    EXPECT_EQ(RecordsNamed(result.out, "row").size(), RecordsNamed(RunCli(&store, {"list"}).out, "row").size());
    EXPECT_FALSE(RecordsNamed(result.out, "row").empty());
}

// Every rate typed in, so a price query can start.
std::vector<std::string> AllRatesTyped()
{
    // The 18 currencies in the snapshot's table order, each typed as 1.
    std::vector<std::string> args;
    for (const char* code : {"TWD", "HKD", "KRW", "SGD", "JPY", "RUB", "THB", "USD", "EUR", "GBP", "AUD", "PLN", "SEK",
             "NOK", "BRL", "INR", "ZAR", "CAD"}) {
        args.push_back("--rate");
        args.push_back(std::string(code) + "=1");
    }
    return args;
}

int RatingRequestCount(const DevStoreProcess& store)
{
    // Counts the logged requests under the rating path. A single price query is expected to make
    // 18 of them.
    return static_cast<int>(store.ReadLog("/supercarp/rating/").size());
}

TEST_F(CliEndToEndTest, PricesQueriesExactlyTheListedRowsInTheChosenMode)
{
    DevStoreProcess store({"--offers", "40"});
    ASSERT_TRUE(store.IsRunning());
    const auto listed = RecordsNamed(RunCli(&store, {"list"}).out, "row");
    ASSERT_GE(listed.size(), 4u);
    // Rows 1 and 3 are picked, so neither is row 0, which a plain list already shows as selected.
    const std::vector<std::string> ids = {listed[1][2], listed[3][2]};

    std::vector<std::string> args = AllRatesTyped();
    for (const char* word : {"prices", "--select"})
        args.push_back(word);
    // --select takes the ids joined by commas.
    args.push_back(ids[0] + "," + ids[1]);
    args.push_back("--mode");
    args.push_back("sourceandrmb");
    const CliResult result = RunCli(&store, args);
    ASSERT_EQ(result.status, 0) << result.err;
    // 18 rating requests, as many as there are region columns.
    EXPECT_EQ(RatingRequestCount(store), 18);

    std::vector<std::string> selected;
    int pricedCells = 0;
    for (const auto& row : RecordsNamed(result.out, "row")) {
        if (row[1] != "1")
            continue;
        selected.push_back(row[2]);
        // Fields 8 to 25 hold the 18 region columns 6 to 23. In this mode, a priced cell shows the
        // amount followed by its yuan value in parentheses.
        for (int column = 6; column <= 23; ++column)
            pricedCells += row[column + 2].find(" (") != std::string::npos ? 1 : 0;
    }
    std::sort(selected.begin(), selected.end());
    std::vector<std::string> expected = ids;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(selected, expected);
    EXPECT_GT(pricedCells, 0) << "amounts are shown with their yuan value";
    EXPECT_TRUE(RecordsNamed(result.out, "failed").empty()) << result.out;
    // The first price record's text is the ranking, with entries joined by " < ".
    const std::string ranking = RecordsNamed(result.out, "price").at(0).at(1);
    EXPECT_NE(ranking.find(") <"), std::string::npos) << result.out;
    // Cheapest first by the whole amount, not by its integer part.
    double previous = 0;
    // Each entry's number is read from just after its "(". For instance, 9.9 followed by 9.1
    // shares the integer part 9 but must fail this check, though a sort by integer part alone
    // would allow it.
    for (const std::string& entry : SplitText(ranking, " < ")) {
        const double value = ReadDouble(entry.substr(entry.find('(') + 1));
        EXPECT_GE(value, previous) << ranking;
        previous = value;
    }
}

TEST_F(CliEndToEndTest, PricesNamesEveryFailedRegionWithWhyAndItsCellsSaySo)
{
    // The faults match the rating path with the country appended: HK answers 503 and JP drops the
    // connection.
    const std::string rating = "/supercarp/rating/offers/anonymous?country=";
    DevStoreProcess store({"--offers", "40", "--fault", rating + "HK=503", "--fault", rating + "JP=drop"});
    ASSERT_TRUE(store.IsRunning());
    const auto listed = RecordsNamed(RunCli(&store, {"list"}).out, "row");
    ASSERT_GE(listed.size(), 2u);

    std::vector<std::string> args = AllRatesTyped();
    for (const std::string& word : {std::string("prices"), std::string("--select"), listed[1][2]})
        args.push_back(word);
    const CliResult result = RunCli(&store, args);
    const std::vector<std::vector<std::string>> failed = RecordsNamed(result.out, "failed");
    // Failed regions are listed in table order, each with its reason: the HTTP status, or 连接中断 for
    // a dropped connection.
    const std::vector<std::vector<std::string>> expected = {{"failed", "HK", "HTTP 503"}, {"failed", "JP", "连接中断"}};
    EXPECT_EQ(failed, expected) << result.out;
    const std::string ranking = RecordsNamed(result.out, "price").at(0).at(1);
    // The ranking names both failures with their Chinese region names and the same reasons.
    EXPECT_NE(ranking.find("未能查询: 香港 (HTTP 503), 日本 (连接中断)"), std::string::npos) << ranking;
    for (const auto& row : RecordsNamed(result.out, "row")) {
        if (row[1] != "1")
            continue;
        // Region k in table order, counted from 1 with TW, sits in field 7+k: TW at 8, HK at 9 and
        // JP at 12.
        EXPECT_EQ(row.at(2 + 5 + 2), "查询失败");  // 香港, the second region's column
        EXPECT_EQ(row.at(2 + 5 + 5), "查询失败");  // 日本
        EXPECT_NE(row.at(2 + 5 + 1), "查询失败");  // 台湾 answered
    }
}

TEST_F(CliEndToEndTest, AddressFindsTheGameByItsStorePathAndQueriesIt)
{
    DevStoreProcess store({"--offers", "40"});
    ASSERT_TRUE(store.IsRunning());
    const auto listed = RecordsNamed(RunCli(&store, {"list"}).out, "row");
    ASSERT_GE(listed.size(), 3u);
    const std::string id = listed[2][2];
    // The address joins the store's HTTPS host, a fixed path prefix and the row's store path from
    // field 6.
    const std::string address = "https://" + store.HttpsHost() + "/usa/zh-tw/store" + listed[2][6];

    std::vector<std::string> args = AllRatesTyped();
    args.push_back("address");
    args.push_back(address);
    const CliResult result = RunCli(&store, args);
    ASSERT_EQ(result.status, 0) << result.err;
    // The one query of the found game makes the 18 rating requests.
    EXPECT_EQ(RatingRequestCount(store), 18);
    const auto rows = RecordsNamed(result.out, "row");
    const auto match = std::find_if(rows.begin(), rows.end(), [&id](const auto& row) { return row[2] == id; });
    ASSERT_NE(match, rows.end());
    EXPECT_EQ((*match)[1], "1");
}

TEST_F(CliEndToEndTest, RatesFetchesEveryRateAndSavesThem)
{
    DevStoreProcess store({"--offers", "10"});
    ASSERT_TRUE(store.IsRunning());
    const CliResult result = RunCli(&store, {"rates"});
    ASSERT_EQ(result.status, 0) << result.err;
    const auto rates = RecordsNamed(result.out, "rate");
    ASSERT_EQ(rates.size(), 18u);
    // Every fetched rate must parse as a positive float.
    for (const auto& rate : rates)
        EXPECT_GT(ReadFloat32(rate[2]), 0.0f) << rate[1] << " " << rate[2];
    const std::string saved = ReadWholeFile(folder_ / "data" / "PRX.ini");
    // Each shown rate must be saved as CODE=value with a CRLF, next to a Time= line.
    for (const auto& rate : rates)
        EXPECT_NE(saved.find(rate[1] + "=" + rate[2] + "\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Time="), std::string::npos);
}

// Arguments of a price query of `ids` with every rate typed as 1.
std::vector<std::string> PricesOf(const std::string& ids)
{
    std::vector<std::string> args = AllRatesTyped();
    for (const char* word : {"prices", "--select"})
        args.push_back(word);
    args.push_back(ids);
    return args;
}

// A run starts by removing what runs killed while writing left behind in
// the data folder and the feed cache.
TEST_F(CliEndToEndTest, TemporaryFilesOfKilledRunsGoAtTheStart)
{
    DevStoreProcess store({"--offers", "10"});
    ASSERT_TRUE(store.IsRunning());
    // A child that exits at once and is reaped leaves a PID of a finished process. Files named
    // after it therefore look like those left by a run that no longer exists.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::filesystem::path cache = folder_ / "data" / "feed-cache";
    std::filesystem::create_directories(cache);
    // The dead PID is put into the name of a rates temp file in the data folder and of a feed temp
    // file in the cache.
    const std::filesystem::path stale[] = {folder_ / "data" / ("PRX.ini.tmp" + std::to_string(child) + ".0"),
        cache / ("feed.tmp" + std::to_string(child) + ".1")};
    for (const std::filesystem::path& file : stale)
        ASSERT_TRUE(ReplaceFileBytes(file.string(), "half written"));
    // One list run must remove both files.
    ASSERT_EQ(RunCli(&store, {"list"}).status, 0);
    for (const std::filesystem::path& file : stale)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

// A command that did not do its job exits with 5, after the same records
// as ever: the snapshot is printed.
TEST_F(CliEndToEndTest, ACommandThatDidNotDoItsJobExitsFiveAfterItsSnapshot)
{
    // failing answers 503 to every rating request and every rate page, while honest has no faults.
    // Both serve 10 offers, so the row count listed from honest is expected from either store.
    DevStoreProcess failing({"--offers", "10", "--fault", "/supercarp/rating=503", "--fault", "/hl.asp=503"});
    DevStoreProcess honest({"--offers", "10"});
    ASSERT_TRUE(failing.IsRunning());
    ASSERT_TRUE(honest.IsRunning());
    const auto listed = RecordsNamed(RunCli(&honest, {"list"}).out, "row");
    ASSERT_FALSE(listed.empty());
    const std::string id = listed[0][2];
    std::vector<std::string> badExport = PricesOf(id);
    // badExport writes into a folder that does not exist, so its export fails. goodExport writes
    // into the test folder itself.
    badExport.insert(badExport.end(), {"--export", (folder_ / "no-such-folder" / "prices.csv").string()});
    std::vector<std::string> goodExport = PricesOf(id);
    goodExport.insert(goodExport.end(), {"--export", (folder_ / "prices.csv").string()});
    struct Case {
        const char* what;
        DevStoreProcess& store;
        std::vector<std::string> args;
        int status;
    };
    // Every case must print the full snapshot, with the listed rows and one caption, whatever its
    // status. Only the last case does its whole job and exits 0.
    const Case cases[] = {
        {"no region answers", failing, PricesOf(id), 5},
        {"no rate page answers", failing, {"rates"}, 5},
        {"the selection starts no query", honest, PricesOf("no.such.offer"), 5},
        {"the export fails", honest, badExport, 5},
        {"the query and the export do their job", honest, goodExport, 0},
    };
    for (const Case& c : cases) {
        const CliResult result = RunCli(&c.store, c.args);
        EXPECT_EQ(result.status, c.status) << c.what << "\n" << result.err;
        EXPECT_EQ(RecordsNamed(result.out, "row").size(), listed.size()) << c.what;
        EXPECT_EQ(RecordsNamed(result.out, "caption").size(), 1u) << c.what;
    }
}

TEST_F(CliEndToEndTest, QueriesAreRecordedAndHistoryPrintsEntriesLowsAndTheCheapest)
{
    DevStoreProcess store({"--offers", "40"});
    ASSERT_TRUE(store.IsRunning());
    const auto listed = RecordsNamed(RunCli(&store, {"list"}).out, "row");
    ASSERT_GE(listed.size(), 6u);
    std::string ids;
    // The first six listed ids, joined by commas with none at the end.
    for (int row = 0; row < 6; ++row)
        ids += (row ? "," : "") + listed[row][2];

    ASSERT_EQ(RunCli(&store, PricesOf(ids)).status, 0);
    // After the first query, the store's price level changes to 50, and the checks below expect
    // the non-free offers to become cheaper.
    ASSERT_TRUE(store.SetPriceLevel(50));
    ASSERT_EQ(RunCli(&store, PricesOf(ids)).status, 0);
    ASSERT_EQ(RunCli(&store, PricesOf(ids)).status, 0);

    int changedRegions = 0;
    for (int row = 0; row < 6; ++row) {
        const std::string id = listed[row][2];
        SCOPED_TRACE(id);
        // history runs with no store. Its records come only from the three queries above.
        const CliResult result = RunCli(nullptr, {"history", id});
        ASSERT_EQ(result.status, 0) << result.err;
        const auto quotes = RecordsNamed(result.out, "quote");
        const auto lows = RecordsNamed(result.out, "low");
        const auto recentLows = RecordsNamed(result.out, "low90");
        std::map<std::string, std::vector<std::vector<std::string>>> byRegion;
        for (const auto& quote : quotes) {
            // A quote has 7 fields: the record name, the id, the region, field 3, the amount in
            // field 4, and the first and last seen times.
            ASSERT_EQ(quote.size(), 7u);
            EXPECT_EQ(quote[1], id);
            // Times are ISO 8601 in UTC, 20 characters down to the seconds and ending in Z, so
            // comparing them as strings orders them in time.
            EXPECT_EQ(quote[5].size(), 20u) << "ISO 8601 UTC with seconds: " << quote[5];
            EXPECT_EQ(quote[5].back(), 'Z');
            EXPECT_LE(quote[5], quote[6]);
            byRegion[quote[2]].push_back(quote);
        }
        EXPECT_EQ(lows.size(), byRegion.size());
        EXPECT_EQ(recentLows.size(), byRegion.size());
        for (const auto& [region, entries] : byRegion) {
            const float first = ReadFloat32(entries.front()[4]);
            // A price of 0 did not change with the level, so its region keeps a single entry.
            if (first == 0) {
                EXPECT_EQ(entries.size(), 1u) << "a free offer stays free";
                continue;
            }
            // The first query opened an entry; the cheaper answer a second,
            // which the third query extended.
            ASSERT_EQ(entries.size(), 2u) << region;
            ++changedRegions;
            // Entry 0 was seen only by the first query. Entry 1 was seen by the second and third,
            // so its last time comes after its first.
            EXPECT_EQ(entries[0][5], entries[0][6]) << "seen once";
            EXPECT_LT(entries[1][5], entries[1][6]) << "seen twice, in two runs";
            EXPECT_LT(ReadFloat32(entries[1][4]), first);
            const auto low =
                std::find_if(lows.begin(), lows.end(), [&region = region](const auto& l) { return l[2] == region; });
            ASSERT_NE(low, lows.end());
            // A region's low must equal fields 3 to 5 of its cheaper, second entry.
            EXPECT_EQ(*low, (std::vector<std::string>{"low", id, region, entries[1][3], entries[1][4], entries[1][5]}));
        }
        const auto cheapest = RecordsNamed(result.out, "cheapest");
        if (!quotes.empty()) {
            ASSERT_EQ(cheapest.size(), 1u) << result.out;
            EXPECT_EQ(cheapest[0][1], id);
            EXPECT_TRUE(byRegion.count(cheapest[0][2])) << cheapest[0][2];
            // rfind from size-2 skips the final newline and finds the one before the last line.
            // For "a\ncheapest\tx\n" it returns 1, and the 9 characters from 2 are "cheapest\t".
            EXPECT_EQ(result.out.substr(result.out.rfind('\n', result.out.size() - 2) + 1, 9), "cheapest\t")
                << "cheapest comes last";
        }
    }
    EXPECT_GT(changedRegions, 0);

    // An id with no history is not an error: status 0 and no records.
    const CliResult unknown = RunCli(nullptr, {"history", "no.such.offer"});
    EXPECT_EQ(unknown.status, 0);
    EXPECT_EQ(unknown.out, "");
}

TEST_F(CliEndToEndTest, AForeignFileAtTheStorePathIsKeptAndTheRunSaysSoOnce)
{
    DevStoreProcess store({"--offers", "20"});
    ASSERT_TRUE(store.IsRunning());
    const std::filesystem::path file = folder_ / "data" / "prices.sqlite";
    // prices.sqlite is filled with plain text that is not a database.
    const std::string foreign = "not a database, but somebody's notes\n";
    ASSERT_TRUE(ReplaceFileBytes(file.string(), foreign));

    const auto listed = RecordsNamed(RunCli(&store, {"list"}).out, "row");
    ASSERT_GE(listed.size(), 2u);
    const CliResult result = RunCli(&store, PricesOf(listed[0][2] + "," + listed[1][2]));
    ASSERT_EQ(result.status, 0) << result.err;
    int notices = 0;
    for (const auto& message : RecordsNamed(result.out, "message"))
        notices += message[2].find("价格历史不可用") != std::string::npos ? 1 : 0;
    EXPECT_EQ(notices, 1) << result.out;
    EXPECT_FALSE(RecordsNamed(result.out, "row").empty()) << "the run goes on";
    EXPECT_EQ(ReadWholeFile(file), foreign);

    const CliResult history = RunCli(nullptr, {"history", listed[0][2]});
    // history exits 1 with "not a price store" on stderr and still leaves the file as it was.
    EXPECT_EQ(history.status, 1);
    EXPECT_EQ(history.out, "");
    EXPECT_NE(history.err.find("not a price store"), std::string::npos) << history.err;
    EXPECT_EQ(ReadWholeFile(file), foreign);
}

}  // namespace
}  // namespace pricorne
