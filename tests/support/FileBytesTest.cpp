/*
 * Tests for the file helpers: ReadOwnFile reads a program file under a cap, ReadFileBytes reads a
 * whole file under a cap, ReplaceFileBytes writes a file by way of a temporary one, and
 * RemoveStaleTemporaryFiles clears the temporary files killed runs left behind. Each test works in
 * its own TestFolder and plants links, FIFOs and folders where a regular file is expected. On
 * failure the output must keep its sentinel value and each planted object must keep its type.
 * ReadOwnFile refuses any link, while ReadFileBytes follows a link to a regular file.
 */
#include "support/FileBytes.h"

#include "FileSizeLimit.h"
#include "TestFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace pricorne {
namespace {

namespace fs = std::filesystem;

class FileBytesTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const { return (folder_.Path() / name).string(); }
    void Write(const std::string& name, const std::string& bytes) const
    {
        // Binary mode, so CR LF and every other byte are written as given.
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }
    int FileCount() const
    {
        // Counts every entry in the folder, showing that no temporary file was left beside the
        // planted ones.
        return static_cast<int>(std::distance(fs::directory_iterator(folder_.Path()), fs::directory_iterator()));
    }

    testkit::TestFolder folder_{"pricorne-filebytes"};
};

TEST_F(FileBytesTest, OnlySmallRegularFilesAreReadAndNothingElseIsOpenedForLong)
{
    Write("small", "[EX]\r\nUSD=0.1389\r\n");
    // A file of exactly kMaxIniFileBytes is still read; one byte more is refused, and the message
    // gives the cap as 1048576.
    Write("limit", std::string(kMaxIniFileBytes, 'x'));
    Write("over", std::string(kMaxIniFileBytes + 1, 'x'));
    Write("large", std::string(2 * kMaxIniFileBytes, 'x'));
    // Reading /dev/zero would never end. A link to the good small file shows that links are
    // refused even when their target is fine.
    fs::create_symlink("/dev/zero", PathOf("to-zero"));
    fs::create_symlink(PathOf("small"), PathOf("to-small"));
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    fs::create_directory(PathOf("folder"));

    struct Case {
        std::string name;
        OwnFileRead outcome;
        std::string bytes;  // what a read gives; the error's start for a refusal
    };
    // An absent file gives Missing rather than Refused. A path that goes through a regular file
    // gets the system's "Not a directory" text after "cannot look at the file: ".
    const Case cases[] = {
        {"small", OwnFileRead::Read, "[EX]\r\nUSD=0.1389\r\n"},
        {"limit", OwnFileRead::Read, std::string(kMaxIniFileBytes, 'x')},
        {"missing", OwnFileRead::Missing, ""},
        {"over", OwnFileRead::Refused, "larger than 1048576 bytes"},
        {"large", OwnFileRead::Refused, "larger than"},
        {"to-zero", OwnFileRead::Refused, "a symbolic link"},
        {"to-small", OwnFileRead::Refused, "a symbolic link"},
        {"fifo", OwnFileRead::Refused, "not a regular file"},
        {"folder", OwnFileRead::Refused, "not a regular file"},
        {"small/inside", OwnFileRead::Refused, "cannot look at the file: Not a directory"},
    };
    for (const Case& c : cases) {
        std::string bytes = "untouched";
        std::string error;
        EXPECT_EQ(ReadOwnFile(PathOf(c.name), kMaxIniFileBytes, bytes, error), c.outcome) << c.name;
        if (c.outcome == OwnFileRead::Read) {
            EXPECT_TRUE(bytes == c.bytes) << c.name;
        } else {
            EXPECT_EQ(bytes, "untouched") << c.name;
            // rfind at position 0 checks only that the error starts with the expected text.
            EXPECT_EQ(error.rfind(c.bytes, 0), 0u) << c.name << ": " << error;
        }
    }
    EXPECT_EQ(fs::file_size(PathOf("large")), 2 * kMaxIniFileBytes) << "a refused file is left as it is";
}

// A whole read goes through a link to a regular file, but never waits on a
// FIFO, never reads a device and never takes more than its cap.
TEST_F(FileBytesTest, WholeReadsTakeRegularFilesUnderTheirCapOnly)
{
    const std::string content = "{\"offers\":[]}";
    Write("small", content);
    // One byte over the 4096 cap passed below.
    Write("over", std::string(4097, 'x'));
    fs::create_symlink("/dev/zero", PathOf("to-zero"));
    fs::create_symlink(PathOf("small"), PathOf("to-small"));
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    fs::create_directory(PathOf("folder"));
    struct Case {
        std::string name;
        std::string bytes;  // what the read gives, or the error's start
        bool read;
    };
    // A link to a regular file is read, unlike with ReadOwnFile. A link to a device is refused by
    // the type of its target, and a missing file fails with the open error.
    const Case cases[] = {
        {"small", content, true},
        {"to-small", content, true},
        {"over", "larger than 4096 bytes", false},
        {"to-zero", "not a regular file", false},
        {"fifo", "not a regular file", false},
        {"folder", "not a regular file", false},
        {"missing", "cannot open the file: No such file or directory", false},
    };
    for (const Case& c : cases) {
        std::string bytes = "untouched";
        std::string error;
        // Here the bytes come before the cap, the reverse of ReadOwnFile's argument order.
        EXPECT_EQ(ReadFileBytes(PathOf(c.name), bytes, 4096, error), c.read) << c.name;
        if (c.read) {
            EXPECT_EQ(bytes, c.bytes) << c.name;
        } else {
            EXPECT_EQ(bytes, "untouched") << c.name;
            EXPECT_EQ(error.rfind(c.bytes, 0), 0u) << c.name << ": " << error;
        }
    }
}

// What is planted in the place of a file the program replaces is left as it
// is: a link is not replaced (nor its target written), a FIFO is not waited on.
TEST_F(FileBytesTest, AReplacementLeavesAnythingButARegularFileAlone)
{
    Write("target", "untouched");
    fs::create_symlink(PathOf("target"), PathOf("link"));
    ASSERT_EQ(::mkfifo(PathOf("fifo").c_str(), 0600), 0);
    struct Case {
        std::string name;
        std::string error;
        fs::file_type type;
    };
    const Case cases[] = {
        {"link", "a symbolic link, not followed", fs::file_type::symlink},
        {"fifo", "not a regular file", fs::file_type::fifo},
    };
    for (const Case& c : cases) {
        std::string error;
        // Each refusal gives its own reason, and the path keeps its type: the link stays a link,
        // the FIFO a FIFO.
        EXPECT_FALSE(ReplaceFileBytes(PathOf(c.name), "new", error)) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(fs::symlink_status(PathOf(c.name)).type(), c.type) << c.name;
    }
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(PathOf("target"), bytes));
    EXPECT_EQ(bytes, "untouched");
    // The three entries are target, link and fifo.
    EXPECT_EQ(FileCount(), 3) << "no temporary file is left";
}

// The temporary files of runs killed while replacing a file go at the next
// start; those of a run still writing, and anything else, stay.
TEST_F(FileBytesTest, StaleTemporaryFilesOfDeadRunsAreRemoved)
{
    // The child exits at once and is reaped, so its process id belongs to a run that is known to
    // be dead.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const std::string alive = std::to_string(::getpid());
    Write("PRX.ini.tmp" + dead + ".0", "half");
    Write("supercat-TW.feed.tmp" + dead + ".12", std::string(4096, 'g'));
    Write("PRX.ini.tmp" + alive + ".3", "being written");
    Write("notes.tmp" + dead, "not ours");
    Write("PRX.ini.tmpx" + dead + ".1", "not ours");
    fs::create_symlink(PathOf("PRX.ini.tmp" + alive + ".3"), PathOf("link.tmp" + dead + ".4"));
    fs::create_directory(PathOf("folder.tmp" + dead + ".5"));

    // Only the two regular files of the dead run are removed, and the count returned is the number
    // removed. A folder that does not exist gives 0.
    EXPECT_EQ(RemoveStaleTemporaryFiles(folder_.Path().string()), 2);
    for (const std::string& gone : {"PRX.ini.tmp" + dead + ".0", "supercat-TW.feed.tmp" + dead + ".12"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(PathOf(gone)))) << gone;
    for (const std::string& kept : {"PRX.ini.tmp" + alive + ".3", "notes.tmp" + dead, "PRX.ini.tmpx" + dead + ".1",
             "link.tmp" + dead + ".4", "folder.tmp" + dead + ".5"})
        EXPECT_TRUE(fs::exists(fs::symlink_status(PathOf(kept)))) << kept;
    EXPECT_EQ(RemoveStaleTemporaryFiles(PathOf("no-such-folder")), 0);
}

TEST_F(FileBytesTest, AFailedReplacementSaysWhyAndLeavesTheFileAsItWas)
{
    const std::string before = "[EX]\r\nUSD=0.1389\r\n";
    Write("PRX.ini", before);
    fs::create_directory(PathOf("folder"));

    struct Case {
        std::string path;
        std::string error;
    };
    // An empty path is refused before any file work, a folder at the path is refused by its type,
    // and a missing parent folder fails when the temporary file is created.
    const Case cases[] = {
        {PathOf("no-such-folder/PRX.ini"), "cannot create a file in its folder: No such file or directory"},
        {PathOf("folder"), "not a regular file"},
        {"", "no file name"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ReplaceFileBytes(c.path, "new", error)) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }

    // Out of room while writing: the old file stays and no temporary file is left.
    std::string error;
    {
        // The 16-byte file size limit holds for this block only and makes the 4096-byte write fail
        // with "File too large".
        const testkit::FileSizeLimit full(16);
        EXPECT_FALSE(ReplaceFileBytes(PathOf("PRX.ini"), std::string(4096, 'n'), error));
    }
    EXPECT_EQ(error, "cannot write the new file: File too large");
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(PathOf("PRX.ini"), bytes));
    EXPECT_EQ(bytes, before);
    // The two entries are PRX.ini and the folder made above: the failed write left no temporary
    // file.
    EXPECT_EQ(FileCount(), 2);

    // Once the limit is lifted, the same path can be replaced, so the failed attempt left nothing
    // that blocks a later one.
    EXPECT_TRUE(ReplaceFileBytes(PathOf("PRX.ini"), "new", error));
    ASSERT_TRUE(ReadFileBytes(PathOf("PRX.ini"), bytes));
    EXPECT_EQ(bytes, "new");
}

}  // namespace
}  // namespace pricorne
