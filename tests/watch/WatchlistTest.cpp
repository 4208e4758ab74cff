/*
 * Tests Watchlist against a real PriceStore opened read-write in a temporary folder before each
 * test. The cases cover adding, changing, removing and listing watched games, and the hit rule of
 * RecordChecks across connections that are reopened for each check. They also cover how check
 * results merge with changes another writer made in the meantime, and how names are taken from
 * recorded price queries. List and Check wrap the watchlist calls and expect each one to succeed.
 */
#include "watch/Watchlist.h"

#include "history/PriceStore.h"
#include "support/TextEncoding.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pricorne {
namespace {

// Members are built in declaration order, so folder_ and store_ exist before watchlist_ is given
// store_; SetUp then opens the store in that folder.
class WatchlistTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(store_.Open(folder_.Path().string(), PriceStore::Access::ReadWrite, error)) << error;
    }

    // Returns the listed games and fails the test, without stopping it, if listing reports an
    // error.
    std::vector<WatchedGame> List()
    {
        std::vector<WatchedGame> games;
        std::string error;
        EXPECT_TRUE(watchlist_.List(games, error)) << error;
        return games;
    }

    // Records one batch of checks stamped with time `at` and returns one outcome per game that is
    // still watched.
    std::vector<CheckOutcome> Check(const std::vector<GameCheck>& checks, std::int64_t at)
    {
        std::vector<CheckOutcome> outcomes;
        std::string error;
        EXPECT_TRUE(watchlist_.RecordChecks(checks, at, outcomes, error)) << error;
        return outcomes;
    }

    testkit::TestFolder folder_{"pricorne-watchlist"};
    PriceStore store_;
    Watchlist watchlist_{store_};
};

TEST_F(WatchlistTest, AddChangeRemoveAndList)
{
    std::string error;
    // An id shaped like a statement fragment must go in and come back byte for byte.
    const std::string hostile = "x'); DROP TABLE watched_game; --";
    ASSERT_TRUE(watchlist_.Add("OFB-2", 30, GBK("战地"), "/bf/battlefield", error)) << error;
    ASSERT_TRUE(watchlist_.Add("OFB-1", 12.5, "", "", error)) << error;
    ASSERT_TRUE(watchlist_.Add(hostile, 1, "", "", error)) << error;

    // The expected order follows the ids ("OFB-1", "OFB-2", "x…"), not the order they were added.
    std::vector<WatchedGame> games = List();
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].offerId, "OFB-1");
    EXPECT_EQ(games[0].name, "") << "an offer the price store never saw has no name yet";
    EXPECT_EQ(games[0].target, 12.5);
    EXPECT_EQ(games[1].offerId, "OFB-2");
    EXPECT_EQ(games[1].name, GBK("战地"));
    EXPECT_EQ(games[1].storePath, "/bf/battlefield");
    EXPECT_EQ(games[2].offerId, hostile) << "an id is stored as it stands";
    EXPECT_EQ(games[2].checkedAt, 0);
    EXPECT_FALSE(games[2].cheapest);

    // Adding again changes the target and keeps what is known.
    ASSERT_TRUE(watchlist_.Add("OFB-2", 25, "", "", error)) << error;
    games = List();
    EXPECT_EQ(games[1].target, 25);
    EXPECT_EQ(games[1].name, GBK("战地"));
    EXPECT_EQ(games[1].storePath, "/bf/battlefield");

    bool removed = false;
    ASSERT_TRUE(watchlist_.Remove(hostile, removed, error)) << error;
    EXPECT_TRUE(removed);
    ASSERT_TRUE(watchlist_.Remove(hostile, removed, error)) << error;
    EXPECT_FALSE(removed);
    // "%" must be taken literally, so this removes nothing even though both ids start with "OFB-".
    ASSERT_TRUE(watchlist_.Remove("OFB-%", removed, error)) << error;
    EXPECT_FALSE(removed) << "no pattern matching";
    EXPECT_EQ(List().size(), 2u);
}

TEST_F(WatchlistTest, AGameUnderItsTargetIsAHitOncePerDrop)
{
    std::string error;
    ASSERT_TRUE(watchlist_.Add("A", 30, "", "", error)) << error;
    struct Step {
        std::optional<RegionYuan> cheapest;
        bool hit;
    };
    // Target 30, traced: 35 is above it; 29.5 is the first price under it (hit); the same 29.5
    // again is not; 20 is a further drop (hit); no price gives nothing; 22 is not below 20; 31
    // rises above the target; then 30, at the target, is a new hit.
    const Step steps[] = {
        {RegionYuan{3, 35}, false},
        {RegionYuan{8, 29.5}, true},
        {RegionYuan{8, 29.5}, false},
        {RegionYuan{2, 20}, true},
        {std::nullopt, false},
        {RegionYuan{2, 22}, false},
        {RegionYuan{2, 31}, false},
        {RegionYuan{2, 30}, true},
    };
    // Pre-incremented in the loop, so the first check is stamped 1001 and each step's stamp is
    // distinct.
    std::int64_t at = 1000;
    for (const Step& step : steps) {
        // A fresh connection each time: the rule's state lives in the file.
        PriceStore store;
        ASSERT_TRUE(store.Open(folder_.Path().string(), PriceStore::Access::ReadWrite, error)) << error;
        Watchlist watchlist(store);
        std::vector<CheckOutcome> outcomes;
        ASSERT_TRUE(watchlist.RecordChecks({{"A", step.cheapest}}, ++at, outcomes, error)) << error;
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].hit, step.hit) << "check at " << at;
        EXPECT_EQ(outcomes[0].game.checkedAt, at);
    }
    // After the loop the stored state is the last step's: its stamp, region 2 and 30 yuan.
    const WatchedGame game = List().at(0);
    EXPECT_EQ(game.checkedAt, at);
    ASSERT_TRUE(game.cheapest);
    EXPECT_EQ(game.cheapest->region, 2);
    EXPECT_EQ(game.cheapest->yuan, 30);

    // A new target starts a new watch: the price under it is a hit again.
    ASSERT_TRUE(watchlist_.Add("A", 40, "", "", error)) << error;
    // Same price as the last check, but a changed target resets the rule, so it counts again.
    EXPECT_TRUE(Check({{"A", RegionYuan{2, 30}}}, ++at).at(0).hit);
}

TEST_F(WatchlistTest, AChecksResultsKeepChangesMadeMeanwhile)
{
    std::string error;
    for (const char* id : {"A", "B", "C"})
        ASSERT_TRUE(watchlist_.Add(id, 10, "", "", error)) << error;
    // Snapshot of A, B and C taken before the other writer acts; the checks are built from this
    // stale view.
    const std::vector<WatchedGame> seenByTheCheck = List();

    // Meanwhile another writer changes the list.
    PriceStore other;
    ASSERT_TRUE(other.Open(folder_.Path().string(), PriceStore::Access::ReadWrite, error)) << error;
    Watchlist window(other);
    bool removed = false;
    ASSERT_TRUE(window.Remove("B", removed, error)) << error;
    ASSERT_TRUE(window.Add("C", 5, GBK("新名字"), "/c", error)) << error;
    ASSERT_TRUE(window.Add("D", 50, "", "", error)) << error;

    std::vector<GameCheck> checks;
    for (const WatchedGame& game : seenByTheCheck)
        checks.push_back({game.offerId, RegionYuan{1, 8}});
    // Every check reports 8 yuan: A (target 10) hits, B is gone and so gets no outcome, and C's
    // target is now 5.
    const std::vector<CheckOutcome> outcomes = Check(checks, 77);
    ASSERT_EQ(outcomes.size(), 2u) << "B was removed meanwhile";
    EXPECT_EQ(outcomes[0].game.offerId, "A");
    EXPECT_TRUE(outcomes[0].hit);
    EXPECT_EQ(outcomes[1].game.offerId, "C");
    EXPECT_FALSE(outcomes[1].hit) << "8 is above C's new target";

    const std::vector<WatchedGame> games = List();
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[1].offerId, "C");
    EXPECT_EQ(games[1].target, 5);
    EXPECT_EQ(games[1].name, GBK("新名字"));
    EXPECT_EQ(games[1].checkedAt, 77);
    EXPECT_EQ(games[2].offerId, "D");
    EXPECT_EQ(games[2].checkedAt, 0) << "not checked, but kept";
}

TEST_F(WatchlistTest, NamesComeFromThePriceStore)
{
    std::string error;
    ASSERT_TRUE(watchlist_.Add("A", 10, "", "", error)) << error;
    // Two recordings, at 500 and 600, give game A two names; the watchlist must take the later
    // one.
    QueryRecord query;
    query.seen = 500;
    for (RateInForce& rate : query.rates)
        rate = {"1", RateSource::Typed, ""};
    query.prices = {{"A", GBK("旧名"), 1, "12"}, {"B", GBK("乙"), 1, "3"}};
    ASSERT_TRUE(store_.Record(query, error)) << error;
    query.seen = 600;
    query.prices = {{"A", GBK("甲"), 2, "9"}};
    ASSERT_TRUE(store_.Record(query, error)) << error;

    // Recording prices alone does not rename an existing entry; the name is filled in by a check.
    EXPECT_EQ(List().at(0).name, "") << "until the first check";
    EXPECT_EQ(Check({{"A", RegionYuan{2, 9}}}, 700).at(0).game.name, GBK("甲"));
    EXPECT_EQ(List().at(0).name, GBK("甲"));
    ASSERT_TRUE(watchlist_.Add("B", 10, "", "", error)) << error;
    EXPECT_EQ(List().at(1).name, GBK("乙")) << "a game the store saw gets its name when added";
}

}  // namespace
}  // namespace pricorne
