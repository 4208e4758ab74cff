/*
 * Tests PriceStore, the SQLite file of price history. Record stores each query's prices as entries
 * per offer and region: a changed amount text opens a new entry, and a repeat extends the open
 * one. History reads the entries back in region order. The fixture gives each test its own folder,
 * plus helpers that fail the test on a store error. Further tests cover what an entry keeps,
 * shared rate sets, bound texts, the file's version, WAL mode and id, concurrent writers,
 * upgrading an older file, read-only access, and files the store must refuse and leave unchanged.
 */
#include "history/PriceStore.h"
#include "history/SqliteDatabase.h"
#include "history/StoreSchema.h"
#include "support/FileBytes.h"

#include "PriceHistoryFixtures.h"
#include "TestFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace pricorne {
namespace {

using testkit::MakeQuery;
using testkit::UniformRates;

// Each helper checks that the store call succeeded and streams the store's error text when it did
// not.
class PriceStoreTest : public ::testing::Test {
protected:
    std::string Folder() const { return folder_.Path().string(); }
    // This is the store file's path inside the folder, as PriceStore itself computes it.
    std::string File() const { return PriceStore::FilePath(Folder()); }

    // ASSERT inside a void helper only returns from the helper; the calling test goes on, but it
    // is marked as failed.
    void OpenForWriting(PriceStore& store)
    {
        std::string error;
        ASSERT_TRUE(store.Open(Folder(), PriceStore::Access::ReadWrite, error)) << error;
    }

    void Record(PriceStore& store, const QueryRecord& query)
    {
        std::string error;
        ASSERT_TRUE(store.Record(query, error)) << error;
    }

    std::vector<PriceEntry> History(PriceStore& store, const std::string& offerId)
    {
        std::vector<PriceEntry> entries;
        std::string error;
        // EXPECT is used instead of ASSERT because the helper returns a value; on failure the
        // caller gets whatever entries were filled in.
        EXPECT_TRUE(store.History(offerId, entries, error)) << error;
        return entries;
    }

    testkit::TestFolder folder_{"pricestore"};
};

// Entry amount, first seen and last seen, region by region.
struct Expected {
    int region;
    std::string amount;
    std::int64_t firstSeen;
    std::int64_t lastSeen;
};

// Compares only region, amount and the two times, entry by entry in order. A size mismatch stops
// the comparison before any indexing.
void ExpectEntries(const std::vector<PriceEntry>& entries, const std::vector<Expected>& expected)
{
    ASSERT_EQ(entries.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries[i].region, expected[i].region);
        EXPECT_EQ(entries[i].amount, expected[i].amount);
        EXPECT_EQ(entries[i].firstSeen, expected[i].firstSeen);
        EXPECT_EQ(entries[i].lastSeen, expected[i].lastSeen);
    }
}

TEST_F(PriceStoreTest, ChangesOpenEntriesAndRepeatsExtendThem)
{
    struct Case {
        const char* what;
        std::vector<QueryRecord> queries;
        std::vector<Expected> expected;
    };
    // Times are the queries' seen seconds, and only offer A is read back. Ids and amount texts
    // compare exactly, so "1490" and "1490.00" differ, and "a" is a different offer from "A". If a
    // query's time is not after the open entry's last sighting, the new entry starts one second
    // later: for example, 5 at 500 followed by 6 at 400 or at 500 gives 6 from 501. A repeat with
    // an earlier time does not move lastSeen back. Region 19 lies outside the 18 regions and is
    // dropped.
    const std::vector<Case> cases{
        {"one answer", {MakeQuery(100, {{"A", "n", 1, "59.99"}})}, {{1, "59.99", 100, 100}}},
        {"a repeat extends the entry",
            {MakeQuery(100, {{"A", "n", 1, "59.99"}}), MakeQuery(200, {{"A", "n", 1, "59.99"}})},
            {{1, "59.99", 100, 200}}},
        {"a change opens an entry, a return to the old amount another",
            {MakeQuery(100, {{"A", "n", 1, "59.99"}}), MakeQuery(200, {{"A", "n", 1, "39.99"}}),
                MakeQuery(300, {{"A", "n", 1, "59.99"}}), MakeQuery(400, {{"A", "n", 1, "59.99"}})},
            {{1, "59.99", 100, 100}, {1, "39.99", 200, 200}, {1, "59.99", 300, 400}}},
        {"amounts compare as written",
            {MakeQuery(100, {{"A", "n", 3, "1490"}}), MakeQuery(200, {{"A", "n", 3, "1490.00"}})},
            {{3, "1490", 100, 100}, {3, "1490.00", 200, 200}}},
        {"regions in table order whatever the answer order",
            {MakeQuery(100, {{"A", "n", 18, "80"}, {"A", "n", 2, "40"}, {"A", "n", 9, "10"}})},
            {{2, "40", 100, 100}, {9, "10", 100, 100}, {18, "80", 100, 100}}},
        {"a region that answers nothing keeps its last entry",
            {MakeQuery(100, {{"A", "n", 1, "5"}, {"A", "n", 2, "6"}}), MakeQuery(200, {{"A", "n", 2, "6"}})},
            {{1, "5", 100, 100}, {2, "6", 100, 200}}},
        {"other offers stay apart", {MakeQuery(100, {{"B", "n", 1, "5"}, {"A", "n", 1, "7"}, {"a", "n", 1, "9"}})},
            {{1, "7", 100, 100}}},
        {"a change closes the entry at its last sighting",
            {MakeQuery(100, {{"A", "n", 1, "5"}}), MakeQuery(200, {{"A", "n", 1, "5"}}),
                MakeQuery(300, {{"A", "n", 1, "6"}}), MakeQuery(400, {{"A", "n", 1, "6"}})},
            {{1, "5", 100, 200}, {1, "6", 300, 400}}},
        {"two amounts for one region in one query both stay",
            {MakeQuery(500, {{"A", "n", 1, "5"}, {"A", "n", 2, "7"}, {"A", "n", 1, "6"}, {"A", "n", 1, "6"}})},
            {{1, "5", 500, 500}, {1, "6", 501, 501}, {2, "7", 500, 500}}},
        {"a clock set back does not reorder",
            {MakeQuery(500, {{"A", "n", 1, "5"}}), MakeQuery(300, {{"A", "n", 1, "5"}}),
                MakeQuery(400, {{"A", "n", 1, "6"}})},
            {{1, "5", 500, 500}, {1, "6", 501, 501}}},
        {"two amounts in one second both stay",
            {MakeQuery(500, {{"A", "n", 1, "5"}}), MakeQuery(500, {{"A", "n", 1, "6"}})},
            {{1, "5", 500, 500}, {1, "6", 501, 501}}},
        {"a region number outside the table is not recorded", {MakeQuery(100, {{"A", "n", 19, "5"}})}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, so every store below creates a new file.
        std::filesystem::remove_all(folder_.Path());
        std::filesystem::create_directories(folder_.Path());
        PriceStore store;
        OpenForWriting(store);
        for (const QueryRecord& query : c.queries)
            Record(store, query);
        ExpectEntries(History(store, "A"), c.expected);
    }
}

TEST_F(PriceStoreTest, EntryKeepsNameValueAndRatesOfItsFirstQuery)
{
    PriceStore store;
    OpenForWriting(store);
    // Rates are indexed by region minus one. Index 1 gets a typed rate, and entries[1], the first
    // entry of region 2, must show that rate while region 1 shows the rate file's.
    RatesInForce fileRates = UniformRates("4.45", RateSource::RateFile, "2026/12/1");
    fileRates[1] = {"1.1", RateSource::Typed, ""};
    Record(
        store, MakeQuery(100, {{"A", "\xD3\xCE\xCF\xB7", 1, "59.99"}, {"A", "\xD3\xCE\xCF\xB7", 2, "12"}}, fileRates));
    // At time 200, region 1 repeats 59.99, so its entry keeps the first query's name and rate.
    // Region 2 changes to 13 and opens a third entry with the new name and the fetched rate.
    Record(store, MakeQuery(200, {{"A", "renamed", 1, "59.99"}, {"A", "renamed", 2, "13"}},
                      UniformRates("5", RateSource::Fetched)));

    const std::vector<PriceEntry> entries = History(store, "A");
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "\xD3\xCE\xCF\xB7");  // GBK, as the list shows it
    EXPECT_DOUBLE_EQ(entries[0].value, 59.99);
    EXPECT_EQ(entries[0].rate, (RateInForce{"4.45", RateSource::RateFile, "2026/12/1"}));
    EXPECT_EQ(entries[1].rate, (RateInForce{"1.1", RateSource::Typed, ""}));
    EXPECT_EQ(entries[2].name, "renamed");
    EXPECT_EQ(entries[2].rate, (RateInForce{"5", RateSource::Fetched, ""}));
}

TEST_F(PriceStoreTest, RatesAreKeptOncePerQueryAndSharedWhenUnchanged)
{
    PriceStore store;
    OpenForWriting(store);
    // Queries 100 and 200 carry equal rates and share one rate set, while 300 differs and adds a
    // second. That makes 3 queries, 2 sets, and one rate row per region in each set.
    Record(store, MakeQuery(100, {}, UniformRates("1")));
    Record(store, MakeQuery(200, {}, UniformRates("1")));
    Record(store, MakeQuery(300, {}, UniformRates("2")));

    std::int64_t queries = 0, rateSets = 0, rates = 0;
    ASSERT_TRUE(store.Database().QueryInt("SELECT count(*) FROM price_query", queries));
    ASSERT_TRUE(store.Database().QueryInt("SELECT count(*) FROM rate_set", rateSets));
    ASSERT_TRUE(store.Database().QueryInt("SELECT count(*) FROM rate", rates));
    EXPECT_EQ(queries, 3);
    EXPECT_EQ(rateSets, 2);
    EXPECT_EQ(rates, 2 * kRegionCount);
}

TEST_F(PriceStoreTest, TextsAreStoredAsDataNeverAsSql)
{
    PriceStore store;
    OpenForWriting(store);
    // Every text field, the offer id included, carries quotes and a statement terminator. The
    // entry must come back under that id with each text intact, and the quote table must still be
    // there to read from.
    const std::string hostile = "x'); DROP TABLE quote; --";
    RatesInForce rates = UniformRates(hostile);
    Record(store, MakeQuery(100, {{hostile, hostile, 1, hostile}}, rates));
    const std::vector<PriceEntry> entries = History(store, hostile);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].amount, hostile);
    EXPECT_EQ(entries[0].name, hostile);
    EXPECT_EQ(entries[0].rate.text, hostile);
}

// A new file reports the current schema version and the store's application id, and its journal
// mode is wal.
TEST_F(PriceStoreTest, NewFileIsVersionedWalAndMarked)
{
    {
        PriceStore store;
        OpenForWriting(store);
        std::int64_t version = 0, applicationId = 0;
        ASSERT_TRUE(store.Database().QueryInt("PRAGMA user_version", version));
        ASSERT_TRUE(store.Database().QueryInt("PRAGMA application_id", applicationId));
        EXPECT_EQ(version, storeschema::CurrentVersion());
        EXPECT_EQ(applicationId, storeschema::kApplicationId);
        {
            // The statement lives in its own scope, so it is released before Record writes.
            SqliteStatement mode = store.Database().Prepare("PRAGMA journal_mode");
            ASSERT_TRUE(mode.Step());
            EXPECT_EQ(mode.Text(0), "wal");
        }
        Record(store, MakeQuery(100, {{"A", "n", 1, "5"}}));
    }
    PriceStore again;  // a second opening finds its data and migrates nothing
    OpenForWriting(again);
    EXPECT_EQ(History(again, "A").size(), 1u);
}

TEST_F(PriceStoreTest, ConnectionsRecordingInTurnKeepOneHistory)
{
    // Two connections alternate on one file, and each Record must see the entry the other left
    // open. So 5 at 100 and 200 forms one entry, and 6 from 300 to 500 forms another.
    PriceStore window, commandLine;
    OpenForWriting(window);
    OpenForWriting(commandLine);
    Record(window, MakeQuery(100, {{"A", "n", 1, "5"}}));
    Record(commandLine, MakeQuery(200, {{"A", "n", 1, "5"}}));
    Record(window, MakeQuery(300, {{"A", "n", 1, "6"}}));
    Record(commandLine, MakeQuery(400, {{"A", "n", 1, "6"}}));
    Record(window, MakeQuery(500, {{"A", "n", 1, "6"}}));
    ExpectEntries(History(commandLine, "A"), {{1, "5", 100, 200}, {1, "6", 300, 500}});
}

TEST_F(PriceStoreTest, ProcessesRecordingAtOnceAllLandInOrder)
{
    // Two writers at once, each query of one of them a change: they queue on
    // the busy time-out and every query lands, entries in time order.
    constexpr int kQueries = 40;
    {
        // The file is created before the children start, so neither child has to create it.
        PriceStore creator;
        OpenForWriting(creator);
    }
    pid_t children[2];
    for (int writer = 0; writer < 2; ++writer) {
        // Exit codes 3 and 4 tell a failed open from a failed record. _exit ends the child without
        // running the test framework's exit handlers.
        children[writer] = ::fork();
        if (children[writer] == 0) {
            PriceStore store;
            std::string error;
            if (!store.Open(Folder(), PriceStore::Access::ReadWrite, error))
                ::_exit(3);
            for (int q = 0; q < kQueries; ++q) {
                const std::string amount = writer == 0 ? "5" : "6";
                // Writer 0 records at 1000, 1010, and so on, and writer 1 records one second later
                // at 1001, 1011, and so on. Their A amounts differ, so A changes whenever the two
                // interleave, while B is 7 for both.
                const QueryRecord query =
                    MakeQuery(1000 + q * 10 + writer, {{"A", "n", 1, amount}, {"B", "n", 2, "7"}});
                if (!store.Record(query, error))
                    ::_exit(4);
            }
            ::_exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    PriceStore store;
    OpenForWriting(store);
    const std::vector<PriceEntry> a = History(store, "A");
    ASSERT_FALSE(a.empty());
    // However the writers interleaved, neighbouring entries differ in amount and never overlap in
    // time.
    for (std::size_t i = 1; i < a.size(); ++i) {
        EXPECT_NE(a[i].amount, a[i - 1].amount) << i;
        EXPECT_GT(a[i].firstSeen, a[i - 1].lastSeen) << i;
    }
    const std::vector<PriceEntry> b = History(store, "B");  // one entry, from whichever writer came first
    ASSERT_EQ(b.size(), 1u);
    // B's single entry starts at 1000 or 1001 and ends at writer 1's last time, 1000 + 39 * 10 + 1
    // = 1391. That holds even if writer 0's 1390 lands later, because an earlier time does not
    // move lastSeen back.
    EXPECT_LE(b[0].firstSeen, 1001);
    EXPECT_EQ(b[0].lastSeen, 1000 + (kQueries - 1) * 10 + 1);
    std::int64_t queries = 0;
    ASSERT_TRUE(store.Database().QueryInt("SELECT count(*) FROM price_query", queries));
    // All 2 × 40 = 80 queries are kept, none lost to a busy file.
    EXPECT_EQ(queries, 2 * kQueries);
}

// A file as the version before open entries were kept apart wrote it: offer
// A priced 5 from 100 to 300, then 6 from 400 to 500, in region 1.
void WriteVersion2File(const std::string& path)
{
    // Builds the file directly, outside PriceStore: it runs the schema's migrations up to version
    // 2, then raw inserts.
    SqliteDatabase db;
    ASSERT_TRUE(db.Open(path, SqliteDatabase::Mode::ReadWriteCreate, 1000));
    for (const storeschema::Migration& step : storeschema::Migrations()) {
        if (step.version <= 2) {
            ASSERT_TRUE(db.Execute(step.sql)) << db.LastError();
        }
    }
    const std::string sql = "INSERT INTO offer VALUES(1, 'A'); INSERT INTO offer_name VALUES(1, 1, 'n');"
                            "INSERT INTO rate_set VALUES(1, 'd');"
                            "INSERT INTO rate VALUES(1, 'TW', 'TWD', '0.22', 'fetched', '');"
                            "INSERT INTO quote VALUES(1, 'TW', 100, 300, '5', 5, 1, 1);"
                            "INSERT INTO quote VALUES(1, 'TW', 400, 500, '6', 6, 1, 1);"
                            "PRAGMA application_id = " +
                            std::to_string(storeschema::kApplicationId) + "; PRAGMA user_version = 2";
    ASSERT_TRUE(db.Execute(sql.c_str())) << db.LastError();
}

TEST_F(PriceStoreTest, EarlierVersionsFileReadsAsItIsAndRecordsOnOnceBroughtUpToDate)
{
    WriteVersion2File(File());
    const std::vector<Expected> written{{1, "5", 100, 300}, {1, "6", 400, 500}};
    {
        PriceStore reader;
        std::string error;
        // A read-only open must not migrate the file, so its version stays 2.
        ASSERT_TRUE(reader.Open(Folder(), PriceStore::Access::ReadOnly, error)) << error;
        ExpectEntries(History(reader, "A"), written);
        std::int64_t version = 0;
        ASSERT_TRUE(reader.Database().QueryInt("PRAGMA user_version", version));
        EXPECT_EQ(version, 2);
    }
    PriceStore store;
    // Opening for writing brings the file up to date without changing its entries.
    OpenForWriting(store);
    ExpectEntries(History(store, "A"), written);
    // 6 matches the last old entry, so after the upgrade that entry counts as open and extends to
    // 600. Then 5 at 700 opens a third entry instead of reopening the first.
    Record(store, MakeQuery(600, {{"A", "n", 1, "6"}}));
    ExpectEntries(History(store, "A"), {{1, "5", 100, 300}, {1, "6", 400, 600}});
    Record(store, MakeQuery(700, {{"A", "n", 1, "5"}}));
    Record(store, MakeQuery(800, {{"A", "n", 1, "5"}}));
    ExpectEntries(History(store, "A"), {{1, "5", 100, 300}, {1, "6", 400, 600}, {1, "5", 700, 800}});
}

TEST_F(PriceStoreTest, ReadOnlyAccessNeitherCreatesNorWrites)
{
    PriceStore store;
    std::string error;
    // With no file present yet, a read-only open fails and creates no file.
    EXPECT_FALSE(store.Open(Folder(), PriceStore::Access::ReadOnly, error));
    EXPECT_FALSE(std::filesystem::exists(File()));
    {
        PriceStore writer;
        OpenForWriting(writer);
        Record(writer, MakeQuery(100, {{"A", "n", 1, "5"}}));
    }
    ASSERT_TRUE(store.Open(Folder(), PriceStore::Access::ReadOnly, error)) << error;
    EXPECT_EQ(History(store, "A").size(), 1u);
    // A store opened read-only refuses to record.
    EXPECT_FALSE(store.Record(MakeQuery(200, {{"A", "n", 1, "6"}}), error));
}

// Writes a file at the store's path that the program must not take over.
using FileMaker = void (*)(const std::string& path);

void WriteGarbage(const std::string& path) { ASSERT_TRUE(ReplaceFileBytes(path, std::string(5000, 'x'))); }

void WriteOtherProgramsDatabase(const std::string& path)
{
    SqliteDatabase db;
    ASSERT_TRUE(db.Open(path, SqliteDatabase::Mode::ReadWriteCreate, 1000));
    ASSERT_TRUE(db.Execute("CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('mine')"));
}

// The file carries this store's application id, but its version is one past the current one.
void WriteNewerVersion(const std::string& path)
{
    SqliteDatabase db;
    ASSERT_TRUE(db.Open(path, SqliteDatabase::Mode::ReadWriteCreate, 1000));
    const std::string sql =
        "CREATE TABLE future(x); PRAGMA application_id = " + std::to_string(storeschema::kApplicationId) +
        "; PRAGMA user_version = " + std::to_string(storeschema::CurrentVersion() + 1);
    ASSERT_TRUE(db.Execute(sql.c_str()));
}

TEST_F(PriceStoreTest, FileItCannotUseIsLeftUntouched)
{
    const struct {
        const char* what;
        FileMaker make;
        const char* reason;
    } cases[] = {
        {"not a database", WriteGarbage, "not a price store"},
        {"another program's database", WriteOtherProgramsDatabase, "another program"},
        {"a newer version's file", WriteNewerVersion, "newer version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder_.Path());
        std::filesystem::create_directories(folder_.Path());
        c.make(File());
        std::string before;
        ASSERT_TRUE(ReadFileBytes(File(), before));
        // Both access modes must refuse, each with the case's reason in the error text.
        for (PriceStore::Access access : {PriceStore::Access::ReadWrite, PriceStore::Access::ReadOnly}) {
            PriceStore store;
            std::string error;
            EXPECT_FALSE(store.Open(Folder(), access, error));
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
        std::string after;
        ASSERT_TRUE(ReadFileBytes(File(), after));
        EXPECT_EQ(after, before);
        // The refused file is left byte for byte as it was, and no -wal file appears beside it.
        EXPECT_FALSE(std::filesystem::exists(File() + "-wal"));
    }
}

// Runs `body` in a child process without the power to write where the
// permissions say no (an unprivileged user when the tests run as root);
// gives the child's exit status.
template <typename Body> int InUnprivilegedChild(Body body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        // As root, permission bits do not stop writes, so the child first drops to another group
        // and user. The group goes first, because after setuid it could no longer be changed. Exit
        // code 99 reports that the drop failed.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(99);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // 98 means the child did not exit normally, for example because it was killed by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

TEST_F(PriceStoreTest, ReadOnlyFolderGivesNoStoreAndKeepsItsFile)
{
    {
        PriceStore writer;
        OpenForWriting(writer);
        Record(writer, MakeQuery(100, {{"A", "n", 1, "5"}}));
    }
    ASSERT_FALSE(std::filesystem::exists(File() + "-wal"));  // a clean close leaves one file
    std::string before;
    ASSERT_TRUE(ReadFileBytes(File(), before));
    ::chmod(folder_.Path().c_str(), 0555);
    ::chmod(File().c_str(), 0444);
    // The open returns 1 on success, so the expected 0 means a ReadWrite open was refused; exit
    // codes 98 and 99 also fail that check.
    const int opened = InUnprivilegedChild([&] {
        PriceStore store;
        std::string error;
        return store.Open(Folder(), PriceStore::Access::ReadWrite, error) ? 1 : 0;
    });
    ::chmod(File().c_str(), 0644);
    ::chmod(folder_.Path().c_str(), 0755);
    // Permissions were restored before these checks, so the folder can still be removed if a check
    // fails.
    EXPECT_EQ(opened, 0);
    std::string after;
    ASSERT_TRUE(ReadFileBytes(File(), after));
    EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace pricorne
