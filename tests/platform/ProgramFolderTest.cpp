/*
 * Checks how the program's data folder is chosen. ChooseProgramFolder works over explicit
 * ProgramFolderSources, IsInstalledProgramFolder checks a bin folder, and ProgramFolder reads the
 * real environment and settings file. Each test gets a fresh root folder with an empty bin
 * subfolder to act as the executable's folder.
 */
#include "platform/ProgramFolder.h"

#include "ScopedEnvironment.h"
#include "TestFolder.h"
#include "support/ProgramInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
    // Sources are given in this order: data dir, executable folder, installed flag, XDG data home,
    // home. A set data dir wins even when installed, with trailing slashes trimmed but "/" kept.
    // Otherwise an existing executable folder is used when not installed, then an absolute XDG
    // data home plus pricorne, and last home/.local/share/pricorne.
    const Case cases[] = {
        {"data dir set", {Path("data"), Path("bin"), false, Path("xdg"), Path("home")}, Path("data")},
        {"data dir set, installed", {Path("data"), Path("bin"), true, Path("xdg"), Path("home")}, Path("data")},
        {"data dir with trailing slashes", {Path("data") + "//", Path("bin"), false, "", ""}, Path("data")},
        {"root data dir", {"/", Path("bin"), false, "", ""}, "/"},
        {"writable executable folder", {"", Path("bin") + "/", false, Path("xdg"), Path("home")}, Path("bin")},
        {"installed, folder writable", {"", Path("bin"), true, Path("xdg"), Path("home")}, Path("xdg/pricorne")},
        {"executable folder missing", {"", Path("gone"), false, Path("xdg"), Path("home")}, Path("xdg/pricorne")},
        {"executable unknown", {"", "", false, Path("xdg") + "/", Path("home")}, Path("xdg/pricorne")},
        {"no XDG_DATA_HOME", {"", "", false, "", Path("home")}, Path("home/.local/share/pricorne")},
        {"relative XDG_DATA_HOME", {"", "", false, "relative/xdg", Path("home")}, Path("home/.local/share/pricorne")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseProgramFolder(c.sources), c.folder) << c.what;
}

TEST_F(ProgramFolderTest, TheUsersDataFolderIsCreatedWhenChosen)
{
    // The executable folder is missing and there is no XDG data home, so the home fallback is
    // chosen and must exist afterwards.
    const std::string folder = ChooseProgramFolder({"", Path("gone"), false, "", Path("home")});
    EXPECT_TRUE(fs::is_directory(folder));
    // The data dir is taken as it is, not created.
    ChooseProgramFolder({Path("data"), "", false, "", ""});
    EXPECT_FALSE(fs::exists(Path("data")));
}

TEST_F(ProgramFolderTest, AnInstalledTreeHasTheDesktopEntryBesideItsBinFolder)
{
    // The installed check looks for the desktop entry file in share/applications one level above
    // the bin folder. folder-entry has a directory at that path, which does not count, and usr
    // only counts once the file is written.
    const std::string entry = std::string("share/applications/") + kApplicationId + ".desktop";
    fs::create_directories(Path("usr/bin"));
    fs::create_directories(Path("usr/share/applications"));
    fs::create_directories(Path("folder-entry/bin"));
    fs::create_directories(Path("folder-entry/" + entry));
    EXPECT_FALSE(IsInstalledProgramFolder(Path("usr/bin")));
    std::ofstream(Path("usr/" + entry)) << "[Desktop Entry]\n";
    struct Case {
        std::string folder;
        bool installed;
    };
    const Case cases[] = {
        {Path("usr/bin"), true},
        {Path("usr/bin") + "/", true},
        {Path("bin"), false},
        {Path("folder-entry/bin"), false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInstalledProgramFolder(c.folder), c.installed) << c.folder;
}

TEST_F(ProgramFolderTest, TheProcessFolderFollowsTheEnvironmentAndTheSettingsFile)
{
    fs::create_directories(Path("config/pricorne"));
    // ProgramFolder is checked in three stages. PRICORNE_DATA_DIR, with its trailing slash
    // trimmed, wins over the settings file. Without it, data_dir from pricorne.conf under
    // XDG_CONFIG_HOME is used. With the config home pointed at a missing folder, it falls back to
    // the test program's own folder.
    std::ofstream(Path("config/pricorne/pricorne.conf")) << "[paths]\ndata_dir = " << Path("configured") << "\n";
    const testkit::ScopedEnvironment configHome("XDG_CONFIG_HOME", Path("config"));
    const testkit::ScopedEnvironment dataDir("PRICORNE_DATA_DIR", Path("data") + "/");
    EXPECT_EQ(ProgramFolder(), Path("data"));
    const testkit::ScopedEnvironment noDataDir("PRICORNE_DATA_DIR", std::nullopt);
    EXPECT_EQ(ProgramFolder(), Path("configured"));
    const testkit::ScopedEnvironment noConfig("XDG_CONFIG_HOME", Path("none"));
    // The test program's folder is the build folder, which can be written to.
    EXPECT_EQ(ProgramFolder(), fs::read_symlink("/proc/self/exe").parent_path().string());
}

}  // namespace
}  // namespace pricorne
