// Several keys written to a profile file in one replacement give the file
// that writing them one by one gives, pairs that cannot be written left out.

#include "platform/ProfileFile.h"
#include "support/FileBytes.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace pricorne {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

class ProfileBatchWrite : public ::testing::Test {
protected:
    // Every case gets its own file names in the test folder, so no case sees another case's files.
    std::string Path(const std::string& name) const { return (folder_.Path() / name).string(); }
    static std::string Bytes(const std::string& path)
    {
        std::string bytes;
        // A missing or unreadable file reads as "<missing>", so two missing files compare equal.
        return ReadFileBytes(path, bytes) ? bytes : "<missing>";
    }

    testkit::TestFolder folder_{"pricorne-profilebatch"};
};

TEST_F(ProfileBatchWrite, GivesTheFileOfOneWriteAfterAnother)
{
    struct Case {
        const char* name;
        std::string start;  // "<missing>": no file
        std::string section;
        Pairs values;
        bool result;
    };
    // The second case checks that section and key names match regardless of ASCII case, and that a
    // key repeated in one batch takes its last value.
    const Case cases[] = {
        {"a new file", "<missing>", "EX", {{"TWD", "4.46"}, {"Time", "2024/2/29"}}, true},
        {"keys replaced and added", "[ex]\r\nTWD=1\r\n\r\n[Other]\r\nA=1\r\n", "EX",
            {{"twd", "2"}, {"HKD", "3"}, {"TWD", "4"}}, true},
        {"a line break in one value", "[EX]\r\nA=1\r\n", "EX", {{"A", "x\r\ny"}, {"B", "2"}}, false},
        {"a key with =", "", "EX", {{"A=B", "1"}, {" C ", "3"}}, false},
        {"a blank section", "[EX]\r\n", " ", {{"A", "1"}}, false},
        {"nothing to write", "[EX]\r\nA=1", "EX", {}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string batch = Path("batch" + std::to_string(n));
        const std::string single = Path("single" + std::to_string(n++));
        // For "<missing>", neither file is created, so both writes start from no file.
        if (c.start != "<missing>") {
            ASSERT_TRUE(ReplaceFileBytes(batch, c.start));
            ASSERT_TRUE(ReplaceFileBytes(single, c.start));
        }
        bool all = true;
        for (const auto& [key, value] : c.values)
            all = WriteProfileString(single, c.section, key, value) && all;
        EXPECT_EQ(all, c.result) << c.name;
        std::string error;
        // The batch has to return the same overall result as the single writes, with an error text
        // exactly when it fails.
        EXPECT_EQ(WriteProfileStrings(batch, c.section, c.values, error), c.result) << c.name;
        EXPECT_EQ(error.empty(), c.result) << c.name << ": " << error;
        // Both ways must leave the same bytes, including any pairs that could not be written.
        EXPECT_EQ(Bytes(batch), Bytes(single)) << c.name;
    }
}

TEST_F(ProfileBatchWrite, AFileThatCannotBeReadIsLeftAlone)
{
    // A folder where the file should be cannot be read as one.
    const std::string path = Path("folder.ini");
    // A directory takes the file's place, so the path exists but is not a regular file.
    std::filesystem::create_directories(path);
    std::string error;
    EXPECT_FALSE(WriteProfileStrings(path, "EX", {{"A", "1"}}, error));
    EXPECT_EQ(error, "not a regular file");
    // The directory must still be there after the refused write.
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace pricorne
