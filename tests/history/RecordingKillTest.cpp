// A process killed at any moment of a recording: a child records queries one
// after another and reports each commit on a pipe; the test kills it after a
// varying wait, many times, and after each kill the file must pass SQLite's
// integrity check and hold every query the child had reported.

#include "history/PriceStore.h"

#include "PriceHistoryFixtures.h"
#include "TestFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <string>

namespace pricorne {
namespace {

constexpr int kRounds = 30;
constexpr int kOffers = 60;

// Query q: every offer in every region, at an amount that changes with q, so
// the recording both opens and extends entries.
QueryRecord QueryNumber(std::int64_t q)
{
    std::vector<QuotedPrice> prices;
    for (int offer = 0; offer < kOffers; ++offer)
        for (int region = 1; region <= kRegionCount; ++region)
            prices.push_back({"OFR." + std::to_string(offer), "game " + std::to_string(offer), region,
                std::to_string((q + offer) % 3 * 10 + region) + ".99"});
    return testkit::MakeQuery(q, std::move(prices));
}

// Records queries from `first` on until killed, writing each number to `out`
// once it is committed.
[[noreturn]] void RecordForever(const std::string& folder, std::int64_t first, int out)
{
    PriceStore store;
    std::string error;
    if (!store.Open(folder, PriceStore::Access::ReadWrite, error))
        ::_exit(3);
    for (std::int64_t q = first;; ++q) {
        if (!store.Record(QueryNumber(q), error))
            ::_exit(4);
        if (::write(out, &q, sizeof q) != sizeof q)
            ::_exit(5);
    }
}

TEST(RecordingKill, AKilledRecordingLeavesAWholeFileWithEveryEarlierQuery)
{
    testkit::TestFolder folder("pricestore-kill");
    const std::string path = folder.Path().string();
    std::int64_t next = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeEnds[0]);
            RecordForever(path, next, pipeEnds[1]);
        }
        ::close(pipeEnds[1]);
        // The first commit of every other round, then a wait that lands the
        // kill somewhere in a later recording (or in the opening).
        std::int64_t reported = next - 1;
        if (round % 2 == 0) {
            ASSERT_EQ(::read(pipeEnds[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
        }
        ::usleep(static_cast<useconds_t>((round * 7919) % 40'000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own with " << WEXITSTATUS(status);
        for (std::int64_t q; ::read(pipeEnds[0], &q, sizeof q) == static_cast<ssize_t>(sizeof q);)
            reported = q;
        ::close(pipeEnds[0]);

        PriceStore store;
        std::string error;
        ASSERT_TRUE(store.Open(path, PriceStore::Access::ReadWrite, error)) << error;
        SqliteStatement check = store.Database().Prepare("PRAGMA integrity_check");
        ASSERT_TRUE(check.Step());
        EXPECT_EQ(check.Text(0), "ok");
        check = SqliteStatement();
        std::int64_t queries = 0, reportedKept = 0;
        ASSERT_TRUE(store.Database().QueryInt("SELECT count(*) FROM price_query", queries));
        const std::string kept = "SELECT count(*) FROM price_query WHERE seen <= " + std::to_string(reported);
        ASSERT_TRUE(store.Database().QueryInt(kept.c_str(), reportedKept));
        EXPECT_EQ(reportedKept, reported + 1) << "every reported query is kept";
        EXPECT_LE(queries, reported + 2) << "at most the one committed but not yet reported";
        std::vector<PriceEntry> entries;
        ASSERT_TRUE(store.History("OFR.0", entries, error)) << error;
        if (queries > 0) {
            ASSERT_EQ(entries.size() % kRegionCount, 0u);
            EXPECT_EQ(entries.back().lastSeen, queries - 1) << "the last query reached every region";
        }
        next = queries;
    }
    EXPECT_GT(next, kRounds / 2) << "the children got to record";
}

}  // namespace
}  // namespace pricorne
