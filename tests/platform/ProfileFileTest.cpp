/*
 * Exercises reading and writing ini-style profile files through ReadProfileString,
 * WriteProfileString, WriteProfileStrings and ProfileContents. Each test works on one file inside
 * a fresh test folder. The fixture writes raw bytes with WriteFile and reads them back whole with
 * ReadFile. Read looks a key up with the marker "<default>", so a missing key is told apart from
 * an empty one. Table-driven cases cover lookup rules, value length limits, binary bytes, in-place
 * edits, refused writes, failed writes that must leave the folder untouched, entries planted in
 * place of the file, and many reads from one load.
 */
#include "platform/ProfileFile.h"

#include "support/FileBytes.h"
#include "support/KeyedTextStore.h"
#include "support/TextEncoding.h"

#include "PlantedFiles.h"
#include "TestFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pricorne {
namespace {

class ProfileFileTest : public ::testing::Test {
protected:
    // The file is only named here, not created, so each test starts with no file unless it writes
    // one.
    void SetUp() override { file_ = (folder_ / "PRX.ini").string(); }

    void WriteFile(const std::string& bytes) { std::ofstream(file_, std::ios::binary) << bytes; }

    std::string ReadFile() const
    {
        std::string bytes;
        ReadFileBytes(file_, bytes);
        return bytes;
    }

    // No value the tests write equals "<default>", so a result equal to it means the key was not
    // found.
    std::string Read(std::string_view section, std::string_view key) const
    {
        return ReadProfileString(file_, section, key, "<default>");
    }

    testkit::TestFolder folderGuard_{"pricorne-profile"};
    // folder_ is a reference into folderGuard_, so folderGuard_ must be declared first, because
    // members are initialized in declaration order.
    const std::filesystem::path& folder_ = folderGuard_.Path();
    std::string file_;
};

struct ReadCase {
    const char* section;
    const char* key;
    const char* expected;
};

TEST_F(ProfileFileTest, ReadsValuesTheWayProfileFilesAreRead)
{
    // The file mixes CRLF and bare LF line ends and holds a line before any section, a comment, a
    // line without '=', a duplicate key, and a second section named like the first in another
    // case. It also ends on a line with no line break.
    WriteFile("loose=before any section\r\n"
              "; a note\r\n"
              "[EX]\r\n"
              "  USD = 6.9 \r\n"
              "quoted=\" a b \"\r\n"
              "single='x'\r\n"
              "half=\"ab\r\n"
              "mixed=\"ab'\r\n"
              "empty=\r\n"
              "dup=first\r\n"
              "dup=second\r\n"
              "no equals sign\r\n"
              "[ Other ]\n"
              "USD=7\n"
              "[ex]\r\n"
              "later=in a second EX section\r\n"
              "[Last]\r\n"
              "Time=2020/1/5");
    // Quotes are stripped only when both ends carry the same mark, so half and mixed keep theirs.
    // For duplicate keys and duplicate sections only the first one counts, and a key above every
    // section is not reachable even with an empty section name.
    const ReadCase cases[] = {
        {"EX", "USD", "6.9"},
        {"ex", "usd", "6.9"},  // names ignore ASCII letter case
        {"EX", "quoted", " a b "},  // quotes removed, the blanks inside kept
        {"EX", "single", "x"},
        {"EX", "half", "\"ab"},
        {"EX", "mixed", "\"ab'"},
        {"EX", "empty", ""},  // present but empty: not the default
        {"EX", "dup", "first"},
        {"EX", "no equals sign", "<default>"},
        {"Other", "USD", "7"},
        {"EX", "later", "<default>"},  // only the first EX section counts
        {"Last", "Time", "2020/1/5"},  // last line without a line break
        {"EX", "missing", "<default>"},
        {"Missing", "USD", "<default>"},
        {"", "loose", "<default>"},
        {"EX", "", "<default>"},
        {" EX ", " USD ", "6.9"},
    };
    for (const ReadCase& c : cases)
        EXPECT_EQ(Read(c.section, c.key), c.expected) << "[" << c.section << "] " << c.key;
}

TEST_F(ProfileFileTest, MissingFileGivesTheDefault)
{
    EXPECT_EQ(ReadProfileString(file_, "EX", "Time", GBK("无")), GBK("无"));
    EXPECT_EQ(ReadProfileString(folder_.string(), "EX", "Time", ""), "");
    EXPECT_FALSE(std::filesystem::exists(file_));
}

TEST_F(ProfileFileTest, LongValuesAreCut)
{
    // Values are cut to kMaxProfileValueLength bytes, which is the length of longest.
    const std::string longest(kMaxProfileValueLength, '7');
    struct Case {
        std::string value;
        std::string expected;
    };
    // With longest of N bytes, N-1 sevens plus the two-byte character end at N+1, so the character
    // is dropped and N-1 bytes remain. With N-2 sevens the character ends exactly at N and is kept
    // whole.
    const Case cases[] = {
        {longest, longest},
        {longest + "89", longest},
        {std::string(100000, 'x'), std::string(kMaxProfileValueLength, 'x')},
        // A double-byte character that would be cut in half is left out whole.
        {longest.substr(1) + "\xD6\xD0", longest.substr(1)},
        {longest.substr(2) + "\xD6\xD0", longest.substr(2) + "\xD6\xD0"},
    };
    for (const Case& c : cases) {
        WriteFile("[EX]\r\nUSD=" + c.value + "\r\n");
        EXPECT_EQ(Read("EX", "USD"), c.expected) << c.value.size();
    }
}

TEST_F(ProfileFileTest, BinaryBytesAndLongLinesAreHandled)
{
    // Two runs of a third of kMaxIniFileBytes each, plus a few dozen bytes, keep the whole file
    // within that cap while making very long lines of 0xFF bytes.
    const std::string junk(kMaxIniFileBytes / 3, '\xFF');
    using namespace std::string_literals;
    // The s suffix keeps the embedded NUL; a plain literal would end the string at it.
    const std::string binaryValue = "a\0b\x80"s;
    WriteFile("\0\x01\x02"s + junk + "\r\n[EX]\r\nbin=" + binaryValue + "\r\n" + junk);
    EXPECT_TRUE(Read("EX", "bin") == binaryValue);
    // The rewrite must carry the junk and the binary value through unchanged, as the second read
    // of bin checks.
    ASSERT_TRUE(WriteProfileString(file_, "EX", "USD", "1"));
    EXPECT_EQ(Read("EX", "USD"), "1");
    EXPECT_TRUE(Read("EX", "bin") == binaryValue);
}

struct WriteCase {
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

TEST_F(ProfileFileTest, WritesChangeOnlyTheirOwnLine)
{
    // Each row gives the file before, the write, and the exact bytes after. The edited or added
    // line is written as key=value with CRLF whatever the file uses, and every other line keeps
    // its bytes. A missing section is appended at the end, after a line break is added to an
    // unterminated last line. Only the first matching line of the first matching section changes.
    const WriteCase cases[] = {
        {"", "EX", "USD", "6.9", "[EX]\r\nUSD=6.9\r\n"},
        {"[EX]\r\nUSD=1\r\nHKD=2\r\n", "EX", "USD", "6.9", "[EX]\r\nUSD=6.9\r\nHKD=2\r\n"},
        // The file's own spelling of the key survives a differently cased write.
        {"[ex]\r\n  usd = 1  \r\n", "EX", "USD", "2", "[ex]\r\nusd=2\r\n"},
        // A new key goes after the section's last line, before blank lines.
        {"[EX]\r\nUSD=1\r\n\r\n[Other]\r\nk=v\r\n", "EX", "HKD", "2",
            "[EX]\r\nUSD=1\r\nHKD=2\r\n\r\n[Other]\r\nk=v\r\n"},
        {"[EX]\r\nUSD=1", "EX", "HKD", "2", "[EX]\r\nUSD=1\r\nHKD=2\r\n"},
        {"; note\r\n[Other]\r\nk=v", "EX", "USD", "1", "; note\r\n[Other]\r\nk=v\r\n[EX]\r\nUSD=1\r\n"},
        {"a=1\r\nb=2", "EX", "a", "3", "a=1\r\nb=2\r\n[EX]\r\na=3\r\n"},
        {"[EX]\nUSD=1\nHKD=2\n", "EX", "USD", "9", "[EX]\nUSD=9\r\nHKD=2\n"},
        {"[EX]\r\nUSD=1\r\nUSD=2\r\n", "EX", "USD", "3", "[EX]\r\nUSD=3\r\nUSD=2\r\n"},
        {"[EX]\r\nA=1\r\n[EX]\r\nB=2\r\n", "EX", "B", "3", "[EX]\r\nA=1\r\nB=3\r\n[EX]\r\nB=2\r\n"},
        {"[EX]\r\nUSD=1\r\n", " EX ", " TWD ", "4.45", "[EX]\r\nUSD=1\r\nTWD=4.45\r\n"},
        {"[EX]\r\nnote without equals\r\n", "EX", "USD", "", "[EX]\r\nnote without equals\r\nUSD=\r\n"},
    };
    for (const WriteCase& c : cases) {
        WriteFile(c.before);
        EXPECT_TRUE(WriteProfileString(file_, c.section, c.key, c.value)) << c.before;
        EXPECT_EQ(ReadFile(), c.after) << c.before;
    }
}

TEST_F(ProfileFileTest, WrittenValuesReadBack)
{
    // Keys are written one by one into a missing file, then Time is written again. The final bytes
    // show new keys appended in write order and the second Time write done in place.
    const std::string rates[][2] = {
        {"TWD", "4.45"}, {"JPY", "16.3"}, {"USD", "0"}, {"Time", "2019/4/27"}, {"Note", GBK("汇率")}};
    for (const auto& [key, value] : rates)
        ASSERT_TRUE(WriteProfileString(file_, "EX", key, value)) << key;
    ASSERT_TRUE(WriteProfileString(file_, "EX", "Time", "2020/1/5"));
    for (const auto& [key, value] : rates)
        EXPECT_EQ(Read("EX", key), key == "Time" ? "2020/1/5" : value) << key;
    EXPECT_EQ(ReadFile(), "[EX]\r\nTWD=4.45\r\nJPY=16.3\r\nUSD=0\r\nTime=2020/1/5\r\nNote=" + GBK("汇率") + "\r\n");
}

TEST_F(ProfileFileTest, WritesThatWouldBreakTheFileAreRefused)
{
    const std::string before = "[EX]\r\nUSD=1\r\n";
    // Each refused write has an empty or blank name, a line break in any part, ']' in the section
    // or '=' in the key; the file must come back byte for byte.
    const WriteCase cases[] = {
        {"", "", "USD", "1", ""},
        {"", "EX", " \t", "1", ""},
        {"", "EX", "USD", "1\r\nHKD=2", ""},
        {"", "EX", "USD", "1\nHKD=2", ""},
        {"", "E\nX", "USD", "1", ""},
        {"", "EX", "U\rSD", "1", ""},
        {"", "E]X", "USD", "1", ""},
        {"", "EX", "U=SD", "1", ""},
    };
    for (const WriteCase& c : cases) {
        WriteFile(before);
        EXPECT_FALSE(WriteProfileString(file_, c.section, c.key, c.value)) << c.section << "/" << c.key;
        EXPECT_EQ(ReadFile(), before) << c.section << "/" << c.key;
    }
}

TEST_F(ProfileFileTest, FailedWritesLeaveNoTrace)
{
    // A missing parent folder, a folder path and an empty path all fail.
    EXPECT_FALSE(WriteProfileString((folder_ / "no-such-folder" / "PRX.ini").string(), "EX", "USD", "1"));
    EXPECT_FALSE(WriteProfileString(folder_.string(), "EX", "USD", "1"));
    EXPECT_FALSE(WriteProfileString("", "EX", "USD", "1"));
    WriteFile("[EX]\r\nUSD=1\r\n");
    ::chmod(file_.c_str(), 0);
    // An unreadable file is not overwritten (unless this runs with the
    // power to read it anyway).
    const bool readable = ::access(file_.c_str(), R_OK) == 0;
    // When the file is still readable, the same value 1 is written and succeeds; otherwise writing
    // 2 must fail. Either way the read after permissions are restored gives 1.
    EXPECT_EQ(WriteProfileString(file_, "EX", "USD", readable ? "1" : "2"), readable);
    ::chmod(file_.c_str(), 0644);
    EXPECT_EQ(Read("EX", "USD"), "1");
    // Exactly one entry in the folder shows that no temporary or side file was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);
}

TEST_F(ProfileFileTest, FilesPlantedInThePlaceOfTheFileAreNeitherReadNorReplaced)
{
    const std::string target = (folder_ / "target.ini").string();
    std::ofstream(target, std::ios::binary) << "[EX]\r\nUSD=1\r\n";
    // Each case plants something at file_ through c.plant(). target holds the same content, so a
    // load that reached it would find USD=1. The loop checks that the load, the read and the write
    // all fail with c.reason and leave the entry's type unchanged.
    for (const testkit::PlantedFile& c : testkit::PlantedFiles(file_, "[EX]\r\nUSD=1\r\n", target)) {
        std::filesystem::remove(file_);
        c.plant();
        const auto status = std::filesystem::symlink_status(file_);
        // Size is taken, and compared afterwards, only when the planted entry is a regular file.
        const auto size = std::filesystem::is_regular_file(status) ? std::filesystem::file_size(file_) : 0;

        ProfileContents contents;
        std::string error;
        EXPECT_FALSE(contents.Load(file_, error)) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
        EXPECT_EQ(contents.ReadString("EX", "USD", "<default>"), "<default>") << c.name;
        EXPECT_EQ(Read("EX", "USD"), "<default>") << c.name;
        error.clear();
        EXPECT_FALSE(WriteProfileStrings(file_, "EX", {{"USD", "2"}}, error)) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;

        const auto after = std::filesystem::symlink_status(file_);
        EXPECT_EQ(after.type(), status.type()) << c.name;
        if (std::filesystem::is_regular_file(after)) {
            EXPECT_EQ(std::filesystem::file_size(file_), size) << c.name;
        }
    }
    // target is checked last to show that no write went through to it.
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(target, bytes));
    EXPECT_EQ(bytes, "[EX]\r\nUSD=1\r\n");
}

TEST_F(ProfileFileTest, OneLoadServesEveryRead)
{
    WriteFile("[EX]\r\nUSD=6.9\r\nTime=2020/1/5\r\n");
    ProfileContents contents;
    std::string error;
    ASSERT_TRUE(contents.Load(file_, error));
    // The file is deleted right after Load, so the reads that follow can only come from what Load
    // kept.
    std::filesystem::remove(file_);
    EXPECT_EQ(contents.ReadString("EX", "USD", ""), "6.9");
    EXPECT_EQ(contents.ReadString("ex", "time", ""), "2020/1/5");
    EXPECT_EQ(contents.ReadString("EX", "HKD", "<default>"), "<default>");

    // A missing file holds nothing and is no failure; a reload forgets what was read.
    EXPECT_TRUE(contents.Load(file_, error));
    EXPECT_EQ(contents.ReadString("EX", "USD", "<default>"), "<default>");
}

TEST_F(ProfileFileTest, ReplacementKeepsPermissionsAndLeavesNoTemporaryFile)
{
    WriteFile("[EX]\r\nUSD=1\r\n");
    // Mode 0640 is set before the write so the test can check that the replaced file keeps the
    // same mode, and one folder entry shows no temporary file remains.
    ASSERT_EQ(::chmod(file_.c_str(), 0640), 0);
    ASSERT_TRUE(WriteProfileString(file_, "EX", "USD", "2"));
    struct stat info { };
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), std::filesystem::directory_iterator()), 1);
}

TEST_F(ProfileFileTest, KeyedTextStoreSavesIntoAnExistingFile)
{
    WriteFile("[host]\r\nkept=1\r\nsid=old\r\n");
    KeyedTextStore store;
    store.Set("host", "sid", "new");
    store.Set("other", "lang", "zh");
    // SaveToIniFile takes WriteProfileString as its writer. The existing sid is edited in place
    // and the new section appended, and LoadFile then reads all three keys back.
    ASSERT_TRUE(store.SaveToIniFile(file_, WriteProfileString));
    EXPECT_EQ(ReadFile(), "[host]\r\nkept=1\r\nsid=new\r\n[other]\r\nlang=zh\r\n");
    KeyedTextStore loaded;
    ASSERT_TRUE(loaded.LoadFile(file_));
    EXPECT_EQ(loaded.Get("host", "sid"), "new");
    EXPECT_EQ(loaded.Get("host", "kept"), "1");
    EXPECT_EQ(loaded.Get("other", "lang"), "zh");
}

}  // namespace
}  // namespace pricorne
