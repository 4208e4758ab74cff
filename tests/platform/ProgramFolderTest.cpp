#include "platform/ProgramFolder.h"

#include "ScopedEnvironment.h"
#include "TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace pricorne {
namespace {

namespace fs = std::filesystem;

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override { fs::create_directories(root_.Path() / "bin"); }

    std::string Path(const std::string& relative) const { return (root_.Path() / relative).string(); }

    testkit::TestFolder root_{"pricorne-folder"};
};

TEST_F(ProgramFolderTest, ChoosesTheDataDirThenTheExecutablesFolderThenTheUsersDataFolder)
{
    struct Case {
        const char* what;
        ProgramFolderSources sources;
        std::string folder;
    };
    const Case cases[] = {
        {"data dir set", {Path("data"), Path("bin"), Path("xdg"), Path("home")}, Path("data")},
        {"data dir with trailing slashes", {Path("data") + "//", Path("bin"), "", ""}, Path("data")},
        {"root data dir", {"/", Path("bin"), "", ""}, "/"},
        {"writable executable folder", {"", Path("bin") + "/", Path("xdg"), Path("home")}, Path("bin")},
        {"executable folder missing", {"", Path("gone"), Path("xdg"), Path("home")}, Path("xdg/pricorne")},
        {"executable unknown", {"", "", Path("xdg") + "/", Path("home")}, Path("xdg/pricorne")},
        {"no XDG_DATA_HOME", {"", "", "", Path("home")}, Path("home/.local/share/pricorne")},
        {"relative XDG_DATA_HOME", {"", "", "relative/xdg", Path("home")}, Path("home/.local/share/pricorne")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseProgramFolder(c.sources), c.folder) << c.what;
}

TEST_F(ProgramFolderTest, TheUsersDataFolderIsCreatedWhenChosen)
{
    const std::string folder = ChooseProgramFolder({"", Path("gone"), "", Path("home")});
    EXPECT_TRUE(fs::is_directory(folder));
    // The data dir is taken as it is, not created.
    ChooseProgramFolder({Path("data"), "", "", ""});
    EXPECT_FALSE(fs::exists(Path("data")));
}

TEST_F(ProgramFolderTest, TheProcessFolderFollowsTheEnvironment)
{
    const testkit::ScopedEnvironment dataDir("PRICORNE_DATA_DIR", Path("data") + "/");
    EXPECT_EQ(ProgramFolder(), Path("data"));
    const testkit::ScopedEnvironment noDataDir("PRICORNE_DATA_DIR", std::nullopt);
    // The test program's folder is the build folder, which can be written to.
    EXPECT_EQ(ProgramFolder(), fs::read_symlink("/proc/self/exe").parent_path().string());
}

}  // namespace
}  // namespace pricorne
