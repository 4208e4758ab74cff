// The failure log: what one entry says, where it goes, and how the file is
// kept under its size limit.

#include "support/FailureLog.h"

#include "FailureLogCapture.h"
#include "support/FileBytes.h"
#include "support/TextEncoding.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace pricorne {
namespace {

using testkit::FailureLogCapture;
namespace fs = std::filesystem;

TEST(FailureLog, EntryNamesServiceHostKindAndDetail)
{
    struct Case {
        std::string service;
        std::string host;
        FailureKind kind;
        std::string detail;
        std::string expected;  // UTF-8
    };
    // The entry reads "service host: kind: detail". An empty detail drops its ": ", an empty
    // service becomes "request" and an empty host "-". CR, LF and tab each become one space, and
    // the detail is cut to 2048 bytes. GBK input comes out as UTF-8.
    const Case cases[] = {
        {"offer rating", "127.0.0.1", FailureKind::TimedOut, "Operation timed out after 1000 ms",
            "offer rating 127.0.0.1: time-out: Operation timed out after 1000 ms"},
        {"rate page", "rates.example", FailureKind::HttpStatus, "503 Service Unavailable",
            "rate page rates.example: HTTP status: 503 Service Unavailable"},
        {"", "", FailureKind::Other, "", "request -: other"},
        {"catalogue feed", "store.example", FailureKind::BadGzip, "line one\r\nline two\ttab",
            "catalogue feed store.example: bad gzip: line one  line two tab"},
        {GBK("目录"), "h", FailureKind::Tls, GBK("证书"), "目录 h: TLS/certificate: 证书"},
        {"s", "h", FailureKind::BodyTooLarge, std::string(5000, 'x'), "s h: body too large: " + std::string(2048, 'x')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FailureLog::FormatEntry(c.service, c.host, c.kind, c.detail), c.expected) << c.expected;
}

TEST(FailureLog, EveryKindHasItsOwnName)
{
    const std::pair<FailureKind, const char*> kinds[] = {
        {FailureKind::NameLookup, "name lookup"},
        {FailureKind::ConnectionRefused, "connection refused"},
        {FailureKind::Tls, "TLS/certificate"},
        {FailureKind::TimedOut, "time-out"},
        {FailureKind::HttpStatus, "HTTP status"},
        {FailureKind::BodyTooLarge, "body too large"},
        {FailureKind::HeadersTooLarge, "headers too large"},
        {FailureKind::BadGzip, "bad gzip"},
        {FailureKind::ConnectionLost, "connection lost"},
        {FailureKind::Aborted, "aborted"},
        {FailureKind::Other, "other"},
    };
    for (const auto& [kind, name] : kinds)
        EXPECT_EQ(FailureKindName(kind), name);
}

TEST(FailureLog, LinesAreAppendedWithTheirTime)
{
    // Nothing has failed yet, so the log file does not exist until the first logged failure.
    FailureLogCapture log;
    EXPECT_FALSE(fs::exists(log.File()));  // nothing failed yet, no file
    LogFailure("offer rating", "127.0.0.1", FailureKind::ConnectionRefused, "Could not connect");
    LogFailure("rate page", "127.0.0.1", FailureKind::HttpStatus, "404 Not Found");
    std::string text;
    ASSERT_TRUE(ReadFileBytes(log.File().string(), text));
    // Each line is a date and time to the second, one space, the entry, and a single LF. Entries()
    // is compared without that prefix.
    EXPECT_TRUE(std::regex_match(text, std::regex("(\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d [^\\n]+\\n){2}")))
        << text;
    const std::vector<std::string> expected = {
        "offer rating 127.0.0.1: connection refused: Could not connect",
        "rate page 127.0.0.1: HTTP status: 404 Not Found",
    };
    EXPECT_EQ(log.Entries(), expected);
    // Only the owner has access: group and others get no permission bits.
    EXPECT_EQ(fs::status(log.File()).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
}

TEST(FailureLog, FileStaysUnderItsLimitAndThePreviousOneIsKept)
{
    FailureLogCapture log;
    const fs::path rotated = log.Folder() / FailureLog::kRotatedFileName;
    const std::string detail(1000, 'd');
    // 20 is the length of the "YYYY-MM-DD HH:MM:SS " prefix and 1 is the newline, so lineSize is
    // one whole line on disk. The numbered details below keep that length, because the number and
    // colon take the place of as many d's.
    const std::uintmax_t lineSize = 20 + FailureLog::FormatEntry("s", "h", FailureKind::Other, detail).size() + 1;
    const int perFile = static_cast<int>(FailureLog::kMaxBytes / lineSize);

    // Two and a half files' worth of numbered lines.
    const int total = perFile * 5 / 2;
    for (int i = 0; i < total; ++i) {
        LogFailure("s", "h", FailureKind::Other, std::to_string(i) + ":" + detail.substr(std::to_string(i).size() + 1));
        // Checked after every write: the current file never goes past the limit.
        ASSERT_LE(fs::file_size(log.File()), FailureLog::kMaxBytes) << i;
    }
    ASSERT_TRUE(fs::exists(rotated));
    EXPECT_LE(fs::file_size(rotated), FailureLog::kMaxBytes);
    // The kept file was rotated only when one more line would not fit, so it is within one line of
    // the limit.
    EXPECT_GT(fs::file_size(rotated), FailureLog::kMaxBytes - lineSize);

    // The current file ends with the last line; the kept one holds the file
    // before it, ending right where the current one starts.
    const std::vector<std::string> current = log.Entries();
    std::string keptText;
    ASSERT_TRUE(ReadFileBytes(rotated.string(), keptText));
    ASSERT_FALSE(current.empty());
    EXPECT_NE(current.back().find(": " + std::to_string(total - 1) + ":"), std::string::npos);
    // Each entry reads "s h: other: <n>:...", so the number after "other: " (7 characters) is the
    // index of the current file's first line.
    const int firstCurrent = std::stoi(current.front().substr(current.front().find("other: ") + 7));
    EXPECT_NE(keptText.find(": " + std::to_string(firstCurrent - 1) + ":"), std::string::npos);
    EXPECT_EQ(keptText.find(": 0:"), std::string::npos);  // the oldest file is gone
    // Only the current file and one kept file remain: a rotation replaces the earlier kept file
    // instead of adding another.
    EXPECT_EQ(std::distance(fs::directory_iterator(log.Folder()), fs::directory_iterator()), 2);
}

TEST(FailureLog, WithoutAFolderNothingIsWrittenAndEchoGoesToStderr)
{
    FailureLogCapture log;
    // An empty folder turns file output off. With echo on, the full line, time included, still
    // goes to stderr.
    FailureLog::Shared().SetFolder({});
    FailureLog::Shared().SetEcho(true);
    ::testing::internal::CaptureStderr();
    LogFailure("offer rating", "127.0.0.1", FailureKind::TimedOut, "late");
    const std::string echoed = ::testing::internal::GetCapturedStderr();
    FailureLog::Shared().SetEcho(false);
    EXPECT_TRUE(echoed.ends_with(" offer rating 127.0.0.1: time-out: late\n")) << echoed;
    EXPECT_FALSE(fs::exists(log.File()));

    ::testing::internal::CaptureStderr();
    // With echo off and no folder, the failure leaves no trace.
    LogFailure("offer rating", "127.0.0.1", FailureKind::TimedOut, "late");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// A full log that cannot be moved aside (a folder holds the kept log's
// name) starts over in place, saying why once, and keeps taking lines
// within its limit.
TEST(FailureLog, AFullLogThatCannotRotateSaysSoOnceAndKeepsLogging)
{
    FailureLogCapture log;
    const fs::path rotated = log.Folder() / FailureLog::kRotatedFileName;
    // A folder with something inside holds the kept log's name, so every attempt to move the full
    // log aside fails.
    fs::create_directory(rotated);
    fs::create_directory(rotated / "something");  // a folder rename cannot replace
    const std::string detail(1000, 'd');
    const std::uintmax_t lineSize = 20 + FailureLog::FormatEntry("s", "h", FailureKind::Other, detail).size() + 1;
    const int total = static_cast<int>(FailureLog::kMaxBytes / lineSize) * 5 / 2;
    for (int i = 0; i < total; ++i) {
        LogFailure("s", "h", FailureKind::Other, std::to_string(i) + ":" + detail.substr(std::to_string(i).size() + 1));
        ASSERT_LE(fs::file_size(log.File()), FailureLog::kMaxBytes) << i;
    }
    const std::vector<std::string> entries = log.Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_NE(entries.back().find(": " + std::to_string(total - 1) + ":"), std::string::npos) << "still logging";
    // The first entry of the current file is the note about the failed move, logged with service
    // "log", host "-" and kind other. It names the destination and gives the reason in brackets.
    const std::string note = "log -: other: cannot move the full log aside to " + rotated.string() + " (";
    EXPECT_TRUE(entries.front().starts_with(note)) << entries.front();
    EXPECT_NE(entries.front().find("); the log starts over in place"), std::string::npos) << entries.front();
    EXPECT_TRUE(fs::is_directory(rotated));
}

// A FIFO or a folder in place of the log is not waited on nor written:
// the line is lost, the run goes on.
TEST(FailureLog, AFifoOrAFolderInPlaceOfTheFileIsLeftAlone)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
        fs::file_type type;
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, fs::file_type::fifo},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }, fs::file_type::directory},
    };
    for (const Case& c : cases) {
        FailureLogCapture log;
        c.plant(log.File());
        LogFailure("s", "h", FailureKind::Other, "x");
        // symlink_status looks at the path itself without following it. The planted FIFO or folder
        // must keep its type after a failure is logged.
        EXPECT_EQ(fs::symlink_status(log.File()).type(), c.type) << c.what;
    }
}

TEST(FailureLog, ALinkInPlaceOfTheFileIsNotFollowed)
{
    FailureLogCapture log;
    const fs::path target = log.Folder() / "elsewhere.txt";
    ASSERT_TRUE(ReplaceFileBytes(target.string(), "untouched"));
    // The log's path is a link to an existing file, so writing through it would change that file's
    // contents.
    fs::create_symlink(target, log.File());
    LogFailure("s", "h", FailureKind::Other, "x");
    std::string text;
    ASSERT_TRUE(ReadFileBytes(target.string(), text));
    EXPECT_EQ(text, "untouched");
}

}  // namespace
}  // namespace pricorne
