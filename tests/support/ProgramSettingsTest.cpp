/*
 * Tests how the program settings are built and reported. ResolveSettings takes INI-style text with
 * [hosts] and [paths] sections, an environment lookup and a home folder, and returns the settings
 * plus SettingsProblem entries numbered by line. The table tests feed it text and a map-backed
 * lookup, so parsing is checked without touching disk. LoadProgramSettings finds the file through
 * the config folder and resolves it, and ProblemLines turns problems into messages that start with
 * filePath.
 */
#include "support/ProgramSettings.h"

#include "ScopedEnvironment.h"
#include "TestFolder.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace pricorne {
namespace {

namespace fs = std::filesystem;

using Environment = std::map<std::string, std::string>;

// The lambda holds the map by reference, so the map must outlive every call; LookupIn({}) works
// while the lookup is used within that same full expression.
EnvironmentLookup LookupIn(const Environment& environment)
{
    return [&environment](const char* name) {
        const auto found = environment.find(name);
        // A name missing from the map reads as an empty string, which the cases show is treated
        // like an unset variable.
        return found == environment.end() ? std::string() : found->second;
    };
}

// The settings as one comparable value, printed on a mismatch.
std::vector<std::string> Fields(const ProgramSettings& s)
{
    // The order matches Case::fields, and a vector of strings lets gtest print all six values side
    // by side on a failure.
    return {s.hosts.storeApi, s.hosts.storeWeb, s.hosts.rates, s.hosts.maker, s.caFile, s.dataDir};
}

std::vector<int> ProblemLineNumbers(const LoadedSettings& loaded)
{
    std::vector<int> lines;
    for (const SettingsProblem& p : loaded.problems)
        lines.push_back(p.line);
    return lines;
}

// The first case shows that store_api, store_web and maker fall back to kHttps and rates to kHttp
// when nothing sets them.
const std::string kHttps = kDevStoreDefaultHttpsHost;
const std::string kHttp = kDevStoreDefaultHttpHost;

TEST(ProgramSettingsTest, TheFileSetsTheKeysTheEnvironmentOverridesThemBadLinesAreLeftOut)
{
    struct Case {
        const char* what;
        std::string file;
        Environment environment;
        std::vector<std::string> fields;  // store_api, store_web, rates, maker, ca_file, data_dir
        std::vector<int> problemLines;
    };
    const Case cases[] = {
        {"no file, no variables", "", {}, {kHttps, kHttps, kHttp, kHttps, "", ""}, {}},
        {"every key",
            "[hosts]\nstore_api = api.example:8443\nstore_web = www.example\nrates = 10.0.0.1:8080\n"
            "maker = [::1]:9443\n[paths]\nca_file = /etc/ca.pem\ndata_dir = /srv/pricorne\n",
            {}, {"api.example:8443", "www.example", "10.0.0.1:8080", "[::1]:9443", "/etc/ca.pem", "/srv/pricorne"}, {}},
        {"comments, blanks, CR LF, a byte order mark, a section named twice",
            "\xEF\xBB\xBF# settings\r\n\r\n  [ hosts ]  \r\n; rates next\r\n\trates=r.example\r\n[paths]\r\n"
            "[hosts]\r\nmaker =m.example",
            {}, {kHttps, kHttps, "r.example", "m.example", "", ""}, {}},
        {"the later line of a key holds", "[hosts]\nrates = one\nrates = two\n", {},
            {kHttps, kHttps, "two", kHttps, "", ""}, {}},
        {"an empty value keeps the default", "[hosts]\nrates =\n[paths]\ndata_dir=\n", {},
            {kHttps, kHttps, kHttp, kHttps, "", ""}, {}},
        {"~ stands for the home folder", "[paths]\nca_file = ~/ca.pem\ndata_dir = ~\n", {},
            {kHttps, kHttps, kHttp, kHttps, "/home/someone/ca.pem", "/home/someone"}, {}},
        {"variables override the file; empty ones do not",
            "[hosts]\nstore_api = file-api\nrates = file-rates\n[paths]\ndata_dir = /file/data\n",
            {{"PRICORNE_STORE_API_HOST", "env-api:1"}, {"PRICORNE_RATES_HOST", ""},
                {"PRICORNE_CA_FILE", "relative/ca.pem"}, {"PRICORNE_MAKER_HOST", "env-maker"},
                {"PRICORNE_DATA_DIR", "/env/data"}},
            {"env-api:1", kHttps, "file-rates", "env-maker", "relative/ca.pem", "/env/data"}, {}},
        {"a line without = is reported, the rest still counts", "[hosts]\nstore_api 127.0.0.1\nrates = r.example\n", {},
            {kHttps, kHttps, "r.example", kHttps, "", ""}, {2}},
        {"unknown section reported once, its keys left out", "[proxy]\nrates = x\nhost = y\n[hosts]\nmaker = m\n", {},
            {kHttps, kHttps, kHttp, "m", "", ""}, {1}},
        {"an unclosed header ends the section", "[hosts]\nrates = r\n[paths\nca_file = /x\n", {},
            {kHttps, kHttps, "r", kHttps, "", ""}, {3, 4}},
        {"key before any section", "rates = r\n[hosts]\n", {}, {kHttps, kHttps, kHttp, kHttps, "", ""}, {1}},
        {"unknown key in a known section", "[hosts]\nstore = s\n[paths]\nca = /c\n", {},
            {kHttps, kHttps, kHttp, kHttps, "", ""}, {2, 4}},
        {"hosts that would change the address",
            "[hosts]\nstore_api = evil.example/path\nstore_web = user@host\nrates = a b\nmaker = h?q\n", {},
            {kHttps, kHttps, kHttp, kHttps, "", ""}, {2, 3, 4, 5}},
        {"relative paths and control characters", "[paths]\nca_file = ca.pem\ndata_dir = /data\x01here\n", {},
            {kHttps, kHttps, kHttp, kHttps, "", ""}, {2, 3}},
        {"a bad value keeps the earlier good one", "[paths]\ndata_dir = /good\ndata_dir = bad\n", {},
            {kHttps, kHttps, kHttp, kHttps, "", "/good"}, {3}},
    };
    for (const Case& c : cases) {
        const LoadedSettings loaded = ResolveSettings(c.file, LookupIn(c.environment), "/home/someone");
        EXPECT_EQ(Fields(loaded.settings), c.fields) << c.what;
        EXPECT_EQ(ProblemLineNumbers(loaded), c.problemLines) << c.what;
    }
}

TEST(ProgramSettingsTest, AProblemSaysWhatIsWrong)
{
    struct Case {
        std::string file;
        std::string reason;
    };
    // Each text has exactly one bad line, and the reasons quote the offending key or value.
    const Case cases[] = {
        {"[hosts]\nnonsense", "expected KEY = VALUE or [SECTION]"},
        {"[proxy]", "unknown section [proxy]"},
        {"[hosts", "a section header must end with ]"},
        {"rates = r", "key rates outside a section"},
        {"[hosts]\nrate = r", "unknown key \"rate\" in [hosts]"},
        {"[hosts]\nrates = a/b", "rates wants a host or host:port, not \"a/b\""},
        {"[paths]\nca_file = ca.pem", "ca_file wants an absolute path (or one starting with ~/), not \"ca.pem\""},
    };
    for (const Case& c : cases) {
        const LoadedSettings loaded = ResolveSettings(c.file, LookupIn({}), "/home/someone");
        // ASSERT returns from the whole test on failure, so problems[0] is never read from an
        // empty list, but the later rows are then skipped.
        ASSERT_EQ(loaded.problems.size(), 1u) << c.file;
        EXPECT_EQ(loaded.problems[0].reason, c.reason) << c.file;
    }
    // Without a known home folder "~" cannot be read.
    const LoadedSettings homeless = ResolveSettings("[paths]\ndata_dir = ~/d\n", LookupIn({}), "");
    // With an empty home the ~ line is a problem, and dataDir keeps its empty default instead of a
    // path built from nothing.
    EXPECT_EQ(ProblemLineNumbers(homeless), std::vector<int>{2});
    EXPECT_EQ(homeless.settings.dataDir, "");
}

// A line's text reaches the terminal or a message box only with its control
// bytes written out, so a settings file cannot clear the screen or fake a
// line of its own.
TEST(ProgramSettingsTest, ControlBytesOfALineAreWrittenOutInItsMessage)
{
    struct Case {
        std::string file;
        std::string line;
    };
    // Messages read path:line: reason. A control byte is written as a backslash, x and two
    // lowercase hex digits, so a CR becomes \x0d, and a literal backslash is doubled so it cannot
    // pass for such an escape.
    const Case cases[] = {
        {"[pro\x1b[2Jxy]", "/c/pricorne.conf:1: unknown section [pro\\x1b[2Jxy]"},
        {"[hosts]\nra\rte\x7f = r", "/c/pricorne.conf:2: unknown key \"ra\\x0dte\\x7f\" in [hosts]"},
        {"[hosts]\nrates = a\\b", "/c/pricorne.conf:2: rates wants a host or host:port, not \"a\\\\b\""},
    };
    for (const Case& c : cases) {
        LoadedSettings loaded = ResolveSettings(c.file, LookupIn({}), "/home/someone");
        // ResolveSettings gets no path, and ProblemLines starts each message with filePath, so it
        // is set by hand here.
        loaded.filePath = "/c/pricorne.conf";
        EXPECT_EQ(loaded.ProblemLines(), std::vector<std::string>{c.line}) << c.file;
    }
}

TEST(ProgramSettingsTest, TheFileLivesInTheUsersConfigFolder)
{
    // XDG_CONFIG_HOME is used only when it is absolute, and a trailing slash is not doubled. An
    // empty or relative value falls back to home/.config.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"/cfg", "/home/u", "/cfg/pricorne/pricorne.conf"},
        {"/cfg/", "/home/u", "/cfg/pricorne/pricorne.conf"},
        {"", "/home/u", "/home/u/.config/pricorne/pricorne.conf"},
        {"relative/cfg", "/home/u", "/home/u/.config/pricorne/pricorne.conf"},
    };
    for (const auto& [xdg, home, path] : cases)
        EXPECT_EQ(SettingsFilePath(xdg, home), path) << xdg;
}

TEST(ProgramSettingsTest, TheHomeFolderIsHomeElseTheUsersPasswordEntry)
{
    {
        const testkit::ScopedEnvironment home("HOME", "/somewhere/else");
        EXPECT_EQ(HomeFolder(), "/somewhere/else");
    }
    const testkit::ScopedEnvironment noHome("HOME", std::nullopt);
    // The fallback is compared with the running user's password entry, so the test needs one to
    // exist.
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(HomeFolder(), user->pw_dir);
}

// Members are built in declaration order, so folder_ exists before configHome_ reads its path.
// They are destroyed in reverse, so the variables are restored before folder_ is torn down.
class ProgramSettingsFileTest : public ::testing::Test {
protected:
    // LoadProgramSettings looks for pricorne/pricorne.conf under XDG_CONFIG_HOME, so the pricorne
    // folder must exist before a test writes the file.
    void SetUp() override { fs::create_directories(ConfigFolder()); }
    fs::path ConfigFolder() const { return folder_.Path() / "pricorne"; }
    std::string SettingsFile() const { return (ConfigFolder() / "pricorne.conf").string(); }

    testkit::TestFolder folder_{"pricorne-settings"};
    testkit::ScopedEnvironment configHome_{"XDG_CONFIG_HOME", folder_.Path().string()};
    // Passing nullopt unsets these, so the developer's own values cannot change the rates and
    // dataDir the tests expect.
    testkit::ScopedEnvironment noRatesHost_{"PRICORNE_RATES_HOST", std::nullopt};
    testkit::ScopedEnvironment noDataDir_{"PRICORNE_DATA_DIR", std::nullopt};
};

TEST_F(ProgramSettingsFileTest, AMissingFileGivesTheDefaultsWithoutAProblem)
{
    const LoadedSettings loaded = LoadProgramSettings();
    EXPECT_EQ(loaded.filePath, SettingsFile());
    EXPECT_TRUE(loaded.problems.empty());
    EXPECT_EQ(loaded.settings.hosts.rates, kHttp);
    EXPECT_EQ(loaded.settings.dataDir, "");
}

TEST_F(ProgramSettingsFileTest, TheFileIsReadWithItsProblemsNamedByFileAndLine)
{
    // The temporary stream is flushed and closed at the end of this statement, before
    // LoadProgramSettings reads the file.
    std::ofstream(SettingsFile()) << "[hosts]\nrates = 127.0.0.1:1\nbroken\n[paths]\ndata_dir = /d\n";
    const LoadedSettings loaded = LoadProgramSettings();
    EXPECT_EQ(loaded.settings.hosts.rates, "127.0.0.1:1");
    EXPECT_EQ(loaded.settings.dataDir, "/d");
    EXPECT_EQ(
        loaded.ProblemLines(), std::vector<std::string>{SettingsFile() + ":3: expected KEY = VALUE or [SECTION]"});

    const testkit::ScopedEnvironment rates("PRICORNE_RATES_HOST", "127.0.0.1:2");
    EXPECT_EQ(LoadProgramSettings().settings.hosts.rates, "127.0.0.1:2");
}

TEST_F(ProgramSettingsFileTest, AFileThatCannotBeReadCountsAsEmptyAndIsReported)
{
    // A folder in the file's place.
    fs::create_directories(SettingsFile());
    LoadedSettings loaded = LoadProgramSettings();
    ASSERT_EQ(loaded.problems.size(), 1u);
    // A problem numbered 0 concerns the whole file, and ProblemLines writes it as path: reason
    // with no line number.
    EXPECT_EQ(loaded.problems[0].line, 0);
    EXPECT_EQ(loaded.ProblemLines()[0], SettingsFile() + ": not a regular file; it is ignored");
    fs::remove(SettingsFile());

    // A file too large to be settings: none of it counts.
    {
        // The header and rates line come to 28 bytes, so the file exceeds kMaxSettingsFileBytes by
        // 29. The block closes the stream before loading.
        std::ofstream file(SettingsFile());
        file << "[hosts]\nrates = 127.0.0.1:3\n" << std::string(kMaxSettingsFileBytes, '#') << "\n";
    }
    loaded = LoadProgramSettings();
    EXPECT_EQ(ProblemLineNumbers(loaded), std::vector<int>{0});
    // The whole file is dropped, so even its valid leading rates line is ignored and the default
    // remains.
    EXPECT_EQ(loaded.settings.hosts.rates, kHttp);
}

}  // namespace
}  // namespace pricorne
