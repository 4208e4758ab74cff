// pricorne-cli's watch commands run as child processes against the stand-in
// store, on a session bus of the test's own with a stand-in notification
// service.

#include "history/PriceStore.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"
#include "watch/TargetPrice.h"
#include "watch/Watchlist.h"

#include "CliProcess.h"
#include "DevStoreProcess.h"
#include "StubNotificationService.h"
#include "TestFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace pricorne {
namespace {

using testkit::CliResult;
using testkit::DevStoreProcess;
using testkit::Records;
using testkit::RecordsNamed;
using Record = std::vector<std::string>;

// Rates for all 18 regions, in region order, as the rate file holds them.
constexpr const char* kRateFile =
    "[EX]\r\nTWD=4.45\r\nHKD=1.1\r\nKRW=165\r\nSGD=0.19\r\nJPY=16.3\r\nRUB=9.1\r\nTHB=4.9\r\nUSD=0.14\r\n"
    "EUR=0.13\r\nGBP=0.11\r\nAUD=0.21\r\nPLN=0.56\r\nSEK=1.45\r\nNOK=1.5\r\nBRL=0.7\r\nINR=11.6\r\nZAR=2.5\r\n"
    "CAD=0.19\r\nTime=2026/12/1\r\n";

// Short region names indexed by region number, in the same order as the rates in kRateFile;
// QueryInWindow takes entry r for the price cell at field 8 + r, so region 3's cell is read from
// field 11.
const char* const kShortNames[] = {"台湾", "香港", "韩国", "新加坡", "日本", "俄罗斯", "泰国", "美元区", "欧元区",
    "英国", "澳洲", "波兰", "瑞典", "挪威", "巴西", "印度", "南非", "加拿大"};

// A game as the window shows it after a query in yuan only.
struct ShownGame {
    std::string id;
    std::string name;  // UTF-8
    std::string region;  // short name of the cheapest region, UTF-8
    // Kept as text so a test can compare it with watch output and feed it back as a target;
    // ReadDouble turns it into a number wherever figures are compared.
    std::string yuan;  // its cell
};

class WatchEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(store_.IsRunning());
        cli_.PointAt(&store_);
    }

    // Binary mode keeps the CRLF line ends of kRateFile as they are; without this file a plain
    // watch exits with status 2, as the hit test shows.
    void WriteRates() const { std::ofstream(cli_.DataFolder() / "PRX.ini", std::ios::binary) << kRateFile; }

    // Every listed offer's id, in list order.
    std::vector<std::string> ListedIds() const
    {
        // Each "row" record of the list command carries the offer id in its third field.
        const CliResult listed = cli_.Run({"list"});
        EXPECT_EQ(listed.status, 0) << listed.err;
        std::vector<std::string> ids;
        for (const Record& row : RecordsNamed(listed.out, "row"))
            ids.push_back(row.at(2));
        return ids;
    }

    // Queries `ids` in the window, yuan only, and gives each priced game with
    // the cheapest of its cells that the ranking takes (of equal ones the
    // first).
    std::vector<ShownGame> QueryInWindow(const std::vector<std::string>& ids) const
    {
        // The comma goes before every id but the first, so {a, b, c} becomes "a,b,c".
        std::string list;
        for (const std::string& id : ids)
            list += (list.empty() ? "" : ",") + id;
        // In rmbonly mode the cells hold yuan figures, which are then compared as numbers.
        const CliResult queried = cli_.Run({"prices", "--select", list, "--mode", "rmbonly"});
        EXPECT_EQ(queried.status, 0) << queried.err;
        std::vector<ShownGame> games;
        for (const Record& row : RecordsNamed(queried.out, "row")) {
            // Only rows whose second field is "1" count as priced; the others yield no game.
            if (row.at(1) != "1")
                continue;
            std::optional<ShownGame> cheapest;
            // Walks the 18 region cells and keeps the lowest figure; the strict less-than keeps
            // the first of equal cells, so 12.5 in regions 2 and 5 gives region 2.
            for (int region = 0; region < 18; ++region) {
                const std::string& cell = row.at(8 + static_cast<std::size_t>(region));
                // Empty cells, a zero and the two text markers hold no price to compare, so they
                // are skipped.
                if (cell.empty() || cell == "0" || cell == "无汇率" || cell == "无价格")
                    continue;
                if (!cheapest || ReadDouble(cell) < ReadDouble(cheapest->yuan))
                    cheapest = ShownGame{row.at(2), row.at(5), kShortNames[region], cell};
            }
            // A row whose cells were all skipped gives no game, so the result can be shorter than
            // the list of rows.
            if (cheapest)
                games.push_back(*cheapest);
        }
        return games;
    }

    // The watchlist as the price store holds it.
    std::vector<WatchedGame> StoredWatchlist() const
    {
        PriceStore store;
        std::string error;
        std::vector<WatchedGame> games;
        // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
        // returning void; on failure the list comes back empty.
        EXPECT_TRUE(store.Open(cli_.DataFolder().string(), PriceStore::Access::ReadOnly, error)) << error;
        EXPECT_TRUE(Watchlist(store).List(games, error)) << error;
        return games;
    }

    // Adds the games straight through Watchlist, not through the CLI, all with the same target; a
    // failed Open or Add ends this helper, not the calling test.
    void Watch(const std::vector<std::string>& ids, const std::string& target) const
    {
        PriceStore store;
        std::string error;
        ASSERT_TRUE(store.Open(cli_.DataFolder().string(), PriceStore::Access::ReadWrite, error)) << error;
        Watchlist watchlist(store);
        for (const std::string& id : ids)
            ASSERT_TRUE(watchlist.Add(id, ReadDouble(target), "", "", error)) << error;
    }

    // Counted per query: each query asks every region once, so one query leaves 18 entries here.
    std::vector<testkit::LoggedRequest> RatingRequests() const { return store_.ReadLog("/supercarp/rating/"); }

    // Members are built in declaration order, and cli_ takes the folder's path, so folder_ must
    // stay declared before cli_.
    testkit::TestFolder folder_{"pricorne-watch-e2e"};
    DevStoreProcess store_{{"--offers", "60"}};
    testkit::CliProcess cli_{folder_.Path()};
};

// Covers the list commands alone: an empty list prints nothing, each add echoes its id with an
// empty third field and the target in shortest form ("12.50" shows as "12.5"), a second remove of
// the same id exits with 1 and names it on stderr, and a target that is not a number exits with 2.
TEST_F(WatchEndToEndTest, AddRemoveAndListTheWatchedGames)
{
    CliResult result = cli_.Run({"watch", "list"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");

    struct Added {
        std::string id;
        std::string target;
        std::string shown;
    };
    // Ids with spaces, ampersands, commas, quotes and non-ASCII text must come back in the records
    // exactly as given.
    const Added added[] = {{"Never.Seen.1", "30", "30"}, {"a b&c=1,2'", "12.50", "12.5"}, {"游戏", "0.05", "0.05"}};
    for (const Added& game : added) {
        result = cli_.Run({"watch", "add", game.id, game.target});
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(Records(result.out), (std::vector<Record>{{"watched", game.id, "", game.shown}}));
    }
    result = cli_.Run({"watch", "list"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Records(result.out), (std::vector<Record>{{"watched", "Never.Seen.1", "", "30"},
                                       {"watched", "a b&c=1,2'", "", "12.5"}, {"watched", "游戏", "", "0.05"}}));

    EXPECT_EQ(cli_.Run({"watch", "remove", "a b&c=1,2'"}).status, 0);
    result = cli_.Run({"watch", "remove", "a b&c=1,2'"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("a b&c=1,2'"), std::string::npos) << result.err;
    EXPECT_EQ(cli_.Run({"watch", "add", "X", "abc"}).status, 2);
    EXPECT_EQ(RecordsNamed(cli_.Run({"watch", "list"}).out, "watched").size(), 2u);
    EXPECT_TRUE(RatingRequests().empty()) << "changing the list asks the store nothing";
}

// Status 2 marks a run with no rates, 3 a run with a new hit and 0 a quiet run; the loop below
// traces one game at its target through five runs.
TEST_F(WatchEndToEndTest, AHitIsReportedOncePerDropWithItsExitStatus)
{
    Watch({"Never.Seen.1"}, "30");
    CliResult result = cli_.Run({"watch"});
    EXPECT_EQ(result.status, 2) << "no rate known";
    EXPECT_NE(result.err.find("--fetch-rates"), std::string::npos) << result.err;
    EXPECT_TRUE(RatingRequests().empty());

    WriteRates();
    const std::vector<std::string> ids = ListedIds();
    ASSERT_GE(ids.size(), 10u);
    // At least two priced games are needed among the first ten ids: the first is watched at its
    // own shown price, the second at 0, which no price reaches.
    const std::vector<ShownGame> shown = QueryInWindow({ids.begin(), ids.begin() + 10});
    ASSERT_GE(shown.size(), 2u);
    const ShownGame& game = shown[0];
    const ShownGame& other = shown[1];
    Watch({game.id}, game.yuan);  // at the target: a hit
    Watch({other.id}, "0");  // never reached

    struct Run {
        std::string target;  // set before the run; empty to keep it
        int status;
        std::string record;
    };
    const Run runs[] = {
        {"", 3, "hit"},  // reached
        {"", 0, "checked"},  // still there: quiet
        {YuanFigureText(ReadDouble(game.yuan) - 0.01), 0, "checked"},  // above a lower target
        {game.yuan, 3, "hit"},  // a new target: reached again
        {"", 0, "checked"},
    };
    for (const Run& run : runs) {
        if (!run.target.empty()) {
            ASSERT_EQ(cli_.Run({"watch", "add", game.id, run.target}).status, 0);
        }
        result = cli_.Run({"watch"});
        ASSERT_EQ(result.status, run.status) << result.err << result.out;
        const std::vector<Record> records = Records(result.out);
        ASSERT_EQ(records.size(), 3u) << result.out;
        // The hit record reports the target in effect: the one this run set, else the shown price
        // given to Watch.
        const std::string target = run.target.empty() ? game.yuan : run.target;
        for (const Record& record : records) {
            // Every run yields three records; the unknown offer always comes back with empty price
            // fields, the two games with their region and yuan.
            Record expected{"checked", "Never.Seen.1", "", ""};  // no price for an unknown offer
            if (record.at(1) == game.id && run.record == "hit")
                expected = {"hit", game.id, game.name, game.region, game.yuan, YuanFigureText(ReadDouble(target))};
            else if (record.at(1) == game.id)
                expected = {"checked", game.id, game.region, game.yuan};
            else if (record.at(1) == other.id)
                expected = {"checked", other.id, other.region, other.yuan};
            EXPECT_EQ(record, expected);
        }
    }
    const std::vector<testkit::LoggedRequest> requests = RatingRequests();
    // Each query asks all 18 regions, so the count stays a multiple of 18 however many queries the
    // runs made.
    EXPECT_EQ(requests.size() % 18, 0u);
    EXPECT_EQ(cli_.Run({"watch", "remove", game.id}).status, 0);
}

// At 100 percent the store charges the price the window showed, which is the target; a hit comes
// again only after the price rose above the target and came back, or fell below the last reported
// figure, so 60 after 50 is quiet though still under the target.
TEST_F(WatchEndToEndTest, APriceThatWentAboveTheTargetAndCameBackOrFellFurtherIsANewHit)
{
    WriteRates();
    const std::vector<ShownGame> shown = QueryInWindow({ListedIds().at(0), ListedIds().at(1), ListedIds().at(2)});
    ASSERT_FALSE(shown.empty());
    const ShownGame& game = shown[0];
    Watch({game.id}, game.yuan);
    struct Step {
        int percent;  // the store's price level of the game
        int status;
        const char* record;
    };
    const Step steps[] = {
        {100, 3, "hit"},  // at the target
        {100, 0, "checked"},  // still there
        {200, 0, "checked"},  // above the target
        {100, 3, "hit"},  // and back
        {50, 3, "hit"},  // lower than reported
        {60, 0, "checked"},  // up again, still under the target
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(store_.SetPriceLevel(step.percent, game.id));
        const CliResult result = cli_.Run({"watch"});
        ASSERT_EQ(result.status, step.status) << step.percent << "% " << result.err;
        const std::vector<Record> records = Records(result.out);
        ASSERT_EQ(records.size(), 1u) << result.out;
        EXPECT_EQ(records[0].at(0), step.record) << step.percent << "%";
        // A hit record holds the yuan figure in field 4, after the name; a checked record holds it
        // in field 3.
        const double yuan = ReadDouble(records[0].at(records[0][0] == "hit" ? 4 : 3));
        // Only at 100 percent must the figure equal the shown price; at every other level it must
        // differ, which proves the level reached the check.
        if (step.percent == 100) {
            EXPECT_EQ(YuanFigureText(yuan), game.yuan);
        } else {
            EXPECT_NE(YuanFigureText(yuan), game.yuan) << step.percent << "%";
        }
    }
}

// A check the store does not answer says so on stderr and in the log, exits
// with 4 and keeps each game's last check: nothing is written over it.
TEST_F(WatchEndToEndTest, AnUnansweredCheckSaysSoAndKeepsTheLastCheck)
{
    WriteRates();
    const std::vector<std::string> ids = ListedIds();
    ASSERT_GE(ids.size(), 1u);
    Watch({ids[0]}, "0");
    ASSERT_EQ(cli_.Run({"watch"}).status, 0);
    const std::vector<WatchedGame> before = StoredWatchlist();
    ASSERT_EQ(before.size(), 1u);
    ASSERT_TRUE(before[0].cheapest);

    // A second store whose rating path answers 503; cli_ is pointed back at store_ right after the
    // run so that later helpers use the working store.
    DevStoreProcess failing({"--offers", "60", "--fault", "/supercarp/rating=503"});
    ASSERT_TRUE(failing.IsRunning());
    cli_.PointAt(&failing);
    const CliResult result = cli_.Run({"watch"});
    cli_.PointAt(&store_);
    EXPECT_EQ(result.status, 4) << result.err;
    EXPECT_TRUE(RecordsNamed(result.out, "checked").empty()) << result.out;
    EXPECT_NE(result.err.find("商店未回答此游戏的价格查询,保留上次检查结果: " + ids[0]), std::string::npos)
        << result.err;
    // The log in the data folder must name the unanswered offer along with the note that its last
    // check is kept.
    std::ifstream logFile(cli_.DataFolder() / "pricorne.log");
    const std::string logged((std::istreambuf_iterator<char>(logFile)), std::istreambuf_iterator<char>());
    EXPECT_NE(
        logged.find("watch 127.0.0.1: other: no region answered the query of " + ids[0] + "; its last check is kept"),
        std::string::npos)
        << logged;
    const std::vector<WatchedGame> after = StoredWatchlist();
    ASSERT_EQ(after.size(), 1u);
    // The same check time and cheapest yuan as before the failed run: it wrote nothing over the
    // stored result.
    EXPECT_EQ(after[0].checkedAt, before[0].checkedAt);
    ASSERT_TRUE(after[0].cheapest);
    EXPECT_EQ(after[0].cheapest->yuan, before[0].cheapest->yuan);
}

TEST_F(WatchEndToEndTest, FetchesTheRatesFirstWhenAsked)
{
    Watch({"Never.Seen.1"}, "30");
    const CliResult result = cli_.Run({"watch", "--fetch-rates"});
    EXPECT_EQ(result.status, 0) << result.err;
    // With no rate file, --fetch-rates asks one rate request per region before the single rating
    // query of 18 requests.
    EXPECT_EQ(store_.ReadLog("/hl.asp").size(), 18u);
    EXPECT_EQ(RatingRequests().size(), 18u);
    EXPECT_TRUE(std::filesystem::exists(cli_.DataFolder() / "PRX.ini")) << "fetched rates are saved";
}

// 301 watched ids exceed the 300 ids one query may name, so the watch must split them into two
// queries, each asking all 18 regions.
TEST_F(WatchEndToEndTest, AsksAtMost300OffersAtOnceWithEveryIdEncoded)
{
    WriteRates();
    std::vector<std::string> ids;
    for (int i = 0; i < 300; ++i)
        ids.push_back("Origin.OFR.50." + std::to_string(1000 + i));
    // Unencoded, this id would add a country parameter or split into two ids; the loop checks that
    // it only ever appears percent-encoded.
    ids.push_back("A&country=XX,B");
    Watch(ids, "1");
    const CliResult result = cli_.Run({"watch"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(RecordsNamed(result.out, "checked").size(), 301u);

    const std::vector<testkit::LoggedRequest> requests = RatingRequests();
    ASSERT_EQ(requests.size(), 36u) << "two queries of 18 regions";
    std::size_t named = 0;
    std::size_t encoded = 0;
    for (const testkit::LoggedRequest& request : requests) {
        // The encoded id followed by a comma stands first in its list; one query names it once per
        // region, 18 times in all.
        encoded += request.target.find("&offerIds=A%26country%3DXX%2CB,") != std::string::npos;
        // Skips the 10 characters of "&offerIds=" to take the list; its comma-split count is the
        // number of ids that request names.
        const std::string list = request.target.substr(request.target.find("&offerIds=") + 10);
        const std::size_t count = SplitText(list, ",").size();
        EXPECT_LE(count, 300u);
        named += count;
        EXPECT_EQ(request.target.find("country=XX"), std::string::npos) << request.target;
    }
    // Every id is asked once per region: 301 ids times 18 regions is 5418.
    EXPECT_EQ(named, 301u * 18);
    EXPECT_EQ(encoded, 18u) << "the id is one id of the list, encoded, first in offer id order";
}

TEST_F(WatchEndToEndTest, NotifiesEachHitAndItsActionOpensTheStorePage)
{
    testkit::StubNotificationService::Behaviour clicks;
    clicks.answerWithAction = "default";
    testkit::StubNotificationService service(clicks);
    ASSERT_TRUE(service.IsRunning()) << service.Failure();
    // The desktop's URL opener, as the program finds it on PATH.
    const std::filesystem::path bin = folder_.Path() / "bin";
    const std::filesystem::path opened = folder_.Path() / "opened";
    std::filesystem::create_directories(bin);
    // The script writes a .part file and then renames it, so the wait below never reads a
    // half-written address.
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > '" << opened.string() << ".part'\nmv '"
                                    << opened.string() << ".part' '" << opened.string() << "'\n";
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    // Put first so this script is found before any installed opener; SetVariable applies to every
    // later run.
    cli_.SetVariable("PATH", bin.string() + ":" + std::getenv("PATH"));

    WriteRates();
    const std::vector<ShownGame> shown = QueryInWindow({ListedIds().at(0), ListedIds().at(1), ListedIds().at(2)});
    ASSERT_FALSE(shown.empty());
    // A target of 100000 is above any shown price, so the run hits and exits with 3.
    Watch({shown[0].id}, "100000");
    const CliResult result = cli_.Run({"watch", "--notify"});
    ASSERT_EQ(result.status, 3) << result.err;
    EXPECT_EQ(result.err, "");

    const auto received = service.Received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].applicationName, "Pricorne");
    // The summary names the game, or its id when the window showed no name.
    EXPECT_NE(received[0].summary.find(shown[0].name.empty() ? shown[0].id : shown[0].name), std::string::npos)
        << received[0].summary;
    EXPECT_NE(received[0].body.find(shown[0].region + " " + shown[0].yuan), std::string::npos) << received[0].body;
    EXPECT_EQ(received[0].actions, (std::vector<std::string>{"default", "在网页中查看"}));
    // The opener is not waited for.
    for (int i = 0; i < 600 && !std::filesystem::exists(opened); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The loop above waits up to 600 × 100 ms, a minute, for the opener's file, since the CLI
    // returns without waiting for the opener.
    std::ifstream file(opened);
    std::string address((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(address, "https://" + store_.HttpsHost() + "/usa/zh-tw/store");
}

// Kills a watch of every listed id after 0 to 1500 ms, from before it has asked anything to well
// into its queries.
TEST_F(WatchEndToEndTest, AWatchKilledAtAnyMomentLeavesTheStoreConsistent)
{
    WriteRates();
    const std::vector<std::string> ids = ListedIds();
    Watch(ids, "1");
    for (const int killAfterMs : {0, 20, 80, 200, 600, 1500}) {
        const pid_t pid = cli_.Start({"watch"});
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
        ::kill(pid, SIGKILL);
        // Reaps the killed child; its result is of no use here.
        cli_.Finish(pid);

        PriceStore store;
        std::string error;
        ASSERT_TRUE(store.Open(cli_.DataFolder().string(), PriceStore::Access::ReadOnly, error)) << error;
        // SQLite's integrity_check answers a single row "ok" for an undamaged database.
        SqliteStatement check = store.Database().Prepare("PRAGMA integrity_check");
        ASSERT_TRUE(check.Step());
        EXPECT_EQ(check.Text(0), "ok") << "killed after " << killAfterMs << " ms";
        std::vector<WatchedGame> games;
        ASSERT_TRUE(Watchlist(store).List(games, error)) << error;
        // A kill neither loses nor duplicates a watched game.
        ASSERT_EQ(games.size(), ids.size());
        // One query's results are stored together or not at all.
        std::set<std::int64_t> checks;
        for (const WatchedGame& game : games)
            checks.insert(game.checkedAt);
        // All games share one check time: either every game still has the time from before the
        // kill or every game has the new one.
        EXPECT_EQ(checks.size(), 1u) << "killed after " << killAfterMs << " ms";
    }
    const CliResult finished = cli_.Run({"watch"});
    EXPECT_EQ(finished.status, 0) << finished.err;
    // A run left to finish gives every game a check time above zero.
    for (const WatchedGame& game : StoredWatchlist())
        EXPECT_GT(game.checkedAt, 0) << game.offerId;
}

// A store answering with 150 ms of latency keeps the watch running while the window's query and
// five adds write to the same data folder from other processes.
TEST_F(WatchEndToEndTest, AWatchAndAnotherWriterLoseNeitherSidesWrites)
{
    DevStoreProcess slowStore({"--offers", "60", "--latency-ms", "150"});
    ASSERT_TRUE(slowStore.IsRunning());
    WriteRates();
    const std::vector<std::string> ids = ListedIds();
    Watch(ids, "1");
    cli_.PointAt(&slowStore);
    // Start returns at once, and the child already has its environment, so pointing back at store_
    // affects only the runs that follow.
    const pid_t watch = cli_.Start({"watch"});
    // Meanwhile the window's queries record prices and the list changes.
    cli_.PointAt(&store_);
    const std::vector<ShownGame> shown = QueryInWindow({ids.at(0), ids.at(1)});
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(cli_.Run({"watch", "add", "Added.Meanwhile." + std::to_string(i), "5"}).status, 0);
    const CliResult watched = cli_.Finish(watch);
    // A finished check: 3 when a game of the list is free (a zero is at or
    // below every target), else 0.
    EXPECT_TRUE(watched.status == 0 || watched.status == 3) << watched.status << watched.err;

    const std::vector<WatchedGame> games = StoredWatchlist();
    // The five games added while the watch ran must survive its write-back.
    EXPECT_EQ(games.size(), ids.size() + 5);
    for (const WatchedGame& game : games) {
        // The games added meanwhile may have come after the watch read its list, so only the games
        // watched beforehand must have been checked.
        if (game.offerId.rfind("Added.Meanwhile.", 0) != 0) {
            EXPECT_GT(game.checkedAt, 0) << game.offerId;
        }
    }
    // Both queries are in the price store: the window's and the watch's.
    PriceStore store;
    std::string error;
    ASSERT_TRUE(store.Open(cli_.DataFolder().string(), PriceStore::Access::ReadOnly, error)) << error;
    std::int64_t queries = 0;
    ASSERT_TRUE(store.Database().QueryInt("SELECT count(*) FROM price_query", queries));
    // Exactly two price queries are recorded, the window's and the watch's, so neither overwrote
    // the other.
    EXPECT_EQ(queries, 2);
    EXPECT_FALSE(shown.empty());
}

}  // namespace
}  // namespace pricorne
